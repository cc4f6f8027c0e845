// Names of the chunk tags the tool knows, for dumps and error messages:
// `0xAFFF MATERIAL_ENTRY`.
#pragma once

#include <cstdint>
#include <string>

// The name of a known tag, or null.
const char* TagName(uint32_t tag);
// "0xAFFF MATERIAL_ENTRY", or "0x1234" for a tag without a name.
std::string TagWithName(uint32_t tag);
