// Names of the chunk tags the tool knows, for dumps and error messages:
// `0xAFFF MATERIAL_ENTRY`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/output_buffer.h"

// The name of a known tag, or null.
const char* TagName(uint32_t tag);
// The same, empty for a tag without a name.
std::string_view TagNameView(uint32_t tag);
// "0xAFFF MATERIAL_ENTRY", or "0x1234" for a tag without a name.
std::string TagWithName(uint32_t tag);
// The tag of a name, compared without regard to ASCII case.
std::optional<uint32_t> TagNamed(std::string_view name);
// Every name of the table, in the order of the tags.
std::vector<std::string_view> TagNames();
// The same text, written to `out` (a dump writes one a chunk).
void WriteTagWithName(OutputBuffer& out, uint32_t tag);
