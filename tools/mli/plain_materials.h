// Reads plain-text material files of the common `newmtl` kind into
// material records, by the mapping of docs/plain-materials.md: what has no
// place in the record, and what is only approximated, is told as a
// warning with its line. Names longer than the record holds are shortened
// uniquely across the whole run, map file names likewise (to the 8.3 names
// a library holds), and with a copy folder the images are copied under
// their short names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "materials/material_record.h"
#include "tools/mli/write_report.h"

// Unique short names across one run: the same long name always gets the
// same short one, two different names never share one.
class ShortNames {
 public:
  explicit ShortNames(std::size_t limit, bool keepExtension)
      : limit_(limit), keep_(keepExtension) {}
  // The name itself when it fits and is not yet taken by another.
  std::string Shorten(const std::string& name);
  // A name not yet taken made from `name` (NAME~1, cut to fit), taken now.
  std::string Fresh(const std::string& name);
  // Marks a name as taken as it is (a name that fits).
  bool Take(const std::string& name);
  bool Taken(const std::string& name) const { return taken_.count(name) != 0; }

 private:
  std::string Unique(const std::string& name) const;

  std::size_t limit_;
  bool keep_;
  std::map<std::string, std::string> given_;
  std::set<std::string> taken_;
};

struct PlainMaterialOptions {
  std::string copyMapsTo;  // --copy-maps DIR; empty: no copies
};

struct PlainReadState {
  ShortNames materialNames{kMaterialNameSize - 1, false};
  ShortNames mapNames{12, true};
  std::map<std::string, std::string> copied;  // source image -> short name copied
};

// `name` names the input in problems; `folder` is where its map paths are
// relative to. `firstLine` is the line the stream starts at.
uint64_t ReadPlainMaterials(std::FILE* stream, const std::string& name, const std::string& folder,
                            uint64_t firstLine, const PlainMaterialOptions& options,
                            PlainReadState& state, std::vector<WriteProblem>& problems,
                            const std::function<bool(const MaterialRecord&)>& onMaterial);
