// The scripted dialog user on the real system: a watcher thread waits for
// the modal dialog of the thread that queued a script, records what the box
// shows, and plays the script with real window messages, as a user's clicks
// would arrive. The help viewer is replaced in the dialog's module, so a
// scripted Help press is recorded instead of opening a viewer.
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/dialog_script.h"
#include "platform/win32/import_patch.h"
#include "platform/win32/system_user.h"

namespace {

constexpr DWORD kPollMs = 5;
// How long the watcher waits for a queued script's dialog, and for a played
// dialog to go away.
constexpr DWORD kDialogWaitMs = 60000;
constexpr DWORD kEndWaitMs = 5000;

struct QueuedScript {
  DWORD thread;
  std::vector<DialogAction> actions;
};

std::mutex mutex;
std::deque<QueuedScript> scripts;
bool watcherRunning = false;
bool playing = false;  // a found dialog is being observed and played
// Never destroyed: it may still wait for a dialog when the process ends.
std::thread* watcher = nullptr;
std::vector<DialogReport> dialogReports;
std::vector<HelpRequest> helpRequests;
HelpViewer helpViewer = nullptr;
void* helpViewerContext = nullptr;

bool IsDialogBox(HWND window) {
  char className[16] = {};
  return GetClassNameA(window, className, sizeof className) > 0 &&
         std::strcmp(className, "#32770") == 0;
}

struct DialogSearch {
  HWND other;
  HWND found;
};

BOOL CALLBACK CheckThreadWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<DialogSearch*>(context);
  if (window == search->other || !IsWindowVisible(window) || !IsDialogBox(window)) return TRUE;
  search->found = window;
  return FALSE;
}

bool IsCentredOver(HWND dialog, HWND parent) {
  RECT box;
  RECT over;
  if (!GetWindowRect(dialog, &box) || !GetWindowRect(parent ? parent : GetDesktopWindow(), &over)) {
    return false;
  }
  // Within a pixel: halving odd differences rounds.
  const LONG dx = (box.left + box.right) - (over.left + over.right);
  const LONG dy = (box.top + box.bottom) - (over.top + over.bottom);
  return dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
}

BOOL CALLBACK CollectChecked(HWND control, LPARAM context) {
  if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
    reinterpret_cast<std::vector<int>*>(context)->push_back(GetDlgCtrlID(control));
  }
  return TRUE;
}

DialogReport Observe(HWND dialog, DWORD thread) {
  DialogReport report{};
  report.resourceId = DialogResourceIdOf(dialog);
  char caption[256] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  report.caption = caption;
  report.parent = GetWindow(dialog, GW_OWNER);
  report.centredOverParent = IsCentredOver(dialog, report.parent);
  GUITHREADINFO input{};
  input.cbSize = sizeof input;
  const HWND focus = GetGUIThreadInfo(thread, &input) ? input.hwndFocus : nullptr;
  report.dialogHasFocus = focus == dialog;
  report.focusedControlId =
      focus != nullptr && IsChild(dialog, focus) ? GetDlgCtrlID(focus) : kNoControlId;
  EnumChildWindows(dialog, CollectChecked, reinterpret_cast<LPARAM>(&report.checkedIds));
  // What DialogBoxParamA returns is not seen from here; the caller has it.
  report.result = 0;
  report.endedByDialog = true;
  return report;
}

void Play(HWND dialog, const std::vector<DialogAction>& actions) {
  for (const DialogAction& action : actions) {
    if (!IsWindowVisible(dialog)) return;
    if (action.kind == DialogAction::Click) {
      const HWND control = GetDlgItem(dialog, action.controlId);
      if (control != nullptr) SendMessageA(control, BM_CLICK, 0, 0);
    } else {
      SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  // No script may leave the box hanging: what is still open is closed.
  if (IsWindowVisible(dialog)) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!dialogReports.empty()) dialogReports.back().endedByDialog = false;
  }
  if (IsWindowVisible(dialog)) SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  for (DWORD waited = 0; IsWindowVisible(dialog) && waited < kEndWaitMs; waited += kPollMs) {
    Sleep(kPollMs);
  }
}

void Watch() {
  HWND previous = nullptr;
  for (;;) {
    QueuedScript script;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (scripts.empty()) {
        watcherRunning = false;
        return;
      }
      script = scripts.front();
    }
    const HWND dialog = WaitForThreadDialog(script.thread, kDialogWaitMs, previous);
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!scripts.empty()) scripts.pop_front();
      if (dialog == nullptr) continue;
      playing = true;
    }
    InterceptHelpOf(dialog);
    WaitForActiveDialog(dialog, script.thread, kEndWaitMs);
    const DialogReport report = Observe(dialog, script.thread);
    {
      std::lock_guard<std::mutex> lock(mutex);
      dialogReports.push_back(report);
    }
    Play(dialog, script.actions);
    previous = dialog;
    std::lock_guard<std::mutex> lock(mutex);
    playing = false;
    if (scripts.empty()) {
      watcherRunning = false;
      return;
    }
  }
}

BOOL WINAPI RecordHelpRequest(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  if (helpFile == nullptr && command != HELP_QUIT) return FALSE;
  const int ownerDialog = owner != nullptr && IsDialogBox(owner) ? DialogResourceIdOf(owner) : 0;
  HelpRequest request{owner, ownerDialog, helpFile != nullptr ? helpFile : "", command, data};
  HelpViewer viewer = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    helpRequests.push_back(request);
    viewer = helpViewer;
    context = helpViewerContext;
  }
  if (viewer != nullptr) viewer(request, context);
  return TRUE;
}

// A dialog resource starts with its style words, control count, rectangle,
// then the menu, class and caption, each a 16-bit string or an ordinal.
const WORD* SkipNameOrOrdinal(const WORD* at) {
  if (*at == 0xFFFF) return at + 2;
  while (*at != 0) ++at;
  return at + 1;
}

std::string TemplateCaption(const void* resource) {
  const auto* header = static_cast<const DLGTEMPLATE*>(resource);
  const WORD* at = reinterpret_cast<const WORD*>(header + 1);
  at = SkipNameOrOrdinal(SkipNameOrOrdinal(at));
  std::string caption;
  for (; *at != 0; ++at) caption.push_back(*at < 0x80 ? static_cast<char>(*at) : '?');
  return caption;
}

struct ResourceSearch {
  std::string caption;
  int id;
};

BOOL CALLBACK CheckDialogResource(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
  auto* search = reinterpret_cast<ResourceSearch*>(context);
  if (!IS_INTRESOURCE(name)) return TRUE;
  const HRSRC found = FindResourceA(module, name, type);
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr || TemplateCaption(data) != search->caption) return TRUE;
  search->id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  return FALSE;
}

}  // namespace

HWND WaitForThreadDialog(DWORD thread, DWORD timeoutMs, HWND other) {
  for (DWORD waited = 0;; waited += kPollMs) {
    DialogSearch search{other, nullptr};
    EnumThreadWindows(thread, CheckThreadWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr || waited >= timeoutMs) return search.found;
    Sleep(kPollMs);
  }
}

bool WaitForActiveDialog(HWND dialog, DWORD thread, DWORD timeoutMs) {
  for (DWORD waited = 0;; waited += kPollMs) {
    GUITHREADINFO input{};
    input.cbSize = sizeof input;
    if (GetGUIThreadInfo(thread, &input) && input.hwndActive == dialog) return true;
    if (waited >= timeoutMs || !IsWindow(dialog)) return false;
    Sleep(kPollMs);
  }
}

int DialogResourceIdOf(HWND dialog) {
  char caption[256] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  ResourceSearch search{caption, 0};
  const auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  EnumResourceNamesA(module, RT_DIALOG, CheckDialogResource, reinterpret_cast<LONG_PTR>(&search));
  return search.id;
}

void InterceptHelpOf(HWND dialog) {
  const auto module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  ReplaceModuleImport(module, "user32.dll", "WinHelpA", reinterpret_cast<void*>(RecordHelpRequest),
                      nullptr);
}

void QueueDialogScript(std::vector<DialogAction> script) {
  std::lock_guard<std::mutex> lock(mutex);
  scripts.push_back({GetCurrentThreadId(), std::move(script)});
  if (watcherRunning) return;
  watcherRunning = true;
  // An earlier watcher has left its loop; only its thread may still be ending.
  if (watcher != nullptr && watcher->joinable()) watcher->detach();
  delete watcher;
  watcher = new std::thread(Watch);
}

void FinishDialogScripts() {
  for (DWORD waited = 0; waited < kEndWaitMs; waited += kPollMs) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!playing) break;
    }
    Sleep(kPollMs);
  }
  std::lock_guard<std::mutex> lock(mutex);
  // A watcher that has left its loop takes the lock no more: joining it
  // here lets it end before the process does.
  if (!watcherRunning && watcher != nullptr && watcher->joinable()) watcher->join();
}

void ClearDialogScripts() {
  std::lock_guard<std::mutex> lock(mutex);
  scripts.clear();
}

void SetHelpViewer(HelpViewer viewer, void* context) {
  std::lock_guard<std::mutex> lock(mutex);
  helpViewer = viewer;
  helpViewerContext = context;
}

const std::vector<DialogReport>& DialogReports() {
  return dialogReports;
}

const std::vector<HelpRequest>& HelpRequests() {
  return helpRequests;
}

void ClearStandInRecords() {
  std::lock_guard<std::mutex> lock(mutex);
  dialogReports.clear();
  helpRequests.clear();
}

HWND MainWindow() {
  static const HWND main = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "MliMainWindow";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "MliMainWindow", "MLI host", WS_OVERLAPPEDWINDOW, 40, 30,
                                        800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    return window;
  }();
  return main;
}
