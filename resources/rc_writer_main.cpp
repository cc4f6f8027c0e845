// mli_rc_writer: prints the resource script of the options dialog, to
// refresh options_dialog.rc after the table changed:
//   mli_rc_writer > resources/options_dialog.rc
#include <cstdio>
#include <string>

#include "resources/options_dialog.h"
#include "resources/rc_writer.h"

int main() {
  const std::string text = ResourceScriptText(kOptionsDialog);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
