// Draws a dialog as rows of text: a frame with the caption, then each visible
// control in tab order (group boxes before what they enclose), clipped to the
// dialog.
#include "platform/terminal_dialog/terminal_picture.h"

#include <algorithm>
#include <sstream>

namespace {

// A character cell is about 3 dialog units wide and 8 high, so that texts
// laid out for the dialog font fit the widths the layout gives them.
constexpr int kUnitsPerColumn = 3;
constexpr int kUnitsPerRow = 8;
// Frame and caption above the client area, frame on each side.
constexpr int kTopRows = 3;

int Rounded(long numerator, long denominator) {
  if (denominator <= 0) return 0;
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

struct Scale {
  long baseX;
  long baseY;
  // Pixels to dialog units (4 per base unit across, 8 down), then to cells.
  int Column(LONG px) const { return Rounded(4L * px, baseX * kUnitsPerColumn); }
  int Row(LONG px) const { return Rounded(8L * px, baseY * kUnitsPerRow); }
};

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), rows_(static_cast<std::size_t>(height), std::string(width, ' ')) {}

  void Put(int row, int column, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int at = column + static_cast<int>(i);
      if (at >= 0 && at < width_) rows_[row][at] = text[i];
    }
  }
  int Width() const { return width_; }
  const std::vector<std::string>& Rows() const { return rows_; }

 private:
  int width_;
  std::vector<std::string> rows_;
};

struct Cells {
  int row, column, width, height;
};

Cells CellsOf(const RECT& rect, const Scale& scale) {
  const int row = scale.Row(rect.top);
  const int column = scale.Column(rect.left);
  return {row, column, std::max(1, scale.Column(rect.right) - column),
          std::max(1, scale.Row(rect.bottom) - row)};
}

// Greedy word wrap; a word longer than the width is cut.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap for
    // "..." + std::string (its -Wrestrict fault).
    if (!line.empty()) line += ' ';
    line.append(word, 0, static_cast<std::size_t>(width));
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void DrawText(Canvas& canvas, const DialogControlView& control, const Cells& at) {
  const std::vector<std::string> lines = Wrapped(control.text, at.width);
  const int count = std::min(static_cast<int>(lines.size()), at.height);
  for (int i = 0; i < count; ++i) {
    const int spare = at.width - static_cast<int>(lines[i].size());
    const int indent = control.kind == ControlKind::CentredText ? spare / 2 : 0;
    canvas.Put(at.row + i, at.column + indent, lines[i]);
  }
}

void DrawGroupBox(Canvas& canvas, const DialogControlView& control, const Cells& at) {
  const int last = at.row + std::max(at.height, 2) - 1;
  std::string edge(static_cast<std::size_t>(std::max(at.width, 2)), '-');
  edge.front() = '+';
  edge.back() = '+';
  canvas.Put(at.row, at.column, edge);
  canvas.Put(last, at.column, edge);
  for (int row = at.row + 1; row < last; ++row) {
    canvas.Put(row, at.column, "|");
    canvas.Put(row, at.column + at.width - 1, "|");
  }
  if (!control.text.empty()) canvas.Put(at.row, at.column + 2, " " + control.text + " ");
}

// What a button or radio button shows, and where it starts.
std::string ButtonLabel(const DialogControlView& control) {
  if (control.kind == ControlKind::AutoRadioButton) {
    return (control.checked ? "(*) " : "( ) ") + control.text;
  }
  return "[ " + control.text + " ]";
}

int LabelColumn(const DialogControlView& control, const Cells& at, const std::string& label) {
  if (control.kind == ControlKind::AutoRadioButton) return at.column;
  return at.column + std::max(0, (at.width - static_cast<int>(label.size())) / 2);
}

void DrawControl(Canvas& canvas, DialogPicture& picture, const DialogControlView& control,
                 const Scale& scale) {
  const Cells at = CellsOf(control.rect, scale);
  switch (control.kind) {
    case ControlKind::CentredText:
    case ControlKind::LeftText:
      DrawText(canvas, control, at);
      return;
    case ControlKind::GroupBox:
      DrawGroupBox(canvas, control, at);
      return;
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton:
    case ControlKind::AutoRadioButton:
      break;
  }
  const std::string label = ButtonLabel(control);
  const int column = LabelColumn(control, at, label);
  canvas.Put(at.row, column, label);
  if (!control.focused) return;
  canvas.Put(at.row, column - 1, ">");
  picture.focusRow = kTopRows + at.row;
  picture.focusColumn = 1 + column;
  picture.focusWidth = static_cast<int>(label.size());
}

// Built by appending: GCC 12 at -O3 reports a false overlap for
// "..." + std::string (its -Wrestrict fault).
std::string Framed(const std::string& inside, char frame) {
  std::string out(1, frame);
  out += inside;
  out += frame;
  return out;
}

}  // namespace

DialogPicture DrawDialogPicture(const DialogView& view, LONG baseUnits) {
  const Scale scale{std::max<long>(1, LOWORD(baseUnits)), std::max<long>(1, HIWORD(baseUnits))};
  Canvas client(std::max(scale.Column(view.width), 1), std::max(scale.Row(view.height), 1));
  DialogPicture picture;
  for (const DialogControlView& control : view.controls) {
    if ((control.style & kStyleVisible) != 0) DrawControl(client, picture, control, scale);
  }
  const std::string edge = Framed(std::string(static_cast<std::size_t>(client.Width()), '-'), '+');
  Canvas caption(client.Width(), 1);
  caption.Put(0, 1, view.caption);
  picture.rows = {edge, Framed(caption.Rows()[0], '|'), edge};
  for (const std::string& row : client.Rows()) picture.rows.push_back(Framed(row, '|'));
  picture.rows.push_back(edge);
  // A label cut by the frame is highlighted as far as it shows.
  picture.focusWidth = std::clamp(client.Width() + 1 - picture.focusColumn, 0, picture.focusWidth);
  return picture;
}
