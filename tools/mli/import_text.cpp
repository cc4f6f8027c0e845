// Readable import reports, written straight from the host's scene and
// materials. Every value reads as it does in the --json document (texts as
// UTF-8, floats through their shortest text, which is what the document's
// readers see), so the two forms cannot tell different stories.
#include "tools/mli/import_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "host/host.h"
#include "host/materials.h"
#include "host/scene.h"
#include "tools/mli/json_values.h"
#include "writer/number_text.h"

namespace {

constexpr int kIndentStep = 2;

// A coordinate's text: the readable form of the float's shortest text,
// which is what the --json document's readers see; a value without a JSON
// number (infinite, NaN) reads as 0.
void WriteCoordinate(OutputBuffer& out, float value) {
  char* at = out.Reserve(kNumberTextSize);
  out.Commit(FormatReadableOfShortest(at, std::isfinite(value) ? value : 0.0f));
}

// A component below a millionth of the point's largest is the rounding of
// a sine or cosine where 0 is meant (a wedge's -8.74228e-08): it reads 0,
// as six digits of the point as a whole would give.
float AsShown(float value, float largest) {
  return std::fabs(value) < largest * 1e-6f ? 0.0f : value;
}

void WritePoint(OutputBuffer& out, const HostPoint3& point) {
  float largest = 0.0f;
  for (const float v : {point.x, point.y, point.z}) {
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  }
  out.Put('(');
  WriteCoordinate(out, AsShown(point.x, largest));
  out.Write(", ");
  WriteCoordinate(out, AsShown(point.y, largest));
  out.Write(", ");
  WriteCoordinate(out, AsShown(point.z, largest));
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
// Materials are met in creation order, so the one after the last is tried
// first: `next`.
void WriteMaterialName(OutputBuffer& out, const Host& host, const Mtl* material,
                       std::size_t& next) {
  const int32_t index = material != nullptr ? host.MaterialIndex(material, next) : -1;
  if (index < 0) return out.Write("none");
  next = static_cast<std::size_t>(index) + 1;
  out.Put('#');
  out.WriteInt(index);
  out.Put(' ');
  // Only the host's own standard materials are numbered: found once, by number.
  const auto* found =
      static_cast<const HostStdMat*>(host.Materials()[static_cast<std::size_t>(index)]);
  if (found == nullptr || !found->NameWasSet()) return out.Write("(no name)");
  WriteQuotedFileText(out, found->GetName().data());
}

// Nodes nest as deep as the scene does; the scene an import builds is two
// levels deep, so the recursion stays shallow.
// The spaces of a margin: the levels an import builds are cut from one
// text; deeper ones are made in `room`.
std::string_view Margin(std::string& room, std::size_t width) {
  static constexpr std::string_view kSpaces = "                                ";
  if (width <= kSpaces.size()) return kSpaces.substr(0, width);
  room.assign(width, ' ');
  return room;
}

void WriteNode(OutputBuffer& out, const Host& host, const HostSceneNode& node, int depth,
               std::size_t& nextMaterial) {
  const auto width = static_cast<std::size_t>(depth * kIndentStep);
  std::string outerRoom;
  std::string innerRoom;
  const std::string_view margin = Margin(outerRoom, width);
  const std::string_view inner = Margin(innerRoom, width + kIndentStep);
  out.Write(margin);
  out.Write("node ");
  if (node.Name()) {
    WriteQuotedFileText(out, *node.Name());
  } else {
    out.Write("(no name)");
  }
  out.Put('\n');
  if (node.ObjectWasSet()) WriteObject(out, node.GetObject(), inner);
  if (node.Material()) {
    out.Write(inner);
    out.Write("material ");
    WriteMaterialName(out, host, *node.Material(), nextMaterial);
    out.Put('\n');
  }
  for (const HostSceneNode* child : node.Children()) {
    WriteNode(out, host, *child, depth + 1, nextMaterial);
  }
}

}  // namespace

void WriteImportText(OutputBuffer& out, Host& host, std::string_view file, int32_t result,
                     bool failed) {
  WritePrintableText(out, file);
  if (result != 1) return out.Write(": import cancelled\n");
  if (failed) out.Write(": import failed, the file could not be read whole");
  const std::vector<HostSceneNode*>& nodes = host.SceneRoot().Children();
  std::size_t nextMaterial = 0;
  if (!nodes.empty()) {
    out.Write(failed ? "; what it delivered into the scene:\n" : ": imported into the scene\n");
    for (const HostSceneNode* node : nodes) WriteNode(out, host, *node, 0, nextMaterial);
    return;
  }
  const std::vector<Mtl*>& editor = host.MaterialEditorContents();
  out.Write(failed ? "; " : ": ");
  out.WriteUInt(editor.size());
  out.Write(editor.size() == 1 ? " material" : " materials");
  out.Write(" handed to the material editor\n");
  for (const Mtl* material : editor) {
    out.Write("  material ");
    WriteMaterialName(out, host, material, nextMaterial);
    out.Put('\n');
  }
}
