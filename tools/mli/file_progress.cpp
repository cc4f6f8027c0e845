// The progress line within a file.
#include "tools/mli/file_progress.h"

#include <cstdio>

#include "tools/mli/json_values.h"
#include "tools/mli/process.h"

namespace {

// Show stays silent until kAfter has passed since construction, then redraws one stderr line at
// most once per kRedrawEvery; the destructor erases it if it was drawn.
constexpr auto kAfter = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

FileProgress::FileProgress(std::string_view file, std::size_t total, std::string_view what,
                           bool enabled)
    : file_(PrintableText(file)),
      what_(what),
      total_(total),
      enabled_(enabled && IsTerminal(stderr)),
      start_(std::chrono::steady_clock::now()) {}

FileProgress::~FileProgress() {
  if (shown_) std::fputs("\r\033[K", stderr);
}

void FileProgress::Show(std::size_t done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // drawn_ means nothing before the first draw, hence the shown_ test. Calls at 0.9, 1.0, 1.05 and
  // 1.12 s draw at 1.0 and 1.12.
  if (now - start_ < kAfter || (shown_ && now - drawn_ < kRedrawEvery)) return;
  drawn_ = now;
  std::fprintf(stderr, "\r\033[Kmli: %s: %zu of %zu %s", file_.c_str(), done, total_,
               what_.c_str());
  std::fflush(stderr);
  shown_ = true;
}
