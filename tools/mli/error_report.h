// Takes the errors the toolkit has recorded out of its process-wide list, so
// that a command can clear the list before its next stage and still report
// every failure afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReportedError {
  int32_t code;
  std::string message;
};

// Every error recorded since the list was last cleared, oldest first.
std::vector<ReportedError> TakeRecordedErrors();
