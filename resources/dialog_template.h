// The form in which a dialog box is described once: the box and its controls
// in dialog units, in tab order. The resource script for Windows builds is
// written from it, and the system stand-in builds its dialogs from it.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ControlKind : uint8_t {
  DefaultPushButton,
  PushButton,
  CentredText,
  LeftText,
  GroupBox,
  AutoRadioButton,
};

// Window-style words that the description carries beyond the control kind.
enum ControlStyle : uint32_t {
  kStyleVisible = 1u << 0,
  kStyleTabStop = 1u << 1,
  kStyleGroup = 1u << 2,
};

enum DialogStyle : uint32_t {
  kDialogPopup = 1u << 0,
  kDialogCaption = 1u << 1,
  kDialogSystemMenu = 1u << 2,
  kDialogModalFrame = 1u << 3,
  kDialog3DLook = 1u << 4,
};

// The id a control without a command of its own carries.
constexpr int kNoControlId = -1;

struct DialogControl {
  ControlKind kind;
  int id;
  const char* text;
  int16_t x, y, width, height;
  uint32_t style;  // ControlStyle bits
};

struct DialogTemplate {
  int resourceId;
  const char* caption;
  int16_t x, y, width, height;
  const char* fontName;
  int16_t fontPoints;
  uint32_t style;  // DialogStyle bits
  const DialogControl* controls;
  std::size_t controlCount;
};

// What a module carries besides its code: the dialogs it can show.
struct ModuleResources {
  const DialogTemplate* const* dialogs;
  std::size_t dialogCount;
};
