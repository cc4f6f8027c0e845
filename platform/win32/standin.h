// What the system stand-in offers beyond the system calls themselves: the
// place of the loader's resource section, the "dialog user" that takes the
// user's place at a modal dialog, and the records of what happened, which
// tests and the command line read back. Windows builds offer the scripted
// user, the records and the main window on the real system (system_user.cpp);
// the loader hand-over there is the system's own.
#pragma once

#include <windows.h>

#if defined(_WIN32) && !defined(MLI_WIN32_API)
#if defined(MLI_WIN32_BUILD)
#define MLI_WIN32_API __declspec(dllexport)
#else
#define MLI_WIN32_API __declspec(dllimport)
#endif
#endif

#include <string>
#include <vector>

#include "resources/dialog_template.h"

// On ELF a module has no resource section the system can read, so a module
// hands its resources over when it is attached; the handle it gets back is
// its module handle, the one DialogBoxParamA looks templates up by.
MLI_WIN32_API HINSTANCE RegisterModuleResources(const ModuleResources* resources);
MLI_WIN32_API void UnregisterModuleResources(HINSTANCE module);

// The application's main window: the active window while no dialog is open.
MLI_WIN32_API HWND MainWindow();

// Called once a modal dialog is built and initialised; it acts through the
// functions below and returns when it is done. A box that is still open then
// is closed as with its close box, so that no script can leave it hanging.
using DialogUser = void (*)(HWND dialog, void* context);
MLI_WIN32_API void SetDialogUser(DialogUser user, void* context);

// The user's actions. A click on an automatic radio button checks it (and
// unchecks the others of its group) before the dialog hears of the click.
// Both return false when the dialog has ended or the control does not exist.
MLI_WIN32_API bool ClickDialogControl(HWND dialog, int controlId);
MLI_WIN32_API bool CloseDialogBox(HWND dialog);
MLI_WIN32_API bool DialogHasEnded(HWND dialog);
MLI_WIN32_API std::string DialogControlText(HWND dialog, int controlId);
// Esc: the Cancel command, sent whether or not the dialog has a Cancel button.
MLI_WIN32_API bool CancelDialogBox(HWND dialog);

// What a user sees of an open dialog, so that a dialog user can draw it:
// the controls in tab order, placed in pixels from the dialog's top left.
struct DialogControlView {
  int id;
  ControlKind kind;
  uint32_t style;  // ControlStyle bits
  std::string text;
  RECT rect;
  bool checked;
  bool focused;
};

struct DialogView {
  std::string caption;
  LONG width;
  LONG height;
  std::vector<DialogControlView> controls;
};

// False, with the view untouched, when the dialog has ended.
MLI_WIN32_API bool ViewDialog(HWND dialog, DialogView& view);

// The state of one dialog when it was handed to the user, and how it ended.
struct DialogReport {
  int resourceId;
  std::string caption;
  HWND parent;
  bool centredOverParent;
  bool dialogHasFocus;          // the dialog window itself, not one of its controls
  int focusedControlId;         // kNoControlId unless a control has the focus
  std::vector<int> checkedIds;  // buttons checked at hand-over
  INT_PTR result;               // what DialogBoxParamA returned
  bool endedByDialog;           // EndDialog was called, rather than the box abandoned
};

struct HelpRequest {
  HWND owner;
  int ownerDialogId;  // resource id of the open dialog that owns the request, else 0
  std::string file;
  UINT command;
  ULONG_PTR data;
};

// Shows (or describes) a help request; the stand-in has no help viewer.
using HelpViewer = void (*)(const HelpRequest& request, void* context);
MLI_WIN32_API void SetHelpViewer(HelpViewer viewer, void* context);

MLI_WIN32_API const std::vector<DialogReport>& DialogReports();
MLI_WIN32_API const std::vector<HelpRequest>& HelpRequests();
// How often the common controls were prepared in this process; not cleared.
MLI_WIN32_API int CommonControlsInitCount();
// Forgets the dialog reports and help requests.
MLI_WIN32_API void ClearStandInRecords();
