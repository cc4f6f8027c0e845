// The import options dialog: resource 101 of the plug-in and its control ids.
#pragma once

#include "resources/dialog_template.h"

constexpr int kOptionsDialogId = 101;
constexpr int kImportButtonId = 1000;
constexpr int kCancelButtonId = 2;  // the system's Cancel, so Esc and the close box cancel
constexpr int kSceneRadioId = 1001;
constexpr int kEditorRadioId = 1002;
constexpr int kHelpButtonId = 1003;

extern const DialogTemplate kOptionsDialog;
// Every resource of the plug-in module.
extern const ModuleResources kPluginResources;
