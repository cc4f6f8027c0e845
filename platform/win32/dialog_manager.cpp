// The stand-in's modal dialogs: builds a dialog from its template, sends the
// initialisation message, hands the box to the dialog user and reports what
// the user found and how the box ended.
#include <vector>

#include "platform/win32/standin.h"
#include "platform/win32/window_state.h"

namespace {

// Dialog-unit base of an 8-point dialog font, in pixels per 4 (x) and 8 (y) units.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

struct UserSlot {
  DialogUser user = nullptr;
  void* context = nullptr;
};

UserSlot dialogUser;
std::vector<DialogReport> reports;
std::vector<HWND> openDialogs;

LONG PixelsX(int units) {
  return units * kBaseUnitX / 4;
}
LONG PixelsY(int units) {
  return units * kBaseUnitY / 8;
}

HWND BuildDialog(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc) {
  HWND dialog = standin::NewWindow(WindowKind::Dialog, parent);
  dialog->resourceId = dialogTemplate.resourceId;
  dialog->text = dialogTemplate.caption != nullptr ? dialogTemplate.caption : "";
  dialog->proc = proc;
  RECT origin = {0, 0, 0, 0};
  if (parent != nullptr) GetWindowRect(parent, &origin);
  const LONG left = origin.left + PixelsX(dialogTemplate.x);
  const LONG top = origin.top + PixelsY(dialogTemplate.y);
  dialog->rect = {left, top, left + PixelsX(dialogTemplate.width),
                  top + PixelsY(dialogTemplate.height)};
  for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
    const DialogControl& described = dialogTemplate.controls[i];
    HWND control = standin::NewWindow(WindowKind::Control, dialog);
    control->id = described.id;
    control->controlKind = described.kind;
    control->style = described.style;
    control->text = described.text != nullptr ? described.text : "";
    const LONG x = left + PixelsX(described.x);
    const LONG y = top + PixelsY(described.y);
    control->rect = {x, y, x + PixelsX(described.width), y + PixelsY(described.height)};
    dialog->controls.push_back(control);
  }
  return dialog;
}

HWND FindControl(HWND dialog, int id) {
  if (standin::LiveDialog(dialog) == nullptr || id == kNoControlId) return nullptr;
  for (HWND control : dialog->controls) {
    if (control->id == id) return control;
  }
  return nullptr;
}

HWND FirstTabStop(HWND dialog) {
  for (HWND control : dialog->controls) {
    if ((control->style & kStyleTabStop) != 0) return control;
  }
  return nullptr;
}

bool IsButton(ControlKind kind) {
  return kind == ControlKind::DefaultPushButton || kind == ControlKind::PushButton ||
         kind == ControlKind::AutoRadioButton;
}

INT_PTR Send(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (dialog->proc == nullptr) return FALSE;
  return dialog->proc(dialog, message, wParam, lParam);
}

// An automatic radio button unchecks the other radio buttons of its group:
// the controls from the nearest group start before it to the next one.
void CheckAutoRadio(HWND dialog, HWND button) {
  const auto& controls = dialog->controls;
  std::size_t at = 0;
  while (controls[at] != button) ++at;
  std::size_t first = at;
  while (first > 0 && (controls[first]->style & kStyleGroup) == 0) --first;
  for (std::size_t i = first; i < controls.size(); ++i) {
    if (i > first && (controls[i]->style & kStyleGroup) != 0) break;
    if (controls[i]->controlKind == ControlKind::AutoRadioButton) controls[i]->checked = false;
  }
  button->checked = true;
}

bool Centred(const RECT& inner, const RECT& outer) {
  const auto near = [](LONG a, LONG b) { return a - b <= 1 && b - a <= 1; };
  return near(inner.left + inner.right, outer.left + outer.right) &&
         near(inner.top + inner.bottom, outer.top + outer.bottom);
}

DialogReport Snapshot(HWND dialog) {
  DialogReport report{};
  report.resourceId = dialog->resourceId;
  report.caption = dialog->text;
  report.parent = dialog->parent;
  RECT parentRect = {0, 0, 0, 0};
  const HWND over = dialog->parent != nullptr ? dialog->parent : GetDesktopWindow();
  GetWindowRect(over, &parentRect);
  report.centredOverParent = Centred(dialog->rect, parentRect);
  const HWND focus = GetFocus();
  report.dialogHasFocus = focus == dialog;
  report.focusedControlId = focus != nullptr && focus->parent == dialog ? focus->id : kNoControlId;
  for (HWND control : dialog->controls) {
    if (control->checked) report.checkedIds.push_back(control->id);
  }
  return report;
}

void HandToUser(HWND dialog) {
  if (!dialog->ended && dialogUser.user != nullptr) dialogUser.user(dialog, dialogUser.context);
  if (!dialog->ended) CloseDialogBox(dialog);
}

}  // namespace

namespace standin {

int OpenDialogId() {
  return openDialogs.empty() ? 0 : openDialogs.back()->resourceId;
}

}  // namespace standin

void SetDialogUser(DialogUser user, void* context) {
  dialogUser = {user, context};
}

bool DialogHasEnded(HWND dialog) {
  HWND live = standin::LiveDialog(dialog);
  return live == nullptr || live->ended;
}

bool ClickDialogControl(HWND dialog, int controlId) {
  HWND control = FindControl(dialog, controlId);
  if (control == nullptr || dialog->ended || !IsButton(control->controlKind)) return false;
  if (control->controlKind == ControlKind::AutoRadioButton) CheckAutoRadio(dialog, control);
  Send(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  return true;
}

bool CloseDialogBox(HWND dialog) {
  if (DialogHasEnded(dialog)) return false;
  // The system's dialog procedure turns an unhandled close into Cancel.
  if (Send(dialog, WM_CLOSE, 0, 0) == FALSE && !dialog->ended) {
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return true;
}

bool CancelDialogBox(HWND dialog) {
  if (DialogHasEnded(dialog)) return false;
  Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return true;
}

bool ViewDialog(HWND dialog, DialogView& view) {
  if (DialogHasEnded(dialog)) return false;
  const RECT& box = dialog->rect;
  view = {dialog->text, box.right - box.left, box.bottom - box.top, {}};
  const HWND focus = GetFocus();
  for (HWND control : dialog->controls) {
    const RECT& at = control->rect;
    view.controls.push_back(
        {control->id,
         control->controlKind,
         control->style,
         control->text,
         {at.left - box.left, at.top - box.top, at.right - box.left, at.bottom - box.top},
         control->checked,
         control == focus});
  }
  return true;
}

std::string DialogControlText(HWND dialog, int controlId) {
  HWND control = FindControl(dialog, controlId);
  return control != nullptr ? control->text : std::string();
}

const std::vector<DialogReport>& DialogReports() {
  return reports;
}

void ClearStandInRecords() {
  reports.clear();
  standin::ClearHelpRequests();
}

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam) {
  const DialogTemplate* dialogTemplate = standin::FindDialogTemplate(instance, templateName);
  if (dialogTemplate == nullptr || dialogProc == nullptr) return -1;
  if (parent != nullptr && standin::LiveWindow(parent) == nullptr) return -1;
  HWND dialog = BuildDialog(*dialogTemplate, parent, dialogProc);
  const HWND previousActive = standin::ActiveWindow();
  const HWND previousFocus = GetFocus();
  standin::SetActiveWindow(dialog);
  openDialogs.push_back(dialog);

  HWND firstTabStop = FirstTabStop(dialog);
  if (Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), initParam) != FALSE) {
    SetFocus(firstTabStop);
  }
  DialogReport report = Snapshot(dialog);
  HandToUser(dialog);
  report.endedByDialog = dialog->ended;
  report.result = dialog->ended ? dialog->result : -1;
  reports.push_back(report);

  openDialogs.pop_back();
  standin::DestroyWindowTree(dialog);
  standin::SetActiveWindow(standin::LiveWindow(previousActive));
  SetFocus(standin::LiveWindow(previousFocus));
  return report.result;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  HWND live = standin::LiveDialog(dialog);
  if (live == nullptr || live->ended) return FALSE;
  live->ended = true;
  live->result = result;
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  return static_cast<LONG>(MAKEWPARAM(kBaseUnitX, kBaseUnitY));
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (standin::LiveDialog(dialog) == nullptr) return FALSE;
  for (HWND control : dialog->controls) {
    if (control->id >= firstId && control->id <= lastId) control->checked = control->id == checkId;
  }
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int buttonId) {
  HWND control = FindControl(dialog, buttonId);
  return control != nullptr && control->checked ? BST_CHECKED : BST_UNCHECKED;
}

HWND WINAPI GetDlgItem(HWND dialog, int controlId) {
  return FindControl(dialog, controlId);
}
}
