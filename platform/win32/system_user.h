// The user of the real system's dialogs, for Windows builds: what the
// scripted user (dialog_script.h) and the dialog tests share. A dialog box is
// found among the windows of the thread that runs it, and the resource it
// was made from is told by its module's dialog resources.
#pragma once

#include <windows.h>

#include "platform/win32/standin.h"

// The visible dialog box of the thread, waiting up to `timeoutMs` for one
// that is not `other`; null when none came.
MLI_WIN32_API HWND WaitForThreadDialog(DWORD thread, DWORD timeoutMs, HWND other = nullptr);
// The box is shown first and activated after; a user meets it active. False
// when it was not activated within `timeoutMs`.
MLI_WIN32_API bool WaitForActiveDialog(HWND dialog, DWORD thread, DWORD timeoutMs);
// The dialog resource of the box's module whose caption the box shows; 0 when
// none matches.
MLI_WIN32_API int DialogResourceIdOf(HWND dialog);
// Points the box's module's WinHelpA at the recorder behind HelpRequests and
// SetHelpViewer, so that pressing Help opens no viewer.
MLI_WIN32_API void InterceptHelpOf(HWND dialog);
