// The progress line: when it shows, how often it is redrawn, and its wiping.
#include "tools/mli/progress_line.h"

#include <cstdio>

#include "tools/mli/json_values.h"
#include "tools/mli/process.h"

namespace {

constexpr auto kAfter = std::chrono::seconds(1);
// A few redraws a second are enough to read, and cost the terminal little.
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::size_t files, std::size_t many, bool enabled)
    : label_("mli: "),
      between_("/"),
      after_(" files"),
      total_(files),
      enabled_(enabled && IsTerminal(stderr)),
      atOnce_(files > many),
      start_(std::chrono::steady_clock::now()) {}

ProgressLine::ProgressLine(std::string_view file, std::size_t total, std::string_view what,
                           bool enabled)
    : label_("mli: " + PrintableText(file) + ": "),
      between_(" of "),
      after_(" " + std::string(what)),
      total_(total),
      enabled_(enabled && IsTerminal(stderr)),
      atOnce_(false),
      start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Show(std::size_t done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!atOnce_ && now - start_ < kAfter) return;
  // The last count is always drawn, so that the line never stops short.
  if (shown_ && done < total_ && now - drawn_ < kRedrawEvery) return;
  drawn_ = now;
  // Its counts only grow: a carriage return is all a redraw needs.
  std::fprintf(stderr, "\r%s%zu%s%zu%s", label_.c_str(), done, between_.c_str(), total_,
               after_.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}
