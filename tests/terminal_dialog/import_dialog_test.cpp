// `mli import` on a terminal: the options dialog is drawn in a tmux pane and
// answered with keys sent to it; off a terminal, or answered by the flags,
// no dialog is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/chunk_writer.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;

Bytes TwoMaterials() {
  const auto entry = [](const char* name) {
    return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)})});
  };
  return ChunkBytes(0x3DAA, {entry("RED"), entry("BLUE")});
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

// One detached tmux server of its own, with one pane running a shell command;
// the pane stays after the command so that its last screen can be read.
class TmuxPane {
 public:
  explicit TmuxPane(const std::string& command, int columns = 100, int rows = 40) {
    static int count = 0;
    socket_ = "mli-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         Quoted(command + "; echo \"EXIT=$?\"; sleep 60"));
  }
  ~TmuxPane() { Tmux("kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
  std::string Screen() { return Tmux("capture-pane -p"); }
  // The screen once it shows the text; the last screen when it never does.
  std::string WaitFor(const std::string& text) {
    std::string screen;
    for (int i = 0; i < 200; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return screen;
  }

 private:
  std::string Tmux(const std::string& arguments) {
    return Output(std::string(MLI_TMUX) + " -L " + socket_ + " -f /dev/null " + arguments +
                  " 2>&1");
  }
  std::string socket_;
};

class TerminalImportTest : public ::testing::Test {
 protected:
  TerminalImportTest() : library_(TwoMaterials(), "two.mli") {
    std::ofstream(library_.dir() + "/mtlimp.hlp") << "help";
  }
  std::string Import(const std::string& extra = "") const {
    return Quoted(MLI_EXECUTABLE) + " import " + Quoted(library_.path()) + " --help-dir " +
           Quoted(library_.dir()) + extra;
  }
  chunkwriter::TempFile library_;
};

TEST_F(TerminalImportTest, ShowsTheOptionsDialogAsDescribed) {
  TmuxPane pane(Import());
  const std::string screen = pane.WaitFor("Esc: Cancel");
  for (const char* part :
       {"| MLI Import", "Qel R4 Material Library Importer", "Imports MLI material", "libraries",
        "+- Import Options ---", "| (*) Import Into Scene", "| ( ) Import Into Material Editor",
        "[ Import ]", "[ Cancel ]", "[ Help ]", "Enter: Import"}) {
    EXPECT_NE(screen.find(part), std::string::npos) << part << " not in\n" << screen;
  }
  EXPECT_NE(screen.find(">[ Import ]"), std::string::npos) << "the default button's focus\n"
                                                           << screen;
  // The rows keep the layout: texts, then the options, then the buttons.
  EXPECT_LT(screen.find("Qel R4"), screen.find("Import Options"));
  EXPECT_LT(screen.find("Into Scene"), screen.find("Into Material Editor"));
  EXPECT_LT(screen.find("Into Material Editor"), screen.find("[ Import ]"));
}

struct KeyCase {
  const char* name;
  std::vector<std::string> keys;  // tmux key names, sent one by one
  const char* focusShown;         // the focused control's text after the keys, or ""
  const char* result;             // what the tool prints once the dialog is gone
  int exitStatus;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalKeysTest : public TerminalImportTest,
                         public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TerminalKeysTest, KeysAnswerTheDialog) {
  const KeyCase& c = GetParam();
  TmuxPane pane(Import());
  pane.WaitFor("Esc: Cancel");
  for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) pane.Keys(c.keys[i]);
  if (*c.focusShown != '\0') {
    const std::string screen = pane.WaitFor(std::string(">") + c.focusShown);
    EXPECT_NE(screen.find(std::string(">") + c.focusShown), std::string::npos) << screen;
  }
  pane.Keys(c.keys.back());
  const std::string screen = pane.WaitFor("EXIT=");
  EXPECT_NE(screen.find(c.result), std::string::npos) << screen;
  EXPECT_NE(screen.find("EXIT=" + std::to_string(c.exitStatus)), std::string::npos) << screen;
  EXPECT_EQ(screen.find("MLI Import"), std::string::npos) << "the dialog stayed\n" << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeysTest,
    ::testing::Values(
        KeyCase{"EnterImportsIntoTheCheckedScene", {"Enter"}, "", "imported into the scene", 0},
        KeyCase{"ArrowsMoveAndCheckWithinTheGroup",
                {"Tab", "Tab", "Down", "Enter"},
                "(*) Import Into Material Editor",
                "2 materials handed to the material editor",
                0},
        KeyCase{"ArrowsGoRoundTheGroup",
                {"Tab", "Tab", "Down", "Up", "Up", "Enter"},
                "(*) Import Into Material Editor",
                "2 materials handed to the material editor",
                0},
        KeyCase{"TabVisitsTheGroupAsOneStop",
                {"Tab", "Tab", "Tab", "Tab", "Enter"},
                "[ Import ]",
                "imported into the scene",
                0},
        KeyCase{"EscCancels", {"Tab", "Tab", "Down", "Escape"}, "", "cancelled", 3},
        KeyCase{"EnterPressesTheFocusedButton", {"Tab", "Enter"}, "[ Cancel ]", "cancelled", 3},
        KeyCase{"ShiftTabGoesRoundToTheLastButton",
                {"BTab", "BTab", "Enter"},
                "(*) Import Into Scene",
                "imported into the scene",
                0}),
    [](const ::testing::TestParamInfo<KeyCase>& test) { return std::string(test.param.name); });

TEST_F(TerminalImportTest, HelpTellsTheFileAndKeepsTheDialog) {
  TmuxPane pane(Import());
  pane.WaitFor("Esc: Cancel");
  pane.Keys("BTab");
  pane.WaitFor(">[ Help ]");
  pane.Keys("Space");
  const std::string screen = pane.WaitFor("Help: ");
  EXPECT_NE(screen.find("Help: would open " + library_.dir() + "/mtlimp.hlp"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("| MLI Import"), std::string::npos) << screen;
  pane.Keys("Escape");
  EXPECT_NE(pane.WaitFor("EXIT=").find("EXIT=3"), std::string::npos);
}

// A terminal smaller than the box: one line says so, and the keys still answer.
TEST_F(TerminalImportTest, TooSmallATerminalGetsOneLineAndTheSameKeys) {
  for (const auto& [key, result] : std::vector<std::pair<std::string, std::string>>{
           {"Enter", "EXIT=0"}, {"Escape", "EXIT=3"}}) {
    TmuxPane pane(Import(), 40, 12);
    const std::string screen = pane.WaitFor("too small");
    EXPECT_NE(screen.find("MLI Import: the terminal is too small"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("+-"), std::string::npos) << "no garbled box\n" << screen;
    pane.Keys(key);
    EXPECT_NE(pane.WaitFor("EXIT=").find(result), std::string::npos) << key;
  }
}

// Killed while the dialog waits, the tool still leaves the terminal as it
// found it: line editing back on, the alternate screen left.
TEST_F(TerminalImportTest, EndingSignalRestoresTheTerminal) {
  const std::pair<const char*, const char*> signals[] = {
      {"TERM", "KILLED=143"}, {"HUP", "KILLED=129"}, {"INT", "KILLED=130"}};
  for (const auto& [signal, killed] : signals) {
    const std::string pidFile = library_.dir() + "/pid";
    TmuxPane pane("sh -c " + Quoted("echo $$ > " + Quoted(pidFile) + "; exec " + Import()) +
                  "; echo KILLED=$?; stty -a | tr ' ' '\\n' | grep -x -- '-*icanon'");
    pane.WaitFor("Esc: Cancel");
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty()) << signal;
    Output(std::string("kill -") + signal + " " + pid);
    const std::string screen = pane.WaitFor("EXIT=");
    EXPECT_NE(screen.find(killed), std::string::npos) << signal << "\n" << screen;
    EXPECT_NE(screen.find("\nicanon"), std::string::npos) << signal << "\n" << screen;
    EXPECT_EQ(screen.find("MLI Import"), std::string::npos) << signal << "\n" << screen;
  }
}

// Answered by the flags, or with output that is not the terminal, the import
// runs as in a script: it ends with no key sent, with the default choice.
TEST_F(TerminalImportTest, NoDialogWhenAnsweredOrOffTheTerminal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" --into editor", "2 materials handed to the material editor"},
      {" --cancel", "cancelled"},
      {" --json", "EXIT=0"},
      {" | cat", "imported into the scene"},
      {" < /dev/null", "imported into the scene"},
  };
  for (const auto& [extra, result] : cases) {
    TmuxPane pane(Import(extra));
    const std::string screen = pane.WaitFor("EXIT=");
    EXPECT_NE(screen.find(result), std::string::npos) << extra << "\n" << screen;
    EXPECT_EQ(screen.find("MLI Import"), std::string::npos) << extra << "\n" << screen;
  }
}

}  // namespace
