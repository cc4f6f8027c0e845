// The terminal as the user of modal dialogs: draws the dialog, moves the
// focus over its buttons and radio buttons with Tab and the arrow keys, and
// acts as the system's dialog manager does on a key: Space presses the
// focused control, Enter the focused push button or else the default one,
// Esc cancels. The dialog stays until its procedure ends it.
#include "platform/terminal_dialog/terminal_dialog.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/terminal_dialog/terminal_keys.h"
#include "platform/terminal_dialog/terminal_picture.h"
#include "platform/win32/standin.h"
#include "writer/printable_text.h"

namespace {

constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kHighlight = "\x1b[7m";
constexpr const char* kPlain = "\x1b[0m";

// The last help request, shown under the dialog until it closes.
std::string helpNote;

bool IsPushButton(ControlKind kind) {
  return kind == ControlKind::DefaultPushButton || kind == ControlKind::PushButton;
}

bool TakesFocus(const DialogControlView& control) {
  return (control.style & kStyleVisible) != 0 && control.id != kNoControlId &&
         (IsPushButton(control.kind) || control.kind == ControlKind::AutoRadioButton);
}

// The stops of Tab in template order: each push button, and each run of
// radio buttons as one stop, as the dialog manager makes a group.
std::vector<std::vector<const DialogControlView*>> Stops(const DialogView& view) {
  std::vector<std::vector<const DialogControlView*>> stops;
  bool inGroup = false;
  for (const DialogControlView& control : view.controls) {
    if (!TakesFocus(control)) {
      inGroup = false;
      continue;
    }
    const bool radio = control.kind == ControlKind::AutoRadioButton;
    if (!(radio && inGroup)) stops.emplace_back();
    stops.back().push_back(&control);
    inGroup = radio;
  }
  return stops;
}

// A radio group is entered at its checked button.
const DialogControlView* Entry(const std::vector<const DialogControlView*>& stop) {
  for (const DialogControlView* control : stop) {
    if (control->checked) return control;
  }
  return stop.front();
}

const DialogControlView* Focused(const DialogView& view) {
  for (const DialogControlView& control : view.controls) {
    if (control.focused) return &control;
  }
  return nullptr;
}

const DialogControlView* OfKind(const DialogView& view, ControlKind kind) {
  for (const DialogControlView& control : view.controls) {
    if (control.kind == kind && TakesFocus(control)) return &control;
  }
  return nullptr;
}

const DialogControlView* WithId(const DialogView& view, int id) {
  for (const DialogControlView& control : view.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// Tab: forward or back through the stops, round the end.
void MoveFocus(HWND dialog, const DialogView& view, int step) {
  const auto stops = Stops(view);
  if (stops.empty()) return;
  const int count = static_cast<int>(stops.size());
  int at = step > 0 ? -1 : count;
  for (int i = 0; i < count; ++i) {
    for (const DialogControlView* control : stops[i]) {
      if (control->focused) at = i;
    }
  }
  const int next = ((at + step) % count + count) % count;
  SetFocus(GetDlgItem(dialog, Entry(stops[next])->id));
}

// The arrows: within the focused radio group, round its end, checking the
// button they reach as the dialog manager does; elsewhere they move as Tab.
void MoveInGroup(HWND dialog, const DialogView& view, int step) {
  for (const auto& stop : Stops(view)) {
    const int count = static_cast<int>(stop.size());
    for (int i = 0; i < count; ++i) {
      if (!stop[i]->focused) continue;
      if (stop[i]->kind != ControlKind::AutoRadioButton) return MoveFocus(dialog, view, step);
      const DialogControlView* next = stop[((i + step) % count + count) % count];
      SetFocus(GetDlgItem(dialog, next->id));
      ClickDialogControl(dialog, next->id);
      return;
    }
  }
  MoveFocus(dialog, view, step);
}

void PressEnter(HWND dialog, const DialogView& view) {
  const DialogControlView* focused = Focused(view);
  if (focused != nullptr && IsPushButton(focused->kind)) {
    ClickDialogControl(dialog, focused->id);
    return;
  }
  const DialogControlView* fallback = OfKind(view, ControlKind::DefaultPushButton);
  ClickDialogControl(dialog, fallback != nullptr ? fallback->id : IDOK);
}

// The key line names what Enter and Esc do in this dialog.
std::string KeyLine(const DialogView& view) {
  const DialogControlView* enter = OfKind(view, ControlKind::DefaultPushButton);
  const DialogControlView* escape = WithId(view, IDCANCEL);
  return "Tab/arrows: move   Space: choose   Enter: " + (enter ? enter->text : "OK") +
         "   Esc: " + (escape ? escape->text : "Cancel");
}

// A terminal too small for the box gets one line that says so; the keys
// work as ever.
std::string TooSmallLine(const DialogView& view, const DialogPicture& picture, TerminalSize size) {
  std::size_t width = 0;
  for (const std::string& row : picture.rows) width = std::max(width, row.size());
  const auto rows = static_cast<int>(picture.rows.size()) + 2;  // and the key lines
  if (size.columns == 0 || (static_cast<int>(width) <= size.columns && rows <= size.rows)) {
    return "";
  }
  const DialogControlView* enter = OfKind(view, ControlKind::DefaultPushButton);
  std::string line = PrintableText(view.caption) + ": the terminal is too small (" +
                     std::to_string(width) + " x " + std::to_string(rows) +
                     " needed). Enter: " + (enter ? enter->text : "OK") + ", Esc: Cancel";
  if (static_cast<int>(line.size()) > size.columns)
    line.resize(static_cast<std::size_t>(size.columns));
  return line;
}

void Draw(const DialogView& view) {
  const DialogPicture picture = DrawDialogPicture(view, GetDialogBaseUnits());
  std::string screen = kClearScreen;
  if (const std::string line = TooSmallLine(view, picture, SizeOfTerminal()); !line.empty()) {
    return WriteToTerminal(screen + line);
  }
  for (int row = 0; row < static_cast<int>(picture.rows.size()); ++row) {
    const std::string& text = picture.rows[row];
    if (row == picture.focusRow) {
      const auto begin = static_cast<std::size_t>(picture.focusColumn);
      const auto width = static_cast<std::size_t>(picture.focusWidth);
      screen += text.substr(0, begin) + kHighlight + text.substr(begin, width) + kPlain +
                text.substr(begin + width);
    } else {
      screen += text;
    }
    screen += "\r\n";
  }
  screen += KeyLine(view) + "\r\n";
  if (!helpNote.empty()) screen += helpNote + "\r\n";
  WriteToTerminal(screen);
}

// Acts on one key; false when the user is done with the dialog.
bool Act(HWND dialog, const DialogView& view, DialogKey key) {
  const DialogControlView* focused = Focused(view);
  switch (key) {
    case DialogKey::Next:
      MoveFocus(dialog, view, 1);
      return true;
    case DialogKey::Previous:
      MoveFocus(dialog, view, -1);
      return true;
    case DialogKey::ArrowNext:
      MoveInGroup(dialog, view, 1);
      return true;
    case DialogKey::ArrowPrevious:
      MoveInGroup(dialog, view, -1);
      return true;
    case DialogKey::Space:
      if (focused != nullptr && TakesFocus(*focused)) ClickDialogControl(dialog, focused->id);
      return true;
    case DialogKey::Enter:
      PressEnter(dialog, view);
      return true;
    case DialogKey::Escape:
      CancelDialogBox(dialog);
      return true;
    case DialogKey::Other:
      return true;
    case DialogKey::End:
      return false;
  }
  return false;
}

void AnswerOnTerminal(HWND dialog, void*) {
  helpNote.clear();
  const RawTerminal terminal;
  if (!terminal.Active()) return;  // the dialog manager closes the box
  DialogView view;
  // The default button has the focus at the start, marked, so that Enter's
  // answer is seen before any key.
  if (ViewDialog(dialog, view) && Focused(view) == nullptr) {
    if (const DialogControlView* button = OfKind(view, ControlKind::DefaultPushButton)) {
      SetFocus(GetDlgItem(dialog, button->id));
    }
  }
  while (ViewDialog(dialog, view)) {
    Draw(view);
    if (!Act(dialog, view, ReadDialogKey())) return;
  }
}

// There is no help viewer here: the user is told which file it would open.
void TellHelpOnTerminal(const HelpRequest& request, void*) {
  std::error_code error;
  const bool exists = std::filesystem::is_regular_file(request.file, error);
  helpNote = std::string("Help: ") + (exists ? "would open " : "no help file at ") +
             PrintableText(request.file);
}

}  // namespace

bool UseTerminalForDialogs() {
  if (!OnTerminal()) return false;
  SetDialogUser(AnswerOnTerminal, nullptr);
  SetHelpViewer(TellHelpOnTerminal, nullptr);
  return true;
}
