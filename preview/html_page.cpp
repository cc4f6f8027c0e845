// Writes the library page as text. Host texts are made UTF-8 as in every
// report, and every text is escaped.
#include "preview/html_page.h"

#include "writer/text_utf8.h"

namespace {

// Builds the page by appending to a single string, so the pieces must be added in document order:
// LibraryPageHtml writes the head and heading, AppendSwatch one list item per material, then the
// closing tags follow. Names, warnings and the title pass through TextToUtf8 before Escaped, which
// works byte by byte and changes ASCII characters alone, leaving multi-byte sequences whole.
// Apostrophes pass unchanged, so attributes holding such text must stay in double quotes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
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

// A values table stays hidden until its swatch is focused, hovered or named by the address
// fragment: #material-3 shows the table of the fourth swatch.
constexpr const char* kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; background: #f6f6f6; color: #111; }
ul.swatches { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 12px; }
li.swatch { position: relative; background: #fff; border: 1px solid #ccc; padding: 6px; }
li.swatch:focus { outline: 3px solid #0a58ca; }
li.swatch img { display: block; }
p.label { margin: 4px 0 0; font-size: 0.9em; }
p.warning { margin: 2px 0 0; font-size: 0.8em; color: #a00; }
table.values { display: none; position: absolute; z-index: 1; left: 0; top: 100%;
  background: #fff; border: 1px solid #888; font-size: 0.8em; border-collapse: collapse; }
table.values th, table.values td { text-align: left; padding: 1px 6px; white-space: nowrap; }
li.swatch:focus table.values, li.swatch:hover table.values, li.swatch:target table.values {
  display: table; }
)";

// The position i keys the element ids and the image name, which keeps them unique within the page
// even if two materials share m.index, the number shown to the reader.
void AppendSwatch(std::string& html, std::size_t i, const SwatchMaterial& m, int size) {
  const std::string id = std::to_string(i);
  const std::string name = Escaped(TextToUtf8(m.name));
  html += "<li class=\"swatch\" id=\"material-" + id +
          "\" tabindex=\"0\" aria-describedby=\"values-" + id + "\">\n";
  html += "<img src=\"" + SwatchImageName(i) + "\" width=\"" + std::to_string(size) +
          "\" height=\"" + std::to_string(size) + "\" alt=\"Swatch of material " +
          std::to_string(m.index) + ", " + name + "\">\n";
  html += "<p class=\"label\"><span class=\"index\">#" + std::to_string(m.index) +
          "</span> <span class=\"name\">" + name + "</span></p>\n";
  for (const std::string& warning : m.warnings) {
    html += "<p class=\"warning\">" + Escaped(TextToUtf8(warning)) + "</p>\n";
  }
  html += "<table class=\"values\" id=\"values-" + id + "\">\n<caption>" + name +
          "</caption>\n<tbody>\n";
  // Keys and values are escaped but not converted, so they need to be UTF-8 already to match the
  // charset the page declares.
  for (const auto& [key, value] : m.hostValues) {
    html += "<tr><th scope=\"row\">" + Escaped(key) + "</th><td>" + Escaped(value) + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n</li>\n";
}

}  // namespace

std::string SwatchImageName(std::size_t i) {
  std::string number = std::to_string(i);
  // Pads to four digits: 7 gives swatch-0007.png, while 12345 stays whole. Without the test the
  // unsigned subtraction would wrap for five digits or more.
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return "swatch-" + number + ".png";
}

std::string LibraryPageHtml(const std::string& title, const std::vector<SwatchMaterial>& materials,
                            int swatchSize) {
  const std::string heading = Escaped(TextToUtf8(title));
  const std::string count = std::to_string(materials.size());
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + heading + ": " + count + " materials</title>\n<style>" + kStyle +
          "</style>\n</head>\n<body>\n<main>\n";
  html += "<h1>" + heading + "</h1>\n<p>" + count +
          " materials as the host received them. Tab moves from swatch to swatch and shows "
          "its values.</p>\n";
  html += "<ul class=\"swatches\">\n";
  for (std::size_t i = 0; i < materials.size(); ++i)
    AppendSwatch(html, i, materials[i], swatchSize);
  html += "</ul>\n</main>\n</body>\n</html>\n";
  return html;
}
