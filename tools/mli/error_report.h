// Takes the errors the toolkit has recorded out of its process-wide list, so
// that a command can clear the list before its next stage and still report
// every failure afterwards.
#pragma once

#include <cstdint>
#include <vector>

struct ReportedError {
  int32_t code;
  const char* message;  // the toolkit's static text: a flood of errors costs no copies
};

// Every error recorded since the list was last cleared, oldest first.
std::vector<ReportedError> TakeRecordedErrors();
