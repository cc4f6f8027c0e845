// The one description of the import options dialog. The resource script
// options_dialog.rc is written from this table (a test keeps them equal).
#include "resources/options_dialog.h"

namespace {

// Constant tables that describe the dialog and link to each other by pointer: kPluginResources to
// kDialogs, that to kOptionsDialog, and that to the control rows. Both counts come from sizeof, so
// an added row or dialog is counted without further edits.
constexpr uint32_t kButtonStyle = kStyleVisible | kStyleTabStop;
constexpr uint32_t kTextStyle = kStyleVisible | kStyleGroup;

// Row order sets tab order and grouping. The radio rows carry no group style, so both belong to
// the group opened by the empty text row above them, and choosing one clears the other. The button
// row ends at 119 + 50 = 169, inside the dialog's width of 175.
constexpr DialogControl kOptionsControls[] = {
    {ControlKind::DefaultPushButton, kImportButtonId, "Import", 11, 87, 50, 14, kButtonStyle},
    {ControlKind::PushButton, kCancelButtonId, "Cancel", 65, 87, 50, 14, kButtonStyle},
    {ControlKind::CentredText, kNoControlId, "Qel R4 Material Library Importer", 36, 6, 103, 8,
     kTextStyle},
    {ControlKind::CentredText, kNoControlId, "Imports MLI material libraries", 49, 18, 76, 18,
     kTextStyle},
    {ControlKind::LeftText, kNoControlId, "", 33, 34, 8, 8, kTextStyle},
    {ControlKind::GroupBox, kNoControlId, "Import Options", 33, 38, 109, 41, kStyleVisible},
    {ControlKind::AutoRadioButton, kSceneRadioId, "Import Into Scene", 39, 50, 86, 8,
     kStyleVisible},
    {ControlKind::AutoRadioButton, kEditorRadioId, "Import Into Material Editor", 39, 63, 96, 8,
     kStyleVisible},
    {ControlKind::PushButton, kHelpButtonId, "Help", 119, 87, 50, 14, kButtonStyle},
};

// Only the address is needed, so the header's extern declaration is enough ahead of the definition
// below.
constexpr const DialogTemplate* kDialogs[] = {&kOptionsDialog};

}  // namespace

constexpr DialogTemplate kOptionsDialog = {
    kOptionsDialogId,
    "MLI Import",
    0,
    0,
    175,
    108,
    "MS Sans Serif",
    8,
    kDialogPopup | kDialogCaption | kDialogSystemMenu | kDialogModalFrame | kDialog3DLook,
    kOptionsControls,
    sizeof kOptionsControls / sizeof kOptionsControls[0],
};

constexpr ModuleResources kPluginResources = {kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
