// Label text through stb_truetype. Glyphs are rasterised one at a time into
// a coverage bitmap and blended into the image.
#include "preview/label_font.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "writer/text_utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

// One line of text is measured and drawn by the same steps: CodePoints decodes it, and Advance
// moves the pen by whole pixels. Because TextWidth and DrawText share both, the width that decides
// whether a text is cut is the width it takes up when drawn. All of them read one font, parsed on
// first use and constant afterwards.
extern const uint8_t kLabelFontData[];
extern const std::size_t kLabelFontDataSize;

namespace {

constexpr int kEllipsis = 0x2026;

const stbtt_fontinfo& Font() {
  // A local static is initialised once even when several threads arrive together. The font info
  // points into kLabelFontData instead of copying it.
  static const stbtt_fontinfo font = [] {
    stbtt_fontinfo info{};
    stbtt_InitFont(&info, kLabelFontData, stbtt_GetFontOffsetForIndex(kLabelFontData, 0));
    return info;
  }();
  return font;
}

// The text's code points, read the way every report reads file texts
// (UTF-8 when valid, else Latin-1); control characters show as '?'.
std::vector<int> CodePoints(std::string_view text) {
  const std::string utf8 = TextToUtf8(text);
  std::vector<int> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 0x1F, so
    // 3 shifted by 6 and joined with 0x29 gives 0xE9.
    int cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back((cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) ? '?' : cp);
    i += length;
  }
  return out;
}

int Advance(int codePoint, float scale) {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&Font(), codePoint, &advance, &bearing);
  return static_cast<int>(std::lround(static_cast<float>(advance) * scale));
}

void DrawGlyph(Image& image, int codePoint, int x, int baseline, float scale, Rgba color,
               int clipRight) {
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap =
      stbtt_GetCodepointBitmap(&Font(), scale, scale, codePoint, &w, &h, &xoff, &yoff);
  // A glyph without an outline, such as a space, has no bitmap; the caller still advances the pen.
  if (bitmap == nullptr) return;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int px = x + xoff + col, py = baseline + yoff + row;
      // Negative positions must go before the casts to unsigned. BlendPixel drops those past the
      // image's right and bottom edges.
      if (px < 0 || py < 0 || px >= clipRight) continue;
      BlendPixel(image, static_cast<uint32_t>(px), static_cast<uint32_t>(py), color,
                 bitmap[row * w + col] / 255.0f);
    }
  }
  stbtt_FreeBitmap(bitmap, nullptr);
}

}  // namespace

int TextWidth(std::string_view text, float pixelHeight) {
  const float scale = stbtt_ScaleForPixelHeight(&Font(), pixelHeight);
  int width = 0;
  for (const int cp : CodePoints(text)) width += Advance(cp, scale);
  return width;
}

void DrawText(Image& image, int left, int top, int maxWidth, std::string_view text,
              const TextStyle& style) {
  const float scale = stbtt_ScaleForPixelHeight(&Font(), style.pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&Font(), &ascent, &descent, &gap);
  const int baseline = top + static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
  const bool cut = TextWidth(text, style.pixelHeight) > maxWidth;
  // Room for the ellipsis is set aside first: with maxWidth 100 and an ellipsis 10 wide, the text
  // stops by left + 90. If the ellipsis alone is wider than maxWidth, room is negative, no letter
  // is drawn and the ellipsis is clipped.
  const int room = cut ? maxWidth - Advance(kEllipsis, scale) : maxWidth;
  int x = left;
  for (const int cp : CodePoints(text)) {
    if (cut && x + Advance(cp, scale) > left + room) break;
    DrawGlyph(image, cp, x, baseline, scale, style.color, left + maxWidth);
    x += Advance(cp, scale);
  }
  if (cut) DrawGlyph(image, kEllipsis, x, baseline, scale, style.color, left + maxWidth);
}
