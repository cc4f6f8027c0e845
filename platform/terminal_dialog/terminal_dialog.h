// The interactive dialog user (builds with the system stand-in, POSIX only):
// every modal dialog is drawn on the terminal and answered from the keyboard,
// and help requests are told under it.
#pragma once

// When standard input and output are both a terminal, installs the terminal
// as the dialog user and help viewer and returns true; otherwise changes
// nothing and returns false.
bool UseTerminalForDialogs();
