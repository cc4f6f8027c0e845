// The toolkit's one error channel: a fixed list of recorded codes and the
// process-wide flag that every caller tests right after each toolkit call.
#pragma once

#include <cstdint>

enum ErrorCode : int32_t {
  NO_ZEV_ERRORS = 0,
  ERR_NO_MEM = 1,
  ERR_INVALID_ARG = 2,
  ERR_INVALID_DATA = 3,
  ERR_INVALID_CHUNK = 4,
  ERR_INVALID_DATABASE = 5,
  ERR_WRONG_DATABASE = 6,
  ERR_UNFOUND_CHUNK = 7,
  ERR_WRONG_OBJECT = 8,
  ERR_NO_SUCH_FILE = 9,
  ERR_INIT_FAILED = 10,
  ERR_OPENING_FILE = 11,
  ERR_CLOSING_FILE = 12,
  ERR_READING_FILE = 13,
  ERR_CREATING_DATABASE = 14,
  ERR_READING_DATABASE = 15,
  ERR_WRITING_DATABASE = 16,
  ERR_WRITING_FILE = 17,
  ERR_STRING_TOO_LONG = 18,
  ERR_TOO_MANY_FILES = 19,
  N_ERRORS = 22,
};

struct ErrorRecord {
  int32_t code;
  const char* message;  // static text, never freed
};

constexpr int kErrorSlots = 19;

struct ErrorListType {
  ErrorRecord slots[kErrorSlots];
  ErrorRecord end;  // code stays 0, so a reader can walk until code 0
  ErrorRecord overflow;
};

extern ErrorListType ErrorList;
extern bool ErrorPending;

void PushError(int32_t code);
const char* ErrorMessage(int32_t code);

// Empties the list and clears ErrorPending; called before each import and
// before each material is read, so that one failure does not poison the next.
void ClearErrorList();

// The recorded errors in the order they were recorded: the slots, then the
// overflow entry when it is in use.
uint32_t RecordedErrorCount();
ErrorRecord RecordedError(uint32_t index);
