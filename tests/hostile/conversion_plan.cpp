// Converting the records of a sweep through the host, when there is one.
#include "tests/hostile/conversion_plan.h"

#if MLI_HAVE_HOST
#include <nlohmann/json.hpp>

#include "convert/material_conversion.h"
#include "host/host.h"
#include "host/report_json.h"
#endif

namespace hostile {

#if MLI_HAVE_HOST

ConversionScope::ConversionScope() : host_(std::make_unique<Host>()) {}
ConversionScope::~ConversionScope() = default;

ReadPlan ConversionScope::Plan() {
  ReadPlan plan;
  Host* host = host_.get();
  plan.onRecord = [host](const MaterialRecord& record) {
    const StdMat* material = ConvertMaterial(record);
    if (material == nullptr) return false;
    // Names from the file carry no encoding; the tools write them so too.
    const std::string report = MaterialToJson(*host, *material)
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return !report.empty();
  };
  return plan;
}

#else

ConversionScope::ConversionScope() = default;
ConversionScope::~ConversionScope() = default;
ReadPlan ConversionScope::Plan() {
  return {};
}

#endif

}  // namespace hostile
