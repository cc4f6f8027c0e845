// The terminal the dialogs are answered on (POSIX only): whether standard
// input and output are one, raw key input for the time a dialog is open, and
// the keys a dialog understands.
#pragma once

#include <termios.h>

#include <string>

// Tab and Shift-Tab move between the dialog's stops; the arrows move within
// a group of radio buttons.
enum class DialogKey { Next, Previous, ArrowNext, ArrowPrevious, Space, Enter, Escape, Other, End };

// Standard input and output are both a terminal.
bool OnTerminal();

// Raw input (no echo, no line editing, no signals from Ctrl-C) and the
// alternate screen while it lives; the terminal is restored afterwards, and
// also when a signal such as SIGTERM or SIGHUP ends the process meanwhile.
class RawTerminal {
 public:
  RawTerminal();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  bool Active() const { return active_; }

 private:
  termios saved_{};
  bool active_ = false;
};

// Waits for the next key on standard input; End when input ends or fails.
DialogKey ReadDialogKey();

// The terminal's columns and rows; 0 and 0 when it does not say.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};
TerminalSize SizeOfTerminal();

// Writes the whole text to standard output.
void WriteToTerminal(const std::string& text);
