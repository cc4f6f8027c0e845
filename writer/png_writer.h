// PNG encoding of RGBA pixels: the one encoder of every picture the tools
// write (swatch sheets, the library page's images, maps embedded in glTF,
// the dialog's screenshot).
#pragma once

#include <cstdint>
#include <vector>

// PNG bytes of a width * height RGBA image, rows top first; empty when the
// image is empty, larger than the encoder takes, or encoding failed.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height);
