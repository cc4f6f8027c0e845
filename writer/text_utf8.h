// Texts from files carry no encoding of their own: valid UTF-8 is kept and
// anything else is taken byte by byte as Latin-1. No byte is lost and every
// report the host or the tool writes stays valid JSON.
#pragma once

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);
std::string TextToUtf8(std::string_view text);
