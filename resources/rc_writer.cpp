// Resource-script text of a dialog description. Every control is written as
// a CONTROL statement with its full style, so no statement's default styles
// have to be known to read the script.
#include "resources/rc_writer.h"

#include <string>

namespace {

struct KindWords {
  const char* windowClass;
  const char* style;
};

KindWords WordsOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::DefaultPushButton:
      return {"Button", "BS_DEFPUSHBUTTON"};
    case ControlKind::PushButton:
      return {"Button", "BS_PUSHBUTTON"};
    case ControlKind::CentredText:
      return {"Static", "SS_CENTER"};
    case ControlKind::LeftText:
      return {"Static", "SS_LEFT"};
    case ControlKind::GroupBox:
      return {"Button", "BS_GROUPBOX"};
    case ControlKind::AutoRadioButton:
      return {"Button", "BS_AUTORADIOBUTTON"};
  }
  return {"Static", "SS_LEFT"};
}

// Resource-script strings double their quotes.
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    out += *c;
    if (*c == '"') out += '"';
  }
  return out + "\"";
}

std::string ControlStyleText(const DialogControl& control) {
  std::string style = WordsOf(control.kind).style;
  // CONTROL statements are visible unless told otherwise.
  if ((control.style & kStyleVisible) == 0) style += " | NOT WS_VISIBLE";
  if ((control.style & kStyleTabStop) != 0) style += " | WS_TABSTOP";
  if ((control.style & kStyleGroup) != 0) style += " | WS_GROUP";
  return style;
}

std::string DialogStyleText(uint32_t style) {
  static constexpr struct {
    uint32_t bit;
    const char* word;
  } kWords[] = {{kDialogModalFrame, "DS_MODALFRAME"},
                {kDialog3DLook, "DS_3DLOOK"},
                {kDialogPopup, "WS_POPUP"},
                {kDialogCaption, "WS_CAPTION"},
                {kDialogSystemMenu, "WS_SYSMENU"}};
  std::string out;
  for (const auto& word : kWords) {
    if ((style & word.bit) == 0) continue;
    if (!out.empty()) out += " | ";
    out += word.word;
  }
  return out;
}

std::string Rect(int x, int y, int width, int height) {
  return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
         std::to_string(height);
}

}  // namespace

std::string ResourceScriptText(const DialogTemplate& dialog) {
  std::string out;
  out += "// Written by mli_rc_writer from resources/options_dialog.cpp; do not edit.\n";
  out += "#include <windows.h>\n\n";
  out += std::to_string(dialog.resourceId) + " DIALOG " +
         Rect(dialog.x, dialog.y, dialog.width, dialog.height) + "\n";
  out += "STYLE " + DialogStyleText(dialog.style) + "\n";
  out += "CAPTION " + Quoted(dialog.caption) + "\n";
  out += "FONT " + std::to_string(dialog.fontPoints) + ", " + Quoted(dialog.fontName) + "\n";
  out += "BEGIN\n";
  for (std::size_t i = 0; i < dialog.controlCount; ++i) {
    const DialogControl& control = dialog.controls[i];
    out += "    CONTROL " + Quoted(control.text) + ", " + std::to_string(control.id) + ", \"" +
           WordsOf(control.kind).windowClass + "\", " + ControlStyleText(control) + ", " +
           Rect(control.x, control.y, control.width, control.height) + "\n";
  }
  out += "END\n";
  return out;
}
