/* The common-controls entry that the plug-in calls once per process, for
 * builds that are not on Windows. */
#pragma once

#include <windows.h>

extern "C" {
MLI_WIN32_API void WINAPI InitCommonControls(void);
}
