// The dialog is described once: the resource script in the tree must be the
// one written from the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "resources/options_dialog.h"
#include "resources/rc_writer.h"

namespace {

TEST(DialogResource, ScriptInTheTreeMatchesTheTable) {
  const char* source = std::getenv("MLI_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/resources/options_dialog.rc", std::ios::binary);
  ASSERT_TRUE(in) << "resources/options_dialog.rc is missing";
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), ResourceScriptText(kOptionsDialog))
      << "regenerate with: mli_rc_writer > resources/options_dialog.rc";
}

}  // namespace
