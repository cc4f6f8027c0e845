// The import options dialog: scene or material editor, with a Help button.
#pragma once

#include <windows.h>

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally over the window active now: 1 after Import, 0
// after Cancel, another value when the dialog could not be shown.
INT_PTR ShowOptionsDialog();
