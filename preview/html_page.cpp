// Writes the library page as text. Host texts are made UTF-8 as in every
// report, and every text is escaped.
#include "preview/html_page.h"

#include <algorithm>

#include "preview/value_labels.h"
#include "writer/printable_text.h"
#include "writer/text_utf8.h"

namespace {

// Controls from a file's names are shown as escapes, as on a terminal (line
// ends kept), then the page's own special characters as references.
std::string Escaped(const std::string& text) {
  std::string shown;
  // Splits at line ends so that each piece passes through PrintableText without its '\n', which is
  // put back between pieces. For "a\nb" the pieces are "a" (begin 0, end 1) and "b" (begin 2, end
  // 3), then begin is 4 and the loop stops. The <= lets a text that ends in '\n' keep it, through
  // one last empty piece.
  for (std::size_t begin = 0; begin <= text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    if (begin != 0) shown += '\n';
    shown += PrintableText(std::string_view(text).substr(begin, end - begin));
    begin = end + 1;
  }
  // One pass over the characters, so the '&' of a reference just added is not escaped again. The
  // quote is replaced too because the result is also used inside double-quoted attributes, such as
  // the alt text of a swatch.
  std::string out;
  for (const char c : shown) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Goes into the page unescaped. The values table stays hidden until its swatch has the focus, the
// pointer or the address fragment, so a fragment of #material-7 opens that panel.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; background: #f6f6f6; color: #111; }
ul.swatches { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 12px; }
li.swatch { position: relative; background: #fff; border: 1px solid #ccc; padding: 6px; }
li.swatch:focus { outline: 3px solid #0a58ca; }
li.swatch img { display: block; }
p.label { margin: 4px 0 0; font-size: 0.9em; }
p.warning { margin: 2px 0 0; font-size: 0.8em; color: #a00; }
section { margin-bottom: 2em; }
table.values { display: none; position: fixed; z-index: 1; right: 1em; top: 1em;
  max-width: calc(100vw - 2em); max-height: calc(100vh - 2em); overflow: auto;
  background: #fff; border: 1px solid #888; font-size: 0.8em; border-collapse: collapse; }
table.values th, table.values td { text-align: left; padding: 1px 6px; white-space: nowrap; }
li.swatch:focus table.values, li.swatch:hover table.values, li.swatch:target table.values {
  display: block; }
)";

}  // namespace

std::string SwatchImageName(std::size_t i) {
  std::string number = std::to_string(i);
  // Pads to four digits: 7 gives swatch-0007.png, while 12345 keeps all its digits. Without the
  // size test the unsigned subtraction would wrap for longer numbers.
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return "swatch-" + number + ".png";
}

// Leaves body and main open for the sections; PageEnd closes them.
std::string PageStart(const std::string& title) {
  const std::string heading = Escaped(TextToUtf8(title));
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html +=
      "<title>" + heading + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<main>\n";
  html += "<h1>" + heading +
          "</h1>\n<p>The materials as the host received them. Tab moves from swatch to swatch "
          "and shows its values.</p>\n";
  return html;
}

// The count is printed ahead of the swatches, so the caller must know it before the first one is
// written. The list is left open for SectionEnd to close.
std::string SectionStart(std::size_t section, const std::string& heading, std::size_t materials,
                         const std::string& problem) {
  // Ties the section to its heading, so section numbers must differ within a page.
  const std::string id = "library-" + std::to_string(section);
  std::string html = "<section aria-labelledby=\"" + id + "\">\n<h2 id=\"" + id + "\">" +
                     Escaped(TextToUtf8(heading)) + "</h2>\n";
  if (!problem.empty()) html += "<p class=\"warning\">" + Escaped(TextToUtf8(problem)) + "</p>\n";
  html +=
      "<p>" + std::to_string(materials) + (materials == 1 ? " material" : " materials") + "</p>\n";
  return html + "<ul class=\"swatches\">\n";
}

std::string SwatchHtml(std::size_t i, const SwatchMaterial& m, int size) {
  std::string html;
  const std::string id = std::to_string(i);
  const std::string name = Escaped(TextToUtf8(m.name));
  html += "<li class=\"swatch\" id=\"material-" + id +
          "\" tabindex=\"0\" aria-describedby=\"values-" + id + "\">\n";
  html += "<img src=\"" + SwatchImageName(i) + "\" width=\"" + std::to_string(size) +
          "\" height=\"" + std::to_string(size) + "\" alt=\"Swatch of material " +
          std::to_string(m.index) + ", " + name + "\">\n";
  html += "<p class=\"label\"><span class=\"index\">#" + std::to_string(m.index) +
          "</span> <span class=\"name\">" + name + "</span></p>\n";
  for (const WarningText& warning : m.warnings) {
    html += "<p class=\"warning\">" + Escaped(TextToUtf8(warning.text)) + "</p>\n";
  }
  // This id must match the aria-describedby of the list item above.
  html += "<table class=\"values\" id=\"values-" + id + "\">\n<caption>" + name +
          "</caption>\n<tbody>\n";
  for (const auto& [key, value] : ReadableValues(m.hostValues)) {
    html += "<tr><th scope=\"row\">" + Escaped(key) + "</th><td>" + Escaped(value) + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n</li>\n";
  return html;
}

std::string SectionEnd() {
  return "</ul>\n</section>\n";
}

std::string PageEnd() {
  return "</main>\n</body>\n</html>\n";
}

std::string LibraryPageHtml(const std::string& title, const std::vector<SwatchMaterial>& materials,
                            int swatchSize) {
  // With a single library the title serves as both page and section heading, and the section
  // number is 0.
  std::string html = PageStart(title) + SectionStart(0, title, materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i)
    html += SwatchHtml(i, materials[i], swatchSize);
  return html + SectionEnd() + PageEnd();
}
