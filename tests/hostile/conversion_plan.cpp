// Converting the records of a sweep through the host, when there is one.
#include "tests/hostile/conversion_plan.h"

#if MLI_HAVE_HOST
#include <string>

#include "convert/material_conversion.h"
#include "host/host.h"
#include "host/report_json.h"
#include "writer/json_writer.h"
#endif

namespace hostile {

#if MLI_HAVE_HOST

ConversionScope::ConversionScope() : host_(std::make_unique<Host>()) {}
ConversionScope::~ConversionScope() = default;

ReadPlan ConversionScope::Plan() {
  ReadPlan plan;
  Host* host = host_.get();
  // The callback holds a plain pointer to the host this scope owns, so the plan must not be used
  // after the scope has ended.
  plan.onRecord = [host](const MaterialRecord& record) {
    const StdMat* material = ConvertMaterial(record);
    // The callback returns false when the conversion gives no material, and likewise below when
    // the written report is empty.
    if (material == nullptr) return false;
    std::string report;
    {
      OutputBuffer buffer(&report);
      JsonWriter json(buffer);
      WriteMaterialJson(json, *host, *material);
    }
    // The text is looked at only after the block above has ended the writer and its buffer.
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
