// Raw key input on a POSIX terminal: Tab, Shift-Tab and the arrow keys move,
// Space, Enter and Esc act. Esc is told apart from the start of an escape
// sequence by a short wait for what follows it.
#include "platform/terminal_dialog/terminal_keys.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

constexpr char kEscape = '\x1b';
constexpr char kControlC = '\x03';
constexpr int kSequenceWaitMs = 50;
// Alternate screen on, cursor hidden; and back.
constexpr const char* kEnterScreen = "\x1b[?1049h\x1b[?25l";
constexpr const char* kLeaveScreen = "\x1b[?25h\x1b[?1049l";

// A signal that ends the process while a dialog is open (kill, a closed
// terminal) must not leave the terminal raw and on the alternate screen:
// the handler puts both back and lets the signal take its default course.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
termios terminalBeforeRaw{};
volatile std::sig_atomic_t rawForHandler = 0;
struct sigaction actionBeforeRaw[kEndingSignalCount];

void LeaveRawAndEnd(int signal) {
  if (rawForHandler != 0) {
    rawForHandler = 0;
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDOUT_FILENO, kLeaveScreen, std::strlen(kLeaveScreen));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalBeforeRaw);
  }
  // A handler of the program's own (one that removes its temporary files)
  // runs next and ends the process itself.
  for (int i = 0; i < kEndingSignalCount; ++i) {
    const struct sigaction& before = actionBeforeRaw[i];
    if (kEndingSignals[i] != signal || before.sa_handler == SIG_DFL) continue;
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_IGN) {
      before.sa_handler(signal);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Only signals that would end the process: one that is ignored keeps its
// meaning, and one the program handles still reaches its handler.
void CatchEndingSignals(const termios& saved) {
  terminalBeforeRaw = saved;
  rawForHandler = 1;
  struct sigaction ending {};
  ending.sa_handler = LeaveRawAndEnd;
  // Each ending signal is held off while one is handled, as the handler it
  // passes on to expects: it must not be entered twice.
  sigemptyset(&ending.sa_mask);
  for (int i = 0; i < kEndingSignalCount; ++i) sigaddset(&ending.sa_mask, kEndingSignals[i]);
  for (int i = 0; i < kEndingSignalCount; ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &actionBeforeRaw[i]);
    const bool ignored =
        (actionBeforeRaw[i].sa_flags & SA_SIGINFO) == 0 && actionBeforeRaw[i].sa_handler == SIG_IGN;
    if (!ignored) ::sigaction(kEndingSignals[i], &ending, nullptr);
  }
}

void ReleaseEndingSignals() {
  rawForHandler = 0;
  for (int i = 0; i < kEndingSignalCount; ++i) {
    ::sigaction(kEndingSignals[i], &actionBeforeRaw[i], nullptr);
  }
}

// -1 at the end of input or on a failure.
int ReadByte() {
  unsigned char byte = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool MoreInputSoon() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, kSequenceWaitMs) > 0;
}

// After ESC '[' or ESC 'O': parameters, then the final byte names the key.
DialogKey SequenceKey() {
  int byte = ReadByte();
  while (byte >= '0' && byte <= ';') byte = ReadByte();
  switch (byte) {
    case 'A':  // up
    case 'D':  // left
      return DialogKey::ArrowPrevious;
    case 'Z':  // Shift-Tab
      return DialogKey::Previous;
    case 'B':  // down
    case 'C':  // right
      return DialogKey::ArrowNext;
    case -1:
      return DialogKey::End;
    default:
      return DialogKey::Other;
  }
}

}  // namespace

TerminalSize SizeOfTerminal() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

bool OnTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

RawTerminal::RawTerminal() {
  if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  CatchEndingSignals(saved_);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    ReleaseEndingSignals();
    return;
  }
  active_ = true;
  WriteToTerminal(kEnterScreen);
}

RawTerminal::~RawTerminal() {
  if (!active_) return;
  WriteToTerminal(kLeaveScreen);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  ReleaseEndingSignals();
}

DialogKey ReadDialogKey() {
  const int byte = ReadByte();
  switch (byte) {
    case -1:
      return DialogKey::End;
    case '\t':
      return DialogKey::Next;
    case ' ':
      return DialogKey::Space;
    case '\r':
    case '\n':
      return DialogKey::Enter;
    case kControlC:
      return DialogKey::Escape;
    case kEscape:
      break;
    default:
      return DialogKey::Other;
  }
  if (!MoreInputSoon()) return DialogKey::Escape;
  const int next = ReadByte();
  if (next == '[' || next == 'O') return SequenceKey();
  return next == -1 ? DialogKey::End : DialogKey::Other;
}

void WriteToTerminal(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}
