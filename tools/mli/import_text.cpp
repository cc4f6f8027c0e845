// Readable import reports, written from the same JSON object that --json
// prints, so the two forms cannot tell different stories.
#include "tools/mli/import_text.h"

#include <string>

#include "writer/output_buffer.h"

namespace {

constexpr int kIndentStep = 2;

// Six significant digits, as every text output of the tool.
std::string Point(const Json& point) {
  std::string out = "(";
  for (std::size_t i = 0; i < point.size(); ++i) {
    if (i > 0) out += ", ";
    char text[kNumberTextSize];
    out.append(text, FormatReadable(text, point[i].is_number() ? point[i].get<double>() : 0.0));
  }
  return out + ")";
}

std::string Quoted(const Json& text) {
  return text.is_string() ? QuotedText(text.get<std::string>()) : "(no name)";
}

void PrintObject(std::ostream& out, const Json& object, const std::string& margin) {
  if (object.is_null()) {
    out << margin << "object: none\n";
    return;
  }
  const std::string kind = object.value("kind", std::string("unknown"));
  if (kind == "dummy" && object.contains("box")) {
    out << margin << "dummy, box " << Point(object["box"]["min"]) << " to "
        << Point(object["box"]["max"]) << '\n';
  } else if (kind == "mesh") {
    const std::size_t faces = object["faces"].size();
    out << margin << "mesh, " << object["vertices"].size() << " vertices, " << faces
        << (faces == 1 ? " face:" : " faces:");
    for (const Json& vertex : object["vertices"]) out << ' ' << Point(vertex);
    out << '\n';
  } else {
    out << margin << kind << '\n';
  }
}

std::string MaterialName(const Json& report, const Json& index) {
  if (!index.is_number_integer()) return "none";
  const Json& material = report["materials"][index.get<std::size_t>()];
  std::string name = "#";
  name += CompactJson(index);
  name += ' ';
  name += Quoted(material.value("name", Json()));
  return name;
}

// Nodes nest as deep as the scene does; the scene an import builds is two
// levels deep, so the recursion stays shallow.
void PrintNode(std::ostream& out, const Json& report, const Json& node, int depth) {
  const std::string margin(static_cast<std::size_t>(depth * kIndentStep), ' ');
  out << margin << "node " << Quoted(node["name"]) << '\n';
  const std::string inner = margin + std::string(kIndentStep, ' ');
  if (node.contains("object")) PrintObject(out, node["object"], inner);
  if (node.contains("material")) {
    out << inner << "material " << MaterialName(report, node["material"]) << '\n';
  }
  for (const Json& child : node["children"]) PrintNode(out, report, child, depth + 1);
}

}  // namespace

void PrintImportText(std::ostream& out, const Json& report) {
  const std::string file = PrintableText(report["file"].get<std::string>());
  if (report["result"] != 1) {
    out << file << ": import cancelled\n";
    return;
  }
  if (report["destination"] == "scene") {
    out << file << ": imported into the scene\n";
    for (const Json& node : report["scene"]) PrintNode(out, report, node, 0);
    return;
  }
  const Json& editor = report["materialEditor"];
  out << file << ": " << editor.size() << (editor.size() == 1 ? " material" : " materials")
      << " handed to the material editor\n";
  for (const Json& index : editor) out << "  material " << MaterialName(report, index) << '\n';
}
