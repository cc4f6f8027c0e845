// The scan of a fixed text field: its text ends at the first NUL or at the
// field's end, and it is plain when every byte of the text is printable
// ASCII other than `"` and `\`, whatever lies after the NUL. The cases put the terminator and the
// odd byte at every place of fields of the sizes the records have.
#include "tools/mli/json_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

FieldScan Reference(const char* field, std::size_t size) {
  std::size_t length = 0;
  bool plain = true;
  for (; length < size && field[length] != '\0'; ++length) {
    const auto byte = static_cast<unsigned char>(field[length]);
    plain &= byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
  }
  return {std::string_view(field, length), plain};
}

template <std::size_t size>
void ExpectScansAgree() {
  for (std::size_t end = 0; end <= size; ++end) {
    for (const char odd : {'A', '\x1F', '\x7F', '\x80', '\xFF', ' ', '~', '"', '\\'}) {
      for (std::size_t at = 0; at < size; ++at) {
        char field[size];
        std::memset(field, 'x', sizeof field);
        field[at] = odd;
        if (end < size) field[end] = '\0';
        const FieldScan scan = ScanFieldText(field);
        const FieldScan expected = Reference(field, size);
        ASSERT_EQ(scan.text.data(), field);
        ASSERT_EQ(scan.text.size(), expected.text.size()) << size << " " << end << " " << at;
        ASSERT_EQ(scan.plain, expected.plain) << size << " " << end << " " << at << " " << int(odd);
      }
    }
  }
}

TEST(FieldText, TheScanEndsAtTheTerminatorAndJudgesOnlyTheText) {
  ExpectScansAgree<kMaterialNameSize>();
  ExpectScansAgree<kMapFileNameSize>();
}

}  // namespace
