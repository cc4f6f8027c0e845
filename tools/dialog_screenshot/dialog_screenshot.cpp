// dialog_screenshot OUT.png: shows the plug-in's options dialog as an
// import does, over a host window, and writes the dialog as the screen shows
// it, frame included, then presses Cancel. Windows only; under Wine it needs
// the virtual desktop, where the frames are drawn by the system itself.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "platform/win32/system_user.h"
#include "resources/options_dialog.h"
#include "writer/png_writer.h"

namespace {

constexpr DWORD kDialogWaitMs = 20000;
// Time for the box to paint after it became active.
constexpr DWORD kPaintMs = 500;

std::filesystem::path BesideProgram(const char* name) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path() / name;
}

// The screen's pixels under the window, as RGBA rows top first.
std::vector<uint8_t> CaptureWindow(HWND window, uint32_t& width, uint32_t& height) {
  RECT box;
  GetWindowRect(window, &box);
  width = static_cast<uint32_t>(box.right - box.left);
  height = static_cast<uint32_t>(box.bottom - box.top);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint8_t> rgba;
  if (bitmap != nullptr) {
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, static_cast<int>(width), static_cast<int>(height), screen, box.left,
           box.top, SRCCOPY);
    SelectObject(memory, old);
    const auto* bgra = static_cast<const uint8_t*>(bits);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = bgra[i + 2];
      rgba[i + 1] = bgra[i + 1];
      rgba[i + 2] = bgra[i];
      rgba[i + 3] = 255;
    }
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return rgba;
}

bool WritePicture(HWND dialog, const std::string& out) {
  uint32_t width = 0;
  uint32_t height = 0;
  const std::vector<uint8_t> rgba = CaptureWindow(dialog, width, height);
  const std::vector<uint8_t> png = rgba.empty() ? rgba : EncodePng(rgba.data(), width, height);
  if (png.empty()) return false;
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialog_screenshot OUT.png\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<PluginModule> module =
      PluginModule::Load(BesideProgram(MLI_PLUGIN_FILE_NAME).string(), error);
  if (module == nullptr) {
    std::fprintf(stderr, "dialog_screenshot: %s\n", error.c_str());
    return 1;
  }
  Host host;
  MainWindow();  // the host window the dialog is centred over
  const DWORD thread = GetCurrentThreadId();
  bool written = false;
  std::thread photographer([&] {
    const HWND dialog = WaitForThreadDialog(thread, kDialogWaitMs);
    if (dialog == nullptr) return;
    WaitForActiveDialog(dialog, thread, kDialogWaitMs);
    Sleep(kPaintMs);
    written = WritePicture(dialog, argv[1]);
    SendMessageA(GetDlgItem(dialog, kCancelButtonId), BM_CLICK, 0, 0);
  });
  // Cancelled, so the file is never read.
  RunImportWithModule(host, *module, "picture.mli");
  photographer.join();
  if (!written) std::fprintf(stderr, "dialog_screenshot: no picture written to %s\n", argv[1]);
  return written ? 0 : 1;
}
