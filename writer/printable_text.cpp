/*
 * Returns plain ASCII as a straight copy and sends anything else through the unquoted escaping.
 */
#include "writer/printable_text.h"

std::string PrintableText(std::string_view text) {
  if (printable::IsPlainAscii(text)) return std::string(text);
  std::string out;
  printable::PutPrintable(out, text, false);
  return out;
}
