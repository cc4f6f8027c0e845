/*
 * Turns one choice into a list of clicks and queues it for the next options dialog. The closing
 * button is put last, after any Help press and radio click.
 */
#include "tools/mli/options_script.h"

#include <utility>
#include <vector>

#include "platform/win32/dialog_script.h"
#include "resources/options_dialog.h"

void ScriptOptionsDialog(OptionsChoice choice, bool pressHelpFirst) {
  std::vector<DialogAction> script;
  if (pressHelpFirst) script.push_back({DialogAction::Click, kHelpButtonId});
  if (choice == OptionsChoice::ChooseScene) script.push_back({DialogAction::Click, kSceneRadioId});
  if (choice == OptionsChoice::ChooseMaterialEditor) {
    script.push_back({DialogAction::Click, kEditorRadioId});
  }
  // Both radio choices still end with Import.
  const int button = choice == OptionsChoice::PressCancel ? kCancelButtonId : kImportButtonId;
  script.push_back({DialogAction::Click, button});
  QueueDialogScript(std::move(script));
}
