// A scripted dialog user: each modal dialog plays the next queued script of
// clicks and closes, in order. With no script left a dialog is closed.
#pragma once

#include <vector>

#include "platform/win32/standin.h"

struct DialogAction {
  enum Kind { Click, Close } kind;
  int controlId;  // for Click
};

// Queues one script for one dialog and installs the scripted user.
MLI_WIN32_API void QueueDialogScript(std::vector<DialogAction> script);
MLI_WIN32_API void ClearDialogScripts();
// Returns once no dialog is being played, so that the process can end
// without cutting the scripted user short (a dialog still to come is not
// waited for).
MLI_WIN32_API void FinishDialogScripts();
