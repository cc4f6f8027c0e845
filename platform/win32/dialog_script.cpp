// The scripted dialog user: plays one queued script per modal dialog.
#include "platform/win32/dialog_script.h"

#include <deque>
#include <utility>

namespace {

std::deque<std::vector<DialogAction>> scripts;

void PlayNextScript(HWND dialog, void*) {
  if (scripts.empty()) return;
  const std::vector<DialogAction> script = std::move(scripts.front());
  scripts.pop_front();
  for (const DialogAction& action : script) {
    if (DialogHasEnded(dialog)) return;
    if (action.kind == DialogAction::Click) {
      ClickDialogControl(dialog, action.controlId);
    } else {
      CloseDialogBox(dialog);
    }
  }
}

}  // namespace

void QueueDialogScript(std::vector<DialogAction> script) {
  scripts.push_back(std::move(script));
  SetDialogUser(PlayNextScript, nullptr);
}

void ClearDialogScripts() {
  scripts.clear();
}

// Scripts play inside the dialog's own loop here: nothing is left running.
void FinishDialogScripts() {}
