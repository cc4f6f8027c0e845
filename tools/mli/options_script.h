// The scripted user of the importer's options dialog: what the tool, its
// tests and benches answer for the user when an import asks.
#pragma once

// What the user does in the options dialog of the next import.
enum class OptionsChoice { PressImport, ChooseScene, ChooseMaterialEditor, PressCancel };

// Queues the clicks of that choice for the next dialog, after a press of its
// Help button when asked (Help keeps it open). After the import, call
// FinishDialogScripts (platform/win32/dialog_script.h) before the process
// may end.
void ScriptOptionsDialog(OptionsChoice choice, bool pressHelpFirst = false);
