// The text picture of an open dialog for a character terminal: its frame and
// caption, and each control where the dialog's layout puts it, one cell for
// 3 by 8 dialog units. Pure text, so that it can be checked without a
// terminal; the focused control is marked with '>' and its span is given for
// highlighting.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/standin.h"

struct DialogPicture {
  std::vector<std::string> rows;
  // The focused control's drawn text, when a control has the focus.
  int focusRow = -1;
  int focusColumn = 0;
  int focusWidth = 0;
};

// baseUnits as GetDialogBaseUnits returns them.
DialogPicture DrawDialogPicture(const DialogView& view, LONG baseUnits);
