// Texts from files carry no encoding of their own: valid UTF-8 is kept and
// anything else is taken byte by byte as Latin-1. No byte is lost and every
// report the host or the tool writes stays valid JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
// The length of the UTF-8 sequence that starts at text[i], or 0 when none does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);
std::string TextToUtf8(std::string_view text);
// The inverse of TextToUtf8 for valid UTF-8: the bytes whose text it is.
// A text of characters up to U+00FF whose Latin-1 bytes are not UTF-8 was
// read as Latin-1 and goes back to those bytes; any other text is kept.
std::string TextFromUtf8(std::string_view utf8);
