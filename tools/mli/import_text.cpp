// Readable import reports, written straight from the host's scene and
// materials. Every value reads as it does in the --json document (texts as
// UTF-8, floats through their shortest text), so the two forms cannot tell
// different stories.
#include "tools/mli/import_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "host/host.h"
#include "host/materials.h"
#include "host/scene.h"
#include "tools/mli/json_values.h"

namespace {

constexpr int kIndentStep = 2;

// Six significant digits of the float's shortest text, as the document's
// readers see it; a value without a JSON number reads as 0.
void WriteCoordinate(OutputBuffer& out, float value) {
  double read = 0.0;
  if (std::isfinite(value)) {
    char shortest[kNumberTextSize];
    std::from_chars(shortest, FormatShortestFloat(shortest, value), read);
  }
  char text[kNumberTextSize];
  out.Write(std::string_view(text, static_cast<std::size_t>(FormatReadable(text, read) - text)));
}

void WritePoint(OutputBuffer& out, const HostPoint3& point) {
  out.Put('(');
  WriteCoordinate(out, point.x);
  out.Write(", ");
  WriteCoordinate(out, point.y);
  out.Write(", ");
  WriteCoordinate(out, point.z);
  out.Put(')');
}

void WriteMesh(OutputBuffer& out, const Mesh& mesh) {
  const int32_t vertices = mesh.verts != nullptr && mesh.numVerts > 0 ? mesh.numVerts : 0;
  const int32_t faces = mesh.faces != nullptr && mesh.numFaces > 0 ? mesh.numFaces : 0;
  out.Write("mesh, ");
  out.WriteInt(vertices);
  out.Write(" vertices, ");
  out.WriteInt(faces);
  out.Write(faces == 1 ? " face:" : " faces:");
  for (int32_t i = 0; i < vertices; ++i) {
    out.Put(' ');
    WritePoint(out, mesh.verts[i]);
  }
}

void WriteObject(OutputBuffer& out, const Object* object, std::string_view margin) {
  out.Write(margin);
  if (object == nullptr) {
    out.Write("object: none\n");
    return;
  }
  if (const DummyObject* dummy = AsDummy(object)) {
    out.Write("dummy");
    if (dummy->BoxWasSet()) {
      out.Write(", box ");
      WritePoint(out, dummy->GetBox().pmin);
      out.Write(" to ");
      WritePoint(out, dummy->GetBox().pmax);
    }
  } else if (const TriObject* tri = AsTriObject(object)) {
    WriteMesh(out, tri->mesh);
  } else {
    out.Write("unknown");
  }
  out.Put('\n');
}

// "#3 \"Brass\"", or "none" for a material that is not one of the host's.
void WriteMaterialName(OutputBuffer& out, const Host& host, const Mtl* material) {
  const int32_t index = material != nullptr ? host.MaterialIndex(material) : -1;
  if (index < 0) return out.Write("none");
  out.Put('#');
  out.WriteInt(index);
  out.Put(' ');
  const HostStdMat* found = host.FindMaterial(material);
  if (found == nullptr || !found->NameWasSet()) return out.Write("(no name)");
  out.Write(QuotedText(TextToUtf8(found->GetName().data())));
}

// Nodes nest as deep as the scene does; the scene an import builds is two
// levels deep, so the recursion stays shallow.
void WriteNode(OutputBuffer& out, const Host& host, const HostSceneNode& node, int depth) {
  const std::string margin(static_cast<std::size_t>(depth * kIndentStep), ' ');
  out.Write(margin);
  out.Write("node ");
  out.Write(node.Name() ? QuotedText(TextToUtf8(*node.Name())) : "(no name)");
  out.Put('\n');
  const std::string inner = margin + std::string(kIndentStep, ' ');
  if (node.ObjectWasSet()) WriteObject(out, node.GetObject(), inner);
  if (node.Material()) {
    out.Write(inner);
    out.Write("material ");
    WriteMaterialName(out, host, *node.Material());
    out.Put('\n');
  }
  for (const HostSceneNode* child : node.Children()) WriteNode(out, host, *child, depth + 1);
}

}  // namespace

void WriteImportText(OutputBuffer& out, Host& host, std::string_view file, int32_t result) {
  out.Write(PrintableText(TextToUtf8(file)));
  if (result != 1) return out.Write(": import cancelled\n");
  const std::vector<HostSceneNode*>& nodes = host.SceneRoot().Children();
  if (!nodes.empty()) {
    out.Write(": imported into the scene\n");
    for (const HostSceneNode* node : nodes) WriteNode(out, host, *node, 0);
    return;
  }
  const std::vector<Mtl*>& editor = host.MaterialEditorContents();
  out.Write(": ");
  out.WriteUInt(editor.size());
  out.Write(editor.size() == 1 ? " material" : " materials");
  out.Write(" handed to the material editor\n");
  for (const Mtl* material : editor) {
    out.Write("  material ");
    WriteMaterialName(out, host, material);
    out.Put('\n');
  }
}
