// Examples and exit statuses of the help texts.
#include "tools/mli/command_help.h"

#include <array>
#include <utility>

namespace {

// Builds the closing text of the help pages from constant strings: the example command lines found
// under a command's name, then the exit statuses. Both functions use the same status list, so an
// edit to it shows in each command's help and in the tool's own, and each call returns a new
// string.
constexpr std::string_view kStatuses =
    "Exit status:\n"
    "  0  every file was read cleanly (warnings, such as data after the root, allowed)\n"
    "  1  a file had errors or problems, a --select choice matched nothing, or the output\n"
    "     could not be written\n"
    "  2  usage: unknown command or option, missing or unfit argument\n";
// Continues the numbered list in kStatuses, so it has the same indent and must be appended
// directly after it.
constexpr std::string_view kCancelled = "  3  the options dialog was cancelled\n";

// A key must equal the name passed to CommandFooter, or that command's help shows no examples. The
// 10 is part of the type: an eleventh entry does not compile until it is raised, and one entry
// fewer leaves an empty pair at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kExamples = {{
    {"materials",
     "  mli materials lib.mli                     every material, as the import reads it\n"
     "  mli materials --select 'oak*' lib.mli     the materials whose name starts with OAK\n"
     "  mli materials --json -r libs/ -o out/     one JSON document per library, into out/\n"},
    {"dump",
     "  mli dump --depth 1 lib.mli                the root and its chunks\n"
     "  mli dump --tag map_file_name lib.mli      each map's file name chunk\n"
     "  mli dump --data --select 0 scene.scn      the first material entry, decoded\n"},
    {"import",
     "  mli import lib.mli                        the options dialog on the terminal\n"
     "  mli import --into editor lib.mli          what the material editor receives\n"
     "  mli import --json --into scene lib.mli    the host's scene as a JSON report\n"},
    {"check",
     "  mli check lib.mli                         problems only, then a summary\n"
     "  mli check -r -j 4 --maps textures/ libs/  a folder, texture files also in textures/\n"
     "  mli check --json lib.mli | jq .problems   the problems for a program\n"},
    {"export",
     "  mli export lib.mli -o lib.glb             the scene's wedges and materials as glTF\n"
     "  mli export --into editor lib.mli -o lib.gltf   materials on spheres, files beside\n"
     "  mli export -r scenes/ -o out/             every file of a folder, one glTF each\n"},
    {"preview",
     "  mli preview lib.mli -o sheet.png          a sheet of swatches\n"
     "  mli preview --html page/ a.mli b.mli      a library page with a section each\n"
     "  mli preview --select '*glass*' --size 256 lib.mli -o glass.png\n"},
    {"build",
     "  mli materials --json lib.mli > lib.json; mli build lib.json -o copy.mli\n"
     "  mli build wood.txt -o wood.mli            from a plain-text material file\n"},
    {"repair",
     "  mli repair damaged.mli -o saved.mli       every material that can be read\n"
     "  mli repair --json damaged.mli -o saved.mli    what was saved and what lost\n"},
    {"merge",
     "  mli merge a.mli b.mli -o both.mli         the materials of both, in order\n"
     "  mli merge --rename -r libs/ -o all.mli    a folder, names made distinct\n"},
    {"extract",
     "  mli extract lib.mli --select 'oak*' -o oak.mli    the chosen materials alone\n"
     "  mli extract lib.mli --select 0 --select 3 -o two.mli\n"},
}};

}  // namespace

std::string CommandFooter(std::string_view command) {
  std::string footer;
  for (const auto& [name, examples] : kExamples) {
    if (name != command) continue;
    footer += "Examples:\n";
    footer += examples;
    // The examples end in a newline of their own, so this one makes the blank line before the
    // statuses.
    footer += '\n';
  }
  // A command without an entry in kExamples arrives here with an empty footer and gets the
  // statuses alone.
  footer += kStatuses;
  if (command == "import") footer += kCancelled;
  return footer;
}

std::string ToolFooter() {
  std::string footer(kStatuses);
  // Unlike kCancelled this line names the command, because the list here covers all commands at
  // once.
  footer += "  3  import: the options dialog was cancelled\n";
  return footer;
}
