// Internal to the stand-in: the window objects behind HWND and the module
// resources behind HINSTANCE, shared by the stand-in's source files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "resources/dialog_template.h"

enum class WindowKind { Desktop, Main, Dialog, Control };

struct HWND__ {
  WindowKind kind;
  HWND parent;
  RECT rect;
  std::string text;
  // Controls.
  int id = kNoControlId;
  ControlKind controlKind = ControlKind::LeftText;
  uint32_t style = 0;
  bool checked = false;
  // Dialogs.
  int resourceId = 0;
  DLGPROC proc = nullptr;
  std::vector<HWND> controls;
  bool ended = false;
  INT_PTR result = 0;
};

namespace standin {

// Null for a handle that is not a live window, so that stale or made-up
// handles are refused instead of followed.
HWND LiveWindow(HWND window);
HWND LiveDialog(HWND window);
HWND NewWindow(WindowKind kind, HWND parent);
void DestroyWindowTree(HWND window);
HWND ActiveWindow();
void SetActiveWindow(HWND window);

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);

// The resource id of the innermost open dialog, 0 when none is open.
int OpenDialogId();

}  // namespace standin

namespace standin {
void ClearHelpRequests();
}  // namespace standin
