// The `newmtl` reader: one statement a line, a keyword and its values;
// `#` starts a comment, CR LF ends lines as LF does. docs/plain-materials.md
// gives the mapping; each rule of it is one function here.
#include "tools/mli/plain_materials.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "materials/entry_writer.h"

namespace {

// A file of materials is small; a longer line is not one of them.
constexpr std::size_t kMaxLineLength = 64 * 1024;

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
  // char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The tokens are views into line and last only as long as its bytes do. A # starts a comment only
// where a token would start, so wood#2.png stays whole.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '#') break;  // a comment to the end of the line
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::optional<float> Number(std::string_view token) {
  double value = 0;
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = std::from_chars(token.data(), end, value);
  // The whole token must be a number: 0.5x is refused because ptr stops before the end. from_chars
  // also reads inf and nan, which isfinite turns away. The locale plays no part, so the decimal
  // sign is always a point.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return static_cast<float>(value);
}

// Which map record each map statement fills.
struct MapKeyword {
  // In lower case, as Statement compares it with the lowered keyword.
  const char* keyword;
  MapRecord MaterialRecord::*map;
};
// Both bump spellings fill the one bump map; Statement tells it by its member pointer, not by the
// keyword.
constexpr MapKeyword kMapKeywords[] = {
    {"map_kd", &MaterialRecord::texture1},    {"map_ks", &MaterialRecord::specularMap},
    {"map_d", &MaterialRecord::opacityMap},   {"map_bump", &MaterialRecord::bumpMap},
    {"bump", &MaterialRecord::bumpMap},       {"map_ns", &MaterialRecord::shininessMap},
    {"refl", &MaterialRecord::reflectionMap},
};

// Statements of the format that a library material has no place for.
constexpr const char* kNoPlace[] = {
    "ke", "ni", "tf", "sharpness", "map_ka", "map_ke", "disp",   "decal",  "map_aat", "pr",
    "pm", "ps", "pc", "pcr",       "aniso",  "anisor", "map_pr", "map_pm", "norm",    "map_ps"};

// Map options and how many values each takes (at most; -o, -s and -t take
// one to three numbers).
struct MapOption {
  const char* name;
  int values;
  // When true, the values end at the first token that is no number; when false, up to that many
  // tokens are taken whatever they are.
  bool numbers;
};
constexpr MapOption kMapOptions[] = {
    {"-blendu", 1, false}, {"-blendv", 1, false}, {"-boost", 1, false},   {"-mm", 2, false},
    {"-o", 3, true},       {"-s", 3, true},       {"-t", 3, true},        {"-texres", 1, false},
    {"-clamp", 1, false},  {"-bm", 1, false},     {"-imfchan", 1, false}, {"-type", 1, false},
    {"-cc", 1, false},
};

// Builds one material at a time. Line splits a line and Statement fills record_; a material is
// complete only when the next newmtl or the end of the file arrives, so Begin and Finish both hand
// it over through Emit. The class owns record_ and cannot be copied, since two readers would free
// the same record.
class PlainReader {
 public:
  // The reader keeps references to these arguments, so they must all outlive it.
  PlainReader(const std::string& name, const std::string& folder,
              const PlainMaterialOptions& options, PlainReadState& state,
              std::vector<WriteProblem>& problems,
              const std::function<bool(const MaterialRecord&)>& onMaterial)
      : name_(name),
        folder_(folder),
        options_(options),
        state_(state),
        problems_(problems),
        onMaterial_(onMaterial) {}
  // Covers a reader that ends without Finish. After Finish this is a second call on the same
  // pointer, so FreeMaterialRecord has to accept what it left there.
  ~PlainReader() { FreeMaterialRecord(&record_); }
  PlainReader(const PlainReader&) = delete;
  PlainReader& operator=(const PlainReader&) = delete;

  void Line(uint64_t number, std::string_view line);
  void Finish();
  uint64_t Materials() const { return materials_; }

 private:
  void Warn(const std::string& message) {
    // The leading false marks a warning; ReadPlainMaterials passes true for lines it cannot use.
    problems_.push_back({false, name_, "line " + std::to_string(line_), message});
  }
  // The keys last as long as the reader, so a message is told once per ReadPlainMaterials call, at
  // the first line that earns it.
  void WarnOnce(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) Warn(message);
  }
  void Emit();
  void Begin(std::string_view rest);
  void Colour(std::string_view keyword, const std::vector<std::string_view>& t, float (&colour)[3]);
  std::optional<float> One(std::string_view keyword, const std::vector<std::string_view>& t);
  void Illumination(const std::vector<std::string_view>& t);
  void Map(std::string_view keyword, MapRecord& map, const std::vector<std::string_view>& t,
           bool bump);
  std::size_t MapOptionAt(const std::vector<std::string_view>& t, std::size_t i, MapRecord& map,
                          bool bump);
  std::string MapFileName(const std::string& source);
  void Statement(const std::vector<std::string_view>& t, std::string_view rest);

  const std::string& name_;
  const std::string& folder_;
  const PlainMaterialOptions& options_;
  PlainReadState& state_;
  std::vector<WriteProblem>& problems_;
  const std::function<bool(const MaterialRecord&)>& onMaterial_;
  // Null until the first newmtl; Statement and Emit both test for that.
  MaterialRecord* record_ = nullptr;
  // Turns false for good once onMaterial returns false.
  bool handing_ = true;
  uint64_t materials_ = 0;
  uint64_t line_ = 0;
  // Set by the first line, the only one where a byte order mark is removed.
  bool begun_ = false;
  std::set<std::string> warned_;
};

void PlainReader::Emit() {
  if (record_ == nullptr) return;
  // After a refusal the callback is not called again, but reading goes on: later materials are
  // still counted and their lines still checked for problems.
  if (handing_ && !onMaterial_(*record_)) handing_ = false;
  ++materials_;
}

// Call once, after the last line: no newmtl follows the last material to hand it over.
void PlainReader::Finish() {
  Emit();
  FreeMaterialRecord(&record_);
}

void PlainReader::Begin(std::string_view rest) {
  // The finished material must go out before InitMaterialRecord sets up the new one.
  Emit();
  InitMaterialRecord(&record_);
  std::string name(rest);
  if (name.empty()) Warn("newmtl without a name: the material's name is empty");
  // The names live in state_, so they stay distinct across reads that share it. A name met before
  // gets the same short name again.
  const std::string shortName = state_.materialNames.Shorten(name);
  if (shortName != name) {
    Warn("name \"" + name + "\" shortened to \"" + shortName + "\" (a library holds 16 bytes)");
  }
  // The record's name field needs room for the longest short name and the final zero byte.
  std::memcpy(record_->name, shortName.data(), shortName.size());
  record_->name[shortName.size()] = '\0';
}

// `K? r [g b]`: one value stands for all three; the spectral and CIE forms
// have no place.
void PlainReader::Colour(std::string_view keyword, const std::vector<std::string_view>& t,
                         float (&colour)[3]) {
  if (t.size() > 1 && (Lower(t[1]) == "spectral" || Lower(t[1]) == "xyz")) {
    return Warn(std::string(keyword) + " " + std::string(t[1]) +
                ": only r g b colours have a place; ignored");
  }
  float values[3];
  std::size_t n = 0;
  // Stops after three values, so a fourth token is not looked at. Kd 0.5 leaves n at 1 and becomes
  // 0.5 0.5 0.5; Kd 1 0 leaves it at 2 and is refused.
  for (std::size_t i = 1; i < t.size() && n < 3; ++i, ++n) {
    const std::optional<float> v = Number(t[i]);
    // Nothing is written to colour until all checks have passed, so an ignored statement leaves
    // the earlier colour in place.
    if (!v) return Warn(std::string(keyword) + ": expected numbers; ignored");
    values[n] = *v;
  }
  if (n != 1 && n != 3) return Warn(std::string(keyword) + ": expected 1 or 3 numbers; ignored");
  if (n == 1) values[1] = values[2] = values[0];
  // Noted over all components first, so one statement gives one warning: 1.2 0 -1 is stored as 1 0
  // 0.
  bool clamped = false;
  for (int i = 0; i < 3; ++i) {
    clamped = clamped || values[i] < 0.0f || values[i] > 1.0f;
    values[i] = std::clamp(values[i], 0.0f, 1.0f);
  }
  if (clamped) Warn(std::string(keyword) + ": components outside 0 to 1 are clamped");
  uint8_t bytes[3];
  if (!ByteColourOf(values, bytes)) {
    WarnOnce("colour bytes",
             "colours are stored as bytes (0 to 255): values are rounded to "
             "the nearest 1/255 (first here)");
  }
  // Kept as given: the entry writer stores the nearest bytes.
  for (int i = 0; i < 3; ++i) colour[i] = values[i];
}

std::optional<float> PlainReader::One(std::string_view keyword,
                                      const std::vector<std::string_view>& t) {
  // Only the first value is read. A missing value and an unreadable one give the same warning, and
  // an empty result tells the caller to leave its field alone.
  const std::optional<float> v = t.size() >= 2 ? Number(t[1]) : std::nullopt;
  if (!v) Warn(std::string(keyword) + ": expected a number; ignored");
  return v;
}

// illum 0 colour only, 1 diffuse, 2 highlights; the models beyond (ray
// traced reflection, glass) are Phong shading here.
void PlainReader::Illumination(const std::vector<std::string_view>& t) {
  const std::optional<float> v = One("illum", t);
  if (!v) return;
  const int model = static_cast<int>(*v);
  // The comparison with the original value refuses fractions: 1.5 becomes 1, which is not 1.5.
  if (model < 0 || model > 10 || static_cast<float>(model) != *v) {
    return Warn("illum: expected a model from 0 to 10; ignored");
  }
  const int shading[] = {1, 2, 3};
  if (model > 2) Warn("illum " + std::to_string(model) + ": has no place; Phong shading is used");
  // Models 0, 1 and 2 are stored as 1, 2 and 3; those from 3 to 10 also become 3.
  record_->shading = model <= 2 ? shading[model] : 3;
}

// Returns how many tokens the option takes, itself included, or 0 when t[i] is no known option.
// The caller moves on by that count.
std::size_t PlainReader::MapOptionAt(const std::vector<std::string_view>& t, std::size_t i,
                                     MapRecord& map, bool bump) {
  const std::string option = Lower(t[i]);
  const MapOption* found = nullptr;
  for (const MapOption& o : kMapOptions) {
    if (option == o.name) found = &o;
  }
  if (found == nullptr) return 0;
  std::vector<float> numbers;
  std::size_t used = 1;
  // With -o 0.5 wood.png, 0.5 is taken, wood.png ends the loop as it is no number, and used is 2.
  // For options that are not numeric a value is passed over even when it cannot be read.
  for (int k = 0; k < found->values && i + used < t.size(); ++k) {
    const std::optional<float> v = Number(t[i + used]);
    if (found->numbers && !v) break;
    if (v) numbers.push_back(*v);
    ++used;
  }
  if (option == "-s" && !numbers.empty()) {
    map.uScale = numbers[0];
    // A scale left out is 1, so -s 2 stretches only u; below, an offset left out is 0.
    map.vScale = numbers.size() > 1 ? numbers[1] : 1.0f;
    if (numbers.size() > 2 && numbers[2] != 1.0f) Warn("-s: the third scale has no place");
  } else if (option == "-o" && !numbers.empty()) {
    map.uOffset = numbers[0];
    map.vOffset = numbers.size() > 1 ? numbers[1] : 0.0f;
    if (numbers.size() > 2 && numbers[2] != 0.0f) Warn("-o: the third offset has no place");
  } else if (option == "-bm" && bump && numbers.size() == 1) {
    map.amount = std::clamp(numbers[0], 0.0f, 1.0f);
    // This also lands -s or -o without any number, and -bm on a map other than the bump map or
    // without a readable amount.
    if (map.amount != numbers[0]) Warn("-bm: the bump amount is clamped to 0 to 1");
  } else if (option != "-type") {  // sphere or cube: how a reflection map is read
    WarnOnce("option " + option, "map option " + option + " has no place; ignored (first here)");
  }
  return used;
}

std::string PlainReader::MapFileName(const std::string& source) {
  // Both separators are looked for on every system, as the path may have been written on another
  // one: tex\wood.png gives wood.png.
  const std::size_t cut = source.find_last_of("/\\");
  const std::string file = cut == std::string::npos ? source : source.substr(cut + 1);
  const std::string shortName = state_.mapNames.Shorten(file);
  if (shortName != file) {
    Warn("map file name \"" + file + "\" shortened to \"" + shortName +
         "\" (a library holds 12 bytes)");
  }
  // Each source is copied at most once per state. It is noted before the attempt, so a failed copy
  // is told once and not tried again.
  if (options_.copyMapsTo.empty() || state_.copied.count(source) != 0) return shortName;
  state_.copied[source] = shortName;
  std::error_code failure;
  // A relative source is taken from folder_; an absolute one replaces it, as path's / does.
  const std::filesystem::path from = std::filesystem::path(folder_) / source;
  std::filesystem::create_directories(options_.copyMapsTo, failure);
  // The copy reuses failure, so what is reported is the copy's own result; a target folder that
  // could not be made shows up here as a failed copy. The material keeps the map's name either
  // way.
  std::filesystem::copy_file(from, std::filesystem::path(options_.copyMapsTo) / shortName,
                             std::filesystem::copy_options::overwrite_existing, failure);
  if (failure) Warn("map " + source + " not copied: " + failure.message());
  return shortName;
}

void PlainReader::Map(std::string_view keyword, MapRecord& map,
                      const std::vector<std::string_view>& t, bool bump) {
  // Set before the options are read, so that -bm can still change it.
  map.amount = 1.0f;
  std::size_t i = 1;
  // A lone - is too short to be an option and is taken as a file name.
  while (i < t.size() && t[i].size() > 1 && t[i][0] == '-') {
    const std::size_t used = MapOptionAt(t, i, map, bump);
    if (used == 0) break;  // not an option: a file name that starts with '-'
    i += used;
  }
  // What is left is the file name. It was split at blanks, so its parts are joined again with one
  // space each.
  std::string source;
  for (; i < t.size(); ++i) {
    if (!source.empty()) source += ' ';
    source += std::string(t[i]);
  }
  if (source.empty()) {
    // Undoes the amount and any options already stored, so the map does not count as used.
    InitMapRecord(&map);
    return Warn(std::string(keyword) + ": no file name; ignored");
  }
  const std::string shortName = MapFileName(source);
  std::memcpy(map.fileName, shortName.data(), shortName.size());
  map.fileName[shortName.size()] = '\0';
}

void PlainReader::Statement(const std::vector<std::string_view>& t, std::string_view rest) {
  const std::string keyword = Lower(t[0]);
  // Comes before the null test, because newmtl is what creates the record. It alone uses rest; the
  // others work on the tokens.
  if (keyword == "newmtl") return Begin(rest);
  if (record_ == nullptr) {
    return WarnOnce("outside", "statements before the first newmtl belong to no material; ignored");
  }
  MaterialRecord& r = *record_;
  if (keyword == "ka") return Colour(t[0], t, r.ambient);
  if (keyword == "kd") return Colour(t[0], t, r.diffuse);
  if (keyword == "ks") {
    Colour(t[0], t, r.specular);
    r.shininessStrength = 1.0f;  // the highlight as strong as its colour says
    return;
  }
  if (keyword == "ns") {
    if (const std::optional<float> v = One(t[0], t)) {
      // The file's 0 to 1000 becomes 0 to 1: Ns 250 is stored as 0.25.
      r.shininess = std::clamp(*v / 1000.0f, 0.0f, 1.0f);
      if (*v < 0.0f || *v > 1000.0f) Warn("Ns: clamped to 0 to 1000");
    }
    return;
  }
  // d is opacity, so it is turned round: d 0.25 gives transparency 0.75. Tr below is stored
  // directly. Both set the same field, so the later statement wins.
  if (keyword == "d") {
    if (t.size() > 1 && Lower(t[1]) == "-halo") return Warn("d -halo has no place; ignored");
    if (const std::optional<float> v = One(t[0], t))
      r.transparency = std::clamp(1.0f - *v, 0.0f, 1.0f);
    return;
  }
  if (keyword == "tr") {
    if (const std::optional<float> v = One(t[0], t)) r.transparency = std::clamp(*v, 0.0f, 1.0f);
    return;
  }
  if (keyword == "illum") return Illumination(t);
  for (const MapKeyword& m : kMapKeywords) {
    if (keyword == m.keyword) return Map(t[0], r.*m.map, t, m.map == &MaterialRecord::bumpMap);
  }
  for (const char* none : kNoPlace) {
    if (keyword == none) {
      return WarnOnce(keyword, std::string(t[0]) + " has no place in a library material; ignored");
    }
  }
  // Keyed by the lowered keyword, so other spellings in capitals are not told again.
  WarnOnce(keyword, "unknown statement \"" + std::string(t[0]) + "\"; ignored");
}

void PlainReader::Line(uint64_t number, std::string_view line) {
  line_ = number;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Editors on some systems start a UTF-8 file with a byte order mark.
  if (!begun_ && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  begun_ = true;
  // The tokens point into line, which lets the start of rest be worked out from the end of the
  // first. Blank and comment lines give no tokens and end here. A # inside rest stays, so it can
  // be part of a material's name.
  const std::vector<std::string_view> t = Tokens(line);
  if (t.empty()) return;
  // newmtl's name is the rest of the line, spaces and all.
  std::string_view rest =
      line.substr(static_cast<std::size_t>(t[0].data() + t[0].size() - line.data()));
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  Statement(t, rest);
}

}  // namespace

// Finds a free name but does not record it; Shorten and Fresh do that.
std::string ShortNames::Unique(const std::string& name) const {
  std::string stem = name;
  std::string extension;
  const std::size_t dot = name.rfind('.');
  // The extension is kept only when it is at most 5 bytes with its dot and something stands before
  // it; otherwise it counts as part of the stem.
  if (keep_ && dot != std::string::npos && dot > 0 && name.size() - dot <= 5) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }
  for (uint32_t n = 1;; ++n) {
    const std::string mark = "~" + std::to_string(n);
    // With a limit of 12, longtexture.png leaves 12 - 4 - 2 = 6 bytes for the stem and gives
    // longte~1.png. From ~10 on the mark is longer and the stem gives up another byte.
    const std::size_t room = limit_ - extension.size() - mark.size();
    std::string candidate = stem.substr(0, std::min(room, stem.size())) + mark + extension;
    if (taken_.count(candidate) == 0) return candidate;
  }
}

// The same name always gets the same answer. A name that fits and is free is returned as it is;
// one that is too long, or already taken by another name's result or by Take, gets a mark.
std::string ShortNames::Shorten(const std::string& name) {
  if (auto it = given_.find(name); it != given_.end()) return it->second;
  const std::string result = name.size() > limit_ || taken_.count(name) != 0 ? Unique(name) : name;
  taken_.insert(result);
  given_[name] = result;
  return result;
}

// Always adds a mark and does not remember the name it came from, so two calls with one name give
// two results.
std::string ShortNames::Fresh(const std::string& name) {
  const std::string result = Unique(name);
  taken_.insert(result);
  return result;
}

// Reserves a name as it stands, without checking its length; false means it was already taken.
bool ShortNames::Take(const std::string& name) {
  return taken_.insert(name).second;
}

// Reads on from the stream's current position and leaves the stream open. firstLine is the number
// of the first line read here, so messages stay right when the caller has already read some.
// Returns the count of materials, including those onMaterial was not given.
uint64_t ReadPlainMaterials(std::FILE* stream, const std::string& name, const std::string& folder,
                            uint64_t firstLine, const PlainMaterialOptions& options,
                            PlainReadState& state, std::vector<WriteProblem>& problems,
                            const std::function<bool(const MaterialRecord&)>& onMaterial) {
  PlainReader reader(name, folder, options, state, problems, onMaterial);
  std::string line;
  uint64_t number = firstLine;
  bool tooLong = false;
  for (int c = std::fgetc(stream);; c = std::fgetc(stream)) {
    // The end of the file also ends a line, so a last line without a newline is read. After a
    // final newline this passes one empty line, which does nothing.
    if (c == EOF || c == '\n') {
      if (tooLong) {
        // The leading true marks an error, unlike the reader's warnings. The line is skipped and
        // reading goes on with the next.
        problems.push_back({true, name, "line " + std::to_string(number), "line too long"});
      } else if (!line.empty() && line.find('\0') != std::string::npos) {
        problems.push_back({true, name, "line " + std::to_string(number),
                            "a NUL byte: not a text file of materials"});
      } else {
        reader.Line(number, line);
      }
      if (c == EOF) break;
      line.clear();
      tooLong = false;
      ++number;
      continue;
    }
    // Exactly 65536 bytes still fit; one more sets tooLong, and the rest is dropped up to the
    // newline so that memory stays bounded.
    if (line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  // Must come before Materials, as it counts the last material.
  reader.Finish();
  return reader.Materials();
}
