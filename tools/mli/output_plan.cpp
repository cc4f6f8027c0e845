// Deciding output paths: the plan, its checks and the folders it makes.
#include "tools/mli/output_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "output/output_file.h"
#include "tools/mli/json_values.h"
#include "tools/mli/process.h"

namespace fs = std::filesystem;

namespace {

// A trailing separator means a folder even when none exists there yet.
bool EndsInSeparator(const std::string& path) {
  if (path.empty()) return false;
  const char last = path.back();
#if defined(_WIN32)
  return last == '/' || last == '\\';
#else
  return last == '/';
#endif
}

// An error counts as no folder, so a path that cannot be looked at is planned as a file name.
bool IsFolder(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

std::string OutputIsInput(const std::string& target, const std::string& input) {
  return "the output " + PrintableText(target) + " is the input " + PrintableText(input) +
         "; nothing was written";
}

// A default name never replaces what is there; the problem, or empty. A
// name that cannot be looked at is told with the system's reason.
std::string DefaultNameTaken(const std::string& target) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link that leads nowhere still counts as a taken
  // name.
  const fs::file_status status = fs::symlink_status(target, error);
  // The type none means the look itself failed; a name that is simply absent is not_found and
  // passes below.
  if (status.type() == fs::file_type::none)
    return "cannot look at " + PrintableText(target) + ": " + error.message();
  if (!fs::exists(status)) return "";
  return PrintableText(target) + " exists: give -o " + PrintableText(target) + " to replace it";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + PrintableText(name);
  return text;
}

}  // namespace

std::string ExtensionProblem(const std::string& target, const std::vector<std::string>& accepted) {
  // What is written through takes the bytes whatever its name.
  if (accepted.empty() || IsWrittenThrough(FollowNamedLinks(target))) return "";
  if (HasExtension(target, accepted)) return "";
  std::string names;
  // Joins the names for reading: three of them come out as ".a, .b or .c", two as ".a or .b".
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    names += i == 0 ? "" : (i + 1 == accepted.size() ? " or " : ", ");
    names += accepted[i];
  }
  return "the output must end in " + names + ": " + PrintableText(target);
}

std::string BinaryToTerminal() {
  if (!IsTerminal(stdout)) return "";
  return "will not write binary data to a terminal: redirect it, or give -o FILE";
}

std::string OutputAmongArgs(const std::string& target, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg != "-" && IsSameFile(arg, target)) {
      return OutputIsInput(target, arg);
    }
  }
  return "";
}

std::string OutputPlan::TargetFor(const Input& input) const {
  if (kind_ == Kind::Stdout) return "";
  if (kind_ == Kind::File) return file_;
  // Only the last extension is replaced: a.b.mat becomes a.b.json when extension_ is .json. With
  // an empty folder_ the result is the bare relative name.
  fs::path name = input.relative;
  name.replace_extension(extension_);
  return (fs::path(folder_) / name).string();
}

bool OutputPlan::Make(const std::string& output, std::vector<Input>& inputs, bool folderArgs,
                      const OutputRules& rules, std::string& problem, bool& usage) {
  // Refusals count as usage errors until the checks have passed; Check clears the flag itself for
  // a default name that is taken. The caller must pass problem in empty, because some paths below
  // test it without setting it first.
  usage = true;
  extension_ = rules.extension;
  if (output == "-" || (output.empty() && !rules.filesByDefault)) {
    kind_ = Kind::Stdout;
    problem = rules.binary ? BinaryToTerminal() : "";
    if (!problem.empty()) return false;
    // One binary file after another on a pipe is no file a reader can take.
    if (rules.binary && inputs.size() > 1) {
      problem = "-o - takes one input; give -o FOLDER for several";
      return false;
    }
    return true;
  }
  // folder_ stays empty in this case, and that is what InCurrentFolder goes by.
  if (output.empty()) {
    kind_ = Kind::Folder;  // the current folder
  } else if (inputs.size() > 1 || folderArgs || EndsInSeparator(output) || IsFolder(output)) {
    kind_ = Kind::Folder;
    folder_ = output;
  } else {
    kind_ = Kind::File;
    // Followed once here, so TargetFor and the checks that use it see the file the link leads to.
    file_ = FollowNamedLinks(output);
  }
  // All checks come before MakeFolders, so a refused plan leaves no new folder behind.
  if (!Check(inputs, problem, usage)) return false;
  // The name as typed is judged, not file_: the link's own extension counts.
  if (kind_ == Kind::File) problem = ExtensionProblem(output, rules.accepted);
  if (!problem.empty()) return false;
  usage = false;
  return MakeFolders(inputs, problem);
}

// The problem when two inputs would write one output, or empty. Names that
// differ only in case are one file on some file systems.
std::string OutputPlan::Collision(const std::vector<Input>& inputs) const {
  // The key is the lowered target; the value holds the first target's own spelling and the names
  // of the inputs that share it. Inputs giving x.json and X.json meet under x.json.
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> byName;
  for (const Input& input : inputs) {
    const std::string target = TargetFor(input);
    auto& [first, names] = byName[LowerCase(target)];
    if (names.empty()) first = target;
    names.push_back(input.name);
  }
  for (const auto& [key, same] : byName) {
    if (same.second.size() < 2) continue;
    return "these inputs would write one output, " + PrintableText(same.first) + ": " +
           Joined(same.second);
  }
  return "";
}

bool OutputPlan::Check(std::vector<Input>& inputs, std::string& problem, bool& usage) {
  // Short names are tried first. Only when they collide are the inputs renamed by their paths
  // below the common folder, and a second collision is final.
  if (kind_ == Kind::Folder && !Collision(inputs).empty()) {
    NameBelowCommonBase(inputs);
    problem = Collision(inputs);
    if (!problem.empty()) return false;
  }
  std::map<FileIdentity, const Input*> given;
  for (const Input& input : inputs) {
    // emplace keeps the first input when two are the same file, so the message names that one.
    if (std::optional<FileIdentity> id = IdentityOf(input.path); id) given.emplace(*id, &input);
  }
  for (const Input& input : inputs) {
    const std::string target = TargetFor(input);
    // An existing target is looked up among all inputs by identity, which also catches another
    // input reached by a different path. Without an identity, only this input's own path is
    // compared. A null same means no clash.
    const Input* same = &input;
    if (const std::optional<FileIdentity> id = IdentityOf(target); id) {
      const auto found = given.find(*id);
      same = found == given.end() ? nullptr : found->second;
    } else if (!IsSameFile(input.path, target)) {
      same = nullptr;
    }
    if (same != nullptr) {
      problem = OutputIsInput(target, same->name);
      return false;
    }
    if (InCurrentFolder()) problem = DefaultNameTaken(target);
    if (!problem.empty()) {
      // A taken default name depends on what lies in the folder, not on how the command was
      // written.
      usage = false;
      return false;
    }
  }
  return true;
}

// A folder below -o's that is a symbolic link (planted in a shared output
// folder, it would send outputs elsewhere), or empty.
std::string OutputPlan::LinkBelow(const fs::path& folder) const {
  if (kind_ != Kind::Folder) return "";
  const fs::path top = fs::path(folder_).lexically_normal();
  // Climbs from the folder towards the top. The parent test ends the climb at a root, whose parent
  // is itself, and the empty test ends it for relative paths.
  for (fs::path at = folder.lexically_normal(); !at.empty() && at != top && at != at.parent_path();
       at = at.parent_path()) {
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(at, ignored))) return at.string();
  }
  return "";
}

bool OutputPlan::MakeFolders(const std::vector<Input>& inputs, std::string& problem) {
  std::error_code ignored;
  if (kind_ == Kind::Folder && !folder_.empty() && fs::exists(folder_, ignored) &&
      !IsFolder(folder_)) {
    problem = PrintableText(folder_) + " is not a folder, and several outputs need one";
    return false;
  }
  // A set, so a folder shared by many outputs is handled once.
  std::set<fs::path> folders;
  for (const Input& input : inputs) folders.insert(fs::path(TargetFor(input)).parent_path());
  if (kind_ == Kind::Folder && !folder_.empty()) folders.insert(folder_);
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    if (const std::string link = LinkBelow(folder); !link.empty()) {
      problem = PrintableText(link) + " is a symbolic link: outputs stay inside " +
                PrintableText(folder_);
      return false;
    }
    std::vector<fs::path> missing;
    std::error_code error;
    // Collects the folders to make, deepest first, up to the nearest one that exists. With only
    // out present, out/a/b gives out/a/b and then out/a. A dangling link counts as existing, so it
    // is not listed as missing.
    for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, error));
         at = at.parent_path()) {
      missing.push_back(at);
      if (at == at.parent_path()) break;
    }
    // Walked backwards, since a parent must exist before its child can be made.
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
      if (!fs::create_directory(*at, error) && error) {
        problem = "cannot make the folder " + PrintableText(at->string()) + ": " + error.message();
        return false;
      }
      // Recorded at once, so RemoveEmptyFolders also knows the folders made before a later
      // failure.
      made_.push_back(at->string());
    }
  }
  return true;
}

void OutputPlan::RemoveEmptyFolders() const {
  // Innermost first: a parent can only be empty once its children are gone. Folders that hold
  // outputs stay, and errors are ignored.
  for (auto at = made_.rbegin(); at != made_.rend(); ++at) {
    std::error_code ignored;
    if (fs::is_empty(*at, ignored)) fs::remove(*at, ignored);
  }
}
