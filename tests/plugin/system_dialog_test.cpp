// The options dialog on the real system (Windows builds): shown by the
// plug-in through the system's dialog manager from resource 101, and driven
// from a second thread with window messages, as a user's clicks and keys
// arrive. What the box shows is read back with the system's own calls.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/import_patch.h"
#include "platform/win32/system_user.h"
#include "resources/options_dialog.h"
#include "tests/plugin/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr DWORD kDialogWaitMs = 20000;

// What DialogBoxParamA returned to the plug-in, seen through its import.
using DialogBoxFunction = INT_PTR(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);
DialogBoxFunction realDialogBox = nullptr;
std::vector<INT_PTR> dialogResults;

INT_PTR WINAPI RecordDialogResult(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc,
                                  LPARAM init) {
  const INT_PTR result = realDialogBox(module, name, parent, proc, init);
  dialogResults.push_back(result);
  return result;
}

struct SeenControl {
  int id;
  std::string windowClass;
  std::string text;
  RECT rect;  // in the dialog's client pixels
  LONG style;
};

struct SeenDialog {
  bool shown = false;
  std::string caption;
  HWND owner = nullptr;
  RECT client{};
  bool centredOverOwner = false;
  bool active = false;
  bool focusInDialog = false;
  std::vector<int> checkedIds;
  std::vector<SeenControl> controls;  // in the dialog manager's order
};

std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool CentredOver(HWND window, HWND over) {
  RECT box;
  RECT parent;
  GetWindowRect(window, &box);
  GetWindowRect(over, &parent);
  const LONG dx = (box.left + box.right) - (parent.left + parent.right);
  const LONG dy = (box.top + box.bottom) - (parent.top + parent.bottom);
  return dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
}

SeenDialog Look(HWND dialog, DWORD thread) {
  SeenDialog seen;
  seen.shown = true;
  seen.caption = WindowText(dialog);
  seen.owner = GetWindow(dialog, GW_OWNER);
  GetClientRect(dialog, &seen.client);
  seen.centredOverOwner = seen.owner != nullptr && CentredOver(dialog, seen.owner);
  GUITHREADINFO input{};
  input.cbSize = sizeof input;
  if (GetGUIThreadInfo(thread, &input)) {
    seen.active = input.hwndActive == dialog;
    seen.focusInDialog = input.hwndFocus == dialog || IsChild(dialog, input.hwndFocus);
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    SeenControl control{GetDlgCtrlID(child), "", WindowText(child), {}, 0};
    char windowClass[32] = {};
    GetClassNameA(child, windowClass, sizeof windowClass);
    control.windowClass = windowClass;
    GetWindowRect(child, &control.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.rect), 2);
    control.style = GetWindowLongA(child, GWL_STYLE);
    if (control.windowClass == "Button" && SendMessageA(child, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      seen.checkedIds.push_back(control.id);
    }
    seen.controls.push_back(control);
  }
  return seen;
}

void Press(HWND dialog, int id) {
  SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// A key as the keyboard delivers it: posted to the focus, the dialog.
void Key(HWND dialog, WPARAM key) {
  PostMessageA(dialog, WM_KEYDOWN, key, 1);
  PostMessageA(dialog, WM_KEYUP, key, 0xC0000001);
}

bool WaitUntilGone(HWND dialog) {
  for (int i = 0; i < 2000 && IsWindowVisible(dialog); ++i) Sleep(5);
  return !IsWindowVisible(dialog);
}

class SystemDialogTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    library_ = std::make_unique<chunkwriter::TempFile>(Library({"RED", "BLUE"}));
    // The host's window is the one the user works in, so the dialog it
    // owns can become the active window.
    parent_ = MainWindow();
    SetForegroundWindow(parent_);
    SetActiveWindow(parent_);
    dialogResults.clear();
    const HMODULE plugin = GetModuleHandleA("mli_plugin.dll");
    ASSERT_TRUE(ReplaceModuleImport(plugin, "user32.dll", "DialogBoxParamA",
                                    reinterpret_cast<void*>(RecordDialogResult),
                                    reinterpret_cast<void**>(&realDialogBox)));
  }

  // One import whose dialog the user on a second thread looks at and
  // answers; a box the user leaves open is closed so that no test hangs.
  int32_t ImportAnswering(const std::function<void(HWND)>& user, SeenDialog& seen) {
    const DWORD thread = GetCurrentThreadId();
    std::thread driver([&] {
      const HWND dialog = WaitForThreadDialog(thread, kDialogWaitMs);
      if (dialog == nullptr) return;
      WaitForActiveDialog(dialog, thread, kDialogWaitMs);
      seen = Look(dialog, thread);
      user(dialog);
      if (!WaitUntilGone(dialog)) SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    ImporterPtr importer = NewImporter();
    const int32_t result =
        importer->DoImport(library_->path().c_str(), &host_->Import(), &host_->Core());
    driver.join();
    return result;
  }

  std::unique_ptr<chunkwriter::TempFile> library_;
  HWND parent_ = nullptr;
};

// The window style bits that tell one control kind from another.
LONG KindStyle(ControlKind kind) {
  switch (kind) {
    case ControlKind::DefaultPushButton:
      return BS_DEFPUSHBUTTON;
    case ControlKind::PushButton:
      return BS_PUSHBUTTON;
    case ControlKind::CentredText:
      return SS_CENTER;
    case ControlKind::LeftText:
      return SS_LEFT;
    case ControlKind::GroupBox:
      return BS_GROUPBOX;
    case ControlKind::AutoRadioButton:
      return BS_AUTORADIOBUTTON;
  }
  return -1;
}

TEST_F(SystemDialogTest, DialogManagerLaysOutTheNineControlsOfResource101) {
  RECT expectedClient{0, 0, kOptionsDialog.width, kOptionsDialog.height};
  std::vector<RECT> expectedRects;
  SeenDialog seen;
  EXPECT_EQ(ImportAnswering(
                [&](HWND dialog) {
                  // Dialog units to pixels by the box's own font, as the
                  // dialog manager placed the controls.
                  MapDialogRect(dialog, &expectedClient);
                  for (std::size_t i = 0; i < kOptionsDialog.controlCount; ++i) {
                    const DialogControl& control = kOptionsDialog.controls[i];
                    // Position and size are each converted, as the
                    // dialog manager does, not the corners.
                    RECT rect{control.x, control.y, control.width, control.height};
                    MapDialogRect(dialog, &rect);
                    expectedRects.push_back(
                        {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom});
                  }
                  Press(dialog, kCancelButtonId);
                },
                seen),
            2);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, "MLI Import");
  EXPECT_EQ(seen.client.right, expectedClient.right);
  EXPECT_EQ(seen.client.bottom, expectedClient.bottom);
  ASSERT_EQ(seen.controls.size(), 9u);
  for (std::size_t i = 0; i < seen.controls.size(); ++i) {
    const DialogControl& expected = kOptionsDialog.controls[i];
    const SeenControl& control = seen.controls[i];
    SCOPED_TRACE(expected.text);
    // A control without an id carries -1 in the 16-bit id of the template.
    EXPECT_EQ(control.id, expected.id == kNoControlId ? 0xFFFF : expected.id);
    EXPECT_EQ(control.text, expected.text);
    EXPECT_EQ(control.rect.left, expectedRects[i].left);
    EXPECT_EQ(control.rect.top, expectedRects[i].top);
    EXPECT_EQ(control.rect.right, expectedRects[i].right);
    EXPECT_EQ(control.rect.bottom, expectedRects[i].bottom);
    const bool isButton =
        expected.kind != ControlKind::CentredText && expected.kind != ControlKind::LeftText;
    EXPECT_EQ(control.windowClass, isButton ? "Button" : "Static");
    EXPECT_EQ(control.style & 0xF, KindStyle(expected.kind));
    // The system makes the checked radio button the tab stop of its group.
    const bool radio = expected.kind == ControlKind::AutoRadioButton;
    const bool tabStop =
        radio ? expected.id == kSceneRadioId : (expected.style & kStyleTabStop) != 0;
    EXPECT_EQ((control.style & WS_TABSTOP) != 0, tabStop);
    EXPECT_EQ((control.style & WS_GROUP) != 0, (expected.style & kStyleGroup) != 0);
    EXPECT_NE(control.style & WS_VISIBLE, 0);
  }
  EXPECT_EQ(dialogResults, std::vector<INT_PTR>{0});
}

TEST_F(SystemDialogTest, OpensCentredFocusedAndKeepsTheChoiceImportMade) {
  SeenDialog first;
  EXPECT_EQ(ImportAnswering(
                [](HWND dialog) {
                  Press(dialog, kEditorRadioId);
                  Press(dialog, kImportButtonId);
                },
                first),
            1);
  EXPECT_EQ(first.owner, parent_);  // the window active when the import began
  EXPECT_TRUE(first.centredOverOwner);
  // The plug-in focuses the box; once the box is activated the dialog
  // manager hands the focus to its first tab stop, the default button.
  EXPECT_TRUE(first.active);
  EXPECT_TRUE(first.focusInDialog);
  EXPECT_EQ(first.checkedIds, std::vector<int>{kSceneRadioId});
  EXPECT_EQ(host_->MaterialEditorContents().size(), 2u);

  // Enter presses the default button, Import.
  SeenDialog second;
  EXPECT_EQ(ImportAnswering([](HWND dialog) { Key(dialog, VK_RETURN); }, second), 1);
  EXPECT_EQ(second.checkedIds, std::vector<int>{kEditorRadioId});
  EXPECT_EQ(host_->MaterialEditorContents().size(), 4u);
  EXPECT_TRUE(TopNodes().empty());
  EXPECT_EQ(dialogResults, (std::vector<INT_PTR>{1, 1}));
}

TEST_F(SystemDialogTest, CancelEscAndTheCloseBoxKeepTheEarlierChoice) {
  SeenDialog seen;
  ASSERT_EQ(ImportAnswering(
                [](HWND dialog) {
                  Press(dialog, kEditorRadioId);
                  Press(dialog, kImportButtonId);
                },
                seen),
            1);
  const std::size_t materials = host_->Materials().size();
  const std::function<void(HWND)> answers[] = {
      [](HWND dialog) {
        Press(dialog, kSceneRadioId);
        Press(dialog, kCancelButtonId);
      },
      [](HWND dialog) {
        Press(dialog, kSceneRadioId);
        Key(dialog, VK_ESCAPE);
      },
      [](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  for (const auto& answer : answers) {
    EXPECT_EQ(ImportAnswering(answer, seen), 2);
    EXPECT_EQ(seen.checkedIds, std::vector<int>{kEditorRadioId});
  }
  EXPECT_EQ(host_->Materials().size(), materials);  // nothing read after a cancel
  EXPECT_EQ(dialogResults, (std::vector<INT_PTR>{1, 0, 0, 0}));
}

TEST_F(SystemDialogTest, HelpAsksForTheFoundFileAndTheDialogStaysOpen) {
  chunkwriter::TempFile help(chunkwriter::Raw("help"), "mtlimp.hlp");
  host_->HelpDirectories() = {help.dir()};
  ClearStandInRecords();
  HWND shown = nullptr;
  bool openAfterHelp = false;
  SeenDialog seen;
  EXPECT_EQ(ImportAnswering(
                [&](HWND dialog) {
                  shown = dialog;
                  InterceptHelpOf(dialog);  // the seam: no viewer opens
                  Press(dialog, kHelpButtonId);
                  openAfterHelp = IsWindowVisible(dialog) != FALSE;
                  Press(dialog, kImportButtonId);
                },
                seen),
            1);
  EXPECT_TRUE(openAfterHelp);
  ASSERT_EQ(HelpRequests().size(), 1u);
  const HelpRequest& request = HelpRequests()[0];
  EXPECT_EQ(std::filesystem::path(request.file), std::filesystem::path(help.path()));
  EXPECT_EQ(request.owner, shown);
  EXPECT_EQ(request.ownerDialogId, kOptionsDialogId);
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTENTS));
  EXPECT_EQ(request.data, 0u);
}

}  // namespace
}  // namespace plugintest
