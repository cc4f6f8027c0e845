// Error and warning records and lines.
#include "tools/mli/diagnostics.h"

#include <cstring>

#include "textures/map_warning.h"
#include "toolkit/errors.h"
#include "tools/mli/json_values.h"
#include "tools/mli/tag_names.h"
#include "writer/json_writer.h"

namespace {

// "ERR_X: text" gives "text"; the tool's own messages stand as they are.
std::string_view MessageText(const Diagnostic& error) {
  std::string_view text = error.message;
  const std::string_view name = ErrorName(error.code);
  // The name is cut only when text follows it, so a bare "ERR_X: " stays whole rather than
  // becoming an empty line. A message that does not open with its code's name is also left as it
  // is.
  if (error.fromToolkit && text.size() > name.size() + 2 && text.substr(0, name.size()) == name &&
      text.substr(name.size(), 2) == ": ") {
    text.remove_prefix(name.size() + 2);
  }
  return text;
}

// Joins the parts that are known, for example "material 3, at offset 120"; with none of them set
// the result is empty, and AppendHeadline then leaves out the parentheses.
std::string Place(const Diagnostic& error) {
  std::string place;
  if (error.material) place += "material " + std::to_string(*error.material);
  if (error.offset) {
    if (!place.empty()) place += ", ";
    place += "at offset " + std::to_string(*error.offset);
  }
  if (error.tag) place += " in chunk " + TagWithName(*error.tag);
  return place;
}

// The tool's own findings never share a place, not even with an equal one, because their words
// stand in the headline itself and would be lost if it were shared. Two unset fields compare
// equal, so toolkit errors without any place do share a headline.
bool SamePlace(const Diagnostic& a, const Diagnostic& b) {
  return a.fromToolkit && b.fromToolkit && a.material == b.material && a.offset == b.offset &&
         a.tag == b.tag;
}

// The message is compared as well as the code: the folded line prints only the first message, so
// one code with differing texts must keep separate lines.
bool SameLine(const Diagnostic& a, const Diagnostic& b) {
  return SamePlace(a, b) && a.code == b.code && a.message == b.message;
}

void AppendHeadline(std::string& out, std::string_view file, const Diagnostic& error) {
  out += "mli: ";
  out += PrintableText(file);
  out += ": ";
  const std::string place = Place(error);
  if (error.fromToolkit) {
    out += place.empty() ? std::string("could not be read") : "could not be read (" + place + ")";
  } else {
    out += PrintableText(error.message);
    if (!place.empty()) out += " (" + place + ")";
  }
  out += '\n';
}

// The toolkit's code and text under the headline.
void AppendCodeLine(std::string& out, const Diagnostic& error, std::size_t repeats) {
  out += "  ";
  out += ErrorName(error.code);
  out += ": ";
  out += MessageText(error);
  if (repeats > 1) out += " (" + std::to_string(repeats) + " times)";
  out += '\n';
}

// `code` borrows the string of the warning it was first met in, so a list of these must not
// outlive the warnings it counts.
struct KindCount {
  std::string_view code;
  std::size_t count = 0;
};

// Kinds are few: a list searched from the start serves.
KindCount& CountOf(std::vector<KindCount>& kinds, std::string_view code) {
  for (KindCount& kind : kinds) {
    if (kind.code == code) return kind;
  }
  // The reference holds only until the next kind is added, since growing the vector may move its
  // elements; callers must fetch it anew for each warning.
  return kinds.emplace_back(KindCount{code});
}

// How a count of each kind of warning is said.
struct KindWords {
  std::string_view code, one, many;
};
// The first two codes must match what KindCode returns. A code without an entry here is still
// counted, under the general wording at the end of CountText.
constexpr KindWords kKindWords[] = {
    {"MAP_NOT_FOUND", "map file not found", "map files not found"},
    {"MAP_UNUSABLE", "map file not used", "map files not used"},
    {"DATA_AFTER_ROOT", "block of data after the root chunk",
     "blocks of data after the root chunk"},
};

// 99990 as "99,990".
std::string GroupedDigits(std::size_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so a comma put in never shifts the places still to come: "1234567"
  // becomes "1234,567" at 7 and "1,234,567" at 4, then stops at 1. Three digits or fewer stay as
  // they are.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

// "99,990 more map files not found", "2 more warnings (EXPORT)".
std::string CountText(std::size_t count, std::string_view code, std::string_view more = "") {
  std::string text = GroupedDigits(count);
  text += ' ';
  text += more;
  for (const KindWords& words : kKindWords) {
    if (words.code == code) return text += count == 1 ? words.one : words.many;
  }
  text += count == 1 ? "warning (" : "warnings (";
  text += PrintableText(code);
  return text += ')';
}

// Gives a view of either a literal or the caller's own `otherCode`, so the result must be copied
// if it is to outlive that argument; WarningsOf does so.
std::string_view KindCode(WarningKind kind, std::string_view otherCode) {
  switch (kind) {
    case WarningKind::kMapNotFound:
      return "MAP_NOT_FOUND";
    case WarningKind::kMapUnusable:
      return "MAP_UNUSABLE";
    case WarningKind::kOther:
      break;
  }
  return otherCode;
}

void AppendWarningStart(std::string& out, std::string_view file) {
  out += "mli: ";
  out += PrintableText(file);
  out += ": warning: ";
}

}  // namespace

std::string_view ErrorName(int32_t code) {
  const char* message = ErrorMessage(code);
  // The name is whatever stands before the first colon of the toolkit's text. The view points into
  // that text, with no copy made; a text without a colon has no name to give.
  const char* colon = std::strchr(message, ':');
  if (colon == nullptr) return "ERR_UNKNOWN";
  return std::string_view(message, static_cast<std::size_t>(colon - message));
}

// Members whose value is unknown are left out rather than written as null. The message keeps its
// "ERR_X: " start here, unlike the stderr line, which prints the name separately.
void WriteErrorRecord(JsonWriter& json, const Diagnostic& error) {
  json.BeginObject();
  json.Member("code", error.code);
  json.Member("name", ErrorName(error.code));
  json.Member("message", std::string_view(error.message));
  if (error.offset) json.Member("offset", *error.offset);
  if (error.tag) {
    json.Member("tag", std::string_view(TagText(*error.tag)));
    if (const char* name = TagName(*error.tag)) json.Member("tagName", name);
  }
  if (error.material) json.Member("material", *error.material);
  json.EndObject();
}

void WriteWarningRecord(JsonWriter& json, const Warning& warning) {
  json.BeginObject();
  json.Member("code", std::string_view(warning.code));
  json.Member("message", std::string_view(warning.message));
  if (warning.offset) json.Member("offset", *warning.offset);
  if (warning.size) json.Member("size", *warning.size);
  json.EndObject();
}

// Both arrays are written even when empty, so a reader of the document finds the two keys whether
// or not anything went wrong.
void WriteDiagnostics(JsonWriter& json, const std::vector<Diagnostic>& errors,
                      const std::vector<Warning>& warnings) {
  json.Key("errors");
  json.BeginArray();
  for (const Diagnostic& error : errors) WriteErrorRecord(json, error);
  json.EndArray();
  json.Key("warnings");
  json.BeginArray();
  for (const Warning& warning : warnings) WriteWarningRecord(json, warning);
  json.EndArray();
}

// Errors at one place share a headline; repeats of one code fold into one
// line with their count.
void AppendErrorLines(std::string& out, std::string_view file,
                      const std::vector<Diagnostic>& errors) {
  // Only neighbours fold, which keeps the order of the errors: A, A, B, A gives A "(2 times)",
  // then B, then A again. `repeats` starts at 1, so each round moves on by at least one error.
  for (std::size_t i = 0; i < errors.size();) {
    std::size_t repeats = 1;
    while (i + repeats < errors.size() && SameLine(errors[i], errors[i + repeats])) ++repeats;
    // The error before `i` is the last of the previous run, and a run lies at one place, so
    // looking at that one neighbour is enough to tell whether a new headline is due.
    if (i == 0 || !SamePlace(errors[i - 1], errors[i])) AppendHeadline(out, file, errors[i]);
    if (errors[i].fromToolkit) AppendCodeLine(out, errors[i], repeats);
    i += repeats;
  }
}

std::vector<Warning> WarningsOf(const std::vector<WarningText>& warnings, std::string_view code) {
  std::vector<Warning> out;
  out.reserve(warnings.size());
  for (const WarningText& warning : warnings) {
    // As it stands: the stderr lines make it printable, JSON escapes what it must.
    out.push_back({std::string(KindCode(warning.kind, code)), warning.text, {}, {}});
  }
  return out;
}

// The first few warnings of each kind as they come, then one line a kind
// for the rest; or, for -q, one count a kind.
void AppendWarningLines(std::string& out, std::string_view file,
                        const std::vector<Warning>& warnings, WarningLines lines) {
  std::vector<KindCount> kinds;
  for (const Warning& warning : warnings) {
    KindCount& kind = CountOf(kinds, warning.code);
    // The count is raised before either test can skip the warning, so hidden ones are counted too.
    // With 12 of a kind, 10 are printed here and the loop below reports the other 2.
    if (++kind.count > kWarningsShownPerKind || lines == WarningLines::kCountsOnly) continue;
    AppendWarningStart(out, file);
    out += PrintableText(warning.message);
    out += '\n';
  }
  // Runs after every warning has been counted, so the totals are final; the kinds come in the
  // order in which each was first met.
  for (const KindCount& kind : kinds) {
    if (lines == WarningLines::kCountsOnly) {
      AppendWarningStart(out, file);
      out += CountText(kind.count, kind.code) + '\n';
    } else if (kind.count > kWarningsShownPerKind) {
      AppendWarningStart(out, file);
      out += "... and " + CountText(kind.count - kWarningsShownPerKind, kind.code, "more ") + '\n';
    }
  }
}
