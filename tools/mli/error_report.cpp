// Copies the recorded errors out of the toolkit's list.
#include "tools/mli/error_report.h"

#include "toolkit/errors.h"

std::vector<ReportedError> TakeRecordedErrors() {
  std::vector<ReportedError> errors;
  const uint32_t count = RecordedErrorCount();
  for (uint32_t i = 0; i < count; ++i) {
    const ErrorRecord record = RecordedError(i);
    // A record without a text of its own gets the general text for its code. Nothing here clears
    // the list; that is left to the caller.
    const char* message = record.message != nullptr ? record.message : ErrorMessage(record.code);
    errors.push_back({record.code, message});
  }
  return errors;
}
