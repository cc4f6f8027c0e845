// Window objects of the stand-in: the desktop, the application's main window
// and the dialogs with their controls; which window is active and which has
// the keyboard focus; parents and screen rectangles.
#include <memory>
#include <unordered_map>

#include "platform/win32/standin.h"
#include "platform/win32/window_state.h"

namespace {

constexpr RECT kDesktopRect = {0, 0, 1920, 1080};
// Away from the desktop's centre, so that centring over it is visible.
constexpr RECT kMainWindowRect = {40, 30, 1240, 830};

std::unordered_map<HWND, std::unique_ptr<HWND__>>& Windows() {
  static std::unordered_map<HWND, std::unique_ptr<HWND__>> windows;
  return windows;
}

HWND activeWindow = nullptr;
HWND focusWindow = nullptr;

// Callers keep the result in a function static, so the desktop and main window are made once, on
// first use.
HWND FixedWindow(WindowKind kind, const RECT& rect) {
  HWND window = standin::NewWindow(kind, nullptr);
  window->rect = rect;
  return window;
}

HWND Desktop() {
  static HWND desktop = FixedWindow(WindowKind::Desktop, kDesktopRect);
  return desktop;
}

}  // namespace

namespace standin {

// The handle is only compared as a key, never dereferenced, so a destroyed window's handle can be
// tested.
HWND LiveWindow(HWND window) {
  if (window == nullptr) return nullptr;
  return Windows().count(window) != 0 ? window : nullptr;
}

HWND LiveDialog(HWND window) {
  HWND live = LiveWindow(window);
  return live != nullptr && live->kind == WindowKind::Dialog ? live : nullptr;
}

// The parent is recorded, but its `controls` list is not touched; moving and destroying follow
// that list, not `parent`.
HWND NewWindow(WindowKind kind, HWND parent) {
  auto window = std::make_unique<HWND__>();
  window->kind = kind;
  window->parent = parent;
  window->rect = {0, 0, 0, 0};
  // Taken before the move empties `window`; the object's address stays the same.
  HWND handle = window.get();
  Windows().emplace(handle, std::move(window));
  return handle;
}

void DestroyWindowTree(HWND window) {
  if (LiveWindow(window) == nullptr) return;
  // Controls go first, while the list naming them still exists: the erase below frees it with the
  // window.
  for (HWND control : window->controls) DestroyWindowTree(control);
  if (focusWindow == window) focusWindow = nullptr;
  if (activeWindow == window) activeWindow = nullptr;
  Windows().erase(window);
}

HWND ActiveWindow() {
  // After the active dialog is destroyed, or null is set, the main window becomes active again.
  if (activeWindow == nullptr) activeWindow = MainWindow();
  return activeWindow;
}

void SetActiveWindow(HWND window) {
  activeWindow = window;
}

}  // namespace standin

HWND MainWindow() {
  static HWND main = FixedWindow(WindowKind::Main, kMainWindowRect);
  return main;
}

extern "C" {

HWND WINAPI GetActiveWindow(void) {
  return standin::ActiveWindow();
}

HWND WINAPI GetDesktopWindow(void) {
  return Desktop();
}

HWND WINAPI GetParent(HWND window) {
  HWND live = standin::LiveWindow(window);
  return live != nullptr ? live->parent : nullptr;
}

HWND WINAPI SetFocus(HWND window) {
  // Null is accepted and clears the focus; a dead handle leaves it unchanged. A null result can
  // also mean that nothing had the focus before.
  if (window != nullptr && standin::LiveWindow(window) == nullptr) return nullptr;
  HWND previous = focusWindow;
  focusWindow = window;
  return previous;
}

HWND WINAPI GetFocus(void) {
  return focusWindow;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  HWND live = standin::LiveWindow(window);
  if (live == nullptr || rect == nullptr) return FALSE;
  *rect = live->rect;
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  HWND live = standin::LiveWindow(window);
  if (live == nullptr || width < 0 || height < 0) return FALSE;
  // Child windows keep their place in their parent, so they move with it.
  const LONG dx = x - live->rect.left;
  // Both offsets need the old rectangle, so it is replaced last. Moving from (100, 100) to (140,
  // 90) gives 40 and -10, and a control at (110, 120) lands on (150, 110) with its size unchanged.
  const LONG dy = y - live->rect.top;
  for (HWND control : live->controls) {
    control->rect = {control->rect.left + dx, control->rect.top + dy, control->rect.right + dx,
                     control->rect.bottom + dy};
  }
  live->rect = {x, y, x + width, y + height};
  return TRUE;
}
}
