// When the host and the conversion are part of the build, every record a
// sweep reads goes on as an import takes it: converted into a host material
// with its maps, and the material written out as the host reports it.
#pragma once

#include <memory>

#include "fuzz/read_everything.h"

class Host;

namespace hostile {

class ConversionScope {
 public:
  ConversionScope();  // a fresh host for the records of one run
  ~ConversionScope();
  ConversionScope(const ConversionScope&) = delete;
  ConversionScope& operator=(const ConversionScope&) = delete;

  // The plan of a complete read, converting each record when a host exists.
  ReadPlan Plan();

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace hostile
