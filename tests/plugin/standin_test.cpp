// The system stand-in where the plug-in relies on the system's behaviour:
// path search answers and the modal dialog's ending.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/dialog_script.h"
#include "platform/win32/standin.h"
#include "tests/support/chunk_writer.h"

namespace {

TEST(StandInSearchPath, AnswersLengthNeededSizeOrNothing) {
  chunkwriter::TempFile file(chunkwriter::Bytes{1}, "found.txt");
  const std::string full = std::filesystem::path(file.path()).lexically_normal().string();
  char buffer[512];
  char* filePart = nullptr;
  const DWORD length =
      SearchPathA(file.dir().c_str(), "found.txt", nullptr, sizeof buffer, buffer, &filePart);
  EXPECT_EQ(length, full.size());
  EXPECT_EQ(std::string(buffer), full);
  EXPECT_STREQ(filePart, "found.txt");
  // A buffer that is too short gets the size that would fit, NUL included.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SearchPathA(file.dir().c_str(), "found.txt", nullptr, 4, buffer, nullptr),
            full.size() + 1);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(SearchPathA(file.dir().c_str(), "missing.txt", nullptr, sizeof buffer, buffer, nullptr),
            0u);
  // A default extension is added to a name without one.
  EXPECT_EQ(SearchPathA(file.dir().c_str(), "found", ".txt", sizeof buffer, buffer, nullptr),
            full.size());
}

TEST(StandInSearchPath, GivenDirectoryIsTheOnlyOneSearched) {
  chunkwriter::TempFile here(chunkwriter::Bytes{1}, "only.txt");
  chunkwriter::TempFile elsewhere(chunkwriter::Bytes{1}, "other.txt");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(here.dir());
  char buffer[512];
  EXPECT_EQ(
      SearchPathA(elsewhere.dir().c_str(), "only.txt", nullptr, sizeof buffer, buffer, nullptr),
      0u);
  EXPECT_GT(SearchPathA(nullptr, "only.txt", nullptr, sizeof buffer, buffer, nullptr), 0u);
  std::filesystem::current_path(saved);
}

constexpr DialogControl kTestControls[] = {
    {ControlKind::DefaultPushButton, 10, "OK", 8, 16, 12, 8, kStyleVisible | kStyleTabStop},
};
constexpr DialogTemplate kTestDialog = {
    7, "Test", 0, 0, 50, 50, "Font", 8, kDialogPopup, kTestControls, 1};
constexpr const DialogTemplate* kTestDialogs[] = {&kTestDialog};
constexpr ModuleResources kTestResources = {kTestDialogs, 1};

HWND lastDialog = nullptr;
std::vector<WPARAM> commands;

// Handles nothing, so a close reaches it as Cancel, which it ignores.
INT_PTR CALLBACK StubbornProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  lastDialog = dialog;
  if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
  return FALSE;
}

TEST(StandInDialog, BoxNobodyEndsIsClosedAndReportedAsAbandoned) {
  HINSTANCE module = RegisterModuleResources(&kTestResources);
  ClearStandInRecords();
  commands.clear();
  QueueDialogScript({{DialogAction::Click, 10}});
  EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(7), MainWindow(), StubbornProc, 0), -1);
  EXPECT_EQ(commands, (std::vector<WPARAM>{10, IDCANCEL}));
  ASSERT_EQ(DialogReports().size(), 1u);
  EXPECT_FALSE(DialogReports()[0].endedByDialog);
  // The handle is gone with the box.
  EXPECT_EQ(EndDialog(lastDialog, 1), FALSE);
  EXPECT_EQ(CheckRadioButton(lastDialog, 1, 2, 1), FALSE);
  EXPECT_EQ(GetActiveWindow(), MainWindow());
  UnregisterModuleResources(module);
}

// What a dialog user sees: the controls stay in place when the box is moved,
// and Esc sends Cancel although the box has no Cancel button.
TEST(StandInDialog, ViewFollowsAMovedBoxAndEscSendsCancel) {
  HINSTANCE module = RegisterModuleResources(&kTestResources);
  commands.clear();
  static DialogView seen;
  SetDialogUser(
      [](HWND dialog, void*) {
        MoveWindow(dialog, 300, 200, 75, 81, FALSE);
        SetFocus(GetDlgItem(dialog, 10));
        ViewDialog(dialog, seen);
        CancelDialogBox(dialog);
      },
      nullptr);
  DialogBoxParamA(module, MAKEINTRESOURCEA(7), MainWindow(), StubbornProc, 0);
  EXPECT_EQ(seen.caption, "Test");
  EXPECT_EQ(seen.width, 75);
  ASSERT_EQ(seen.controls.size(), 1u);
  const DialogControlView& ok = seen.controls[0];
  const LONG base = GetDialogBaseUnits();
  // 8 by 16 dialog units from the box's corner, 12 by 8 in size.
  EXPECT_EQ(ok.rect.left, 8 * LOWORD(base) / 4);
  EXPECT_EQ(ok.rect.top, 16 * HIWORD(base) / 8);
  EXPECT_EQ(ok.rect.right, (8 + 12) * LOWORD(base) / 4);
  EXPECT_TRUE(ok.focused);
  EXPECT_EQ(ok.text, "OK");
  EXPECT_EQ(commands.front(), static_cast<WPARAM>(IDCANCEL));
  EXPECT_FALSE(ViewDialog(lastDialog, seen));  // gone with the box
  SetDialogUser(nullptr, nullptr);
  UnregisterModuleResources(module);
}

TEST(StandInDialog, UnknownTemplateOrModuleFails) {
  HINSTANCE module = RegisterModuleResources(&kTestResources);
  EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(8), MainWindow(), StubbornProc, 0), -1);
  UnregisterModuleResources(module);
  EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(7), MainWindow(), StubbornProc, 0), -1);
}

}  // namespace
