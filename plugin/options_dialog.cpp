// The options dialog procedure and its modal run. The choice is kept in
// ImportIntoScene, which only Import changes.
#include "plugin/options_dialog.h"

#include "plugin/host_api.h"
#include "plugin/plugin_state.h"
#include "resources/options_dialog.h"

namespace {

void InitialiseDialog(HWND dialog) {
  CheckRadioButton(dialog, kSceneRadioId, kEditorRadioId,
                   ImportIntoScene ? kSceneRadioId : kEditorRadioId);
  CenterWindow(dialog, GetParent(dialog));
  SetFocus(dialog);
}

INT_PTR OnCommand(HWND dialog, WORD command) {
  switch (command) {
    case kCancelButtonId:
      EndDialog(dialog, 0);
      return TRUE;
    case kImportButtonId:
      ImportIntoScene = IsDlgButtonChecked(dialog, kSceneRadioId) == BST_CHECKED;
      EndDialog(dialog, 1);
      return TRUE;
    case kHelpButtonId:
      WinHelpA(dialog, HelpFilePath, HELP_CONTENTS, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitialiseDialog(dialog);
      // Not handled, so the focus stays on the dialog as set.
      return FALSE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam));
    default:
      return FALSE;
  }
}

INT_PTR ShowOptionsDialog() {
  return DialogBoxParamA(ModuleHandle, MAKEINTRESOURCEA(kOptionsDialogId), GetActiveWindow(),
                         OptionsDialogProc, 0);
}
