// Error codes, their texts and the fixed-size recording list.
#include "toolkit/errors.h"

// Keeps the process-wide error state in fixed storage, so recording allocates nothing and works
// even when memory has run out. PushError fills the slots from the front, then the overflow entry,
// and raises ErrorPending; RecordedErrorCount and RecordedError read the entries back by index,
// and ClearErrorList resets both list and flag. A code of 0 marks an unused entry throughout.
// Nothing here locks, so calls from several threads need outside ordering.
ErrorListType ErrorList = {};
bool ErrorPending = false;

namespace {

constexpr const char* kUnknownError = "Unknown error code was encountered";

// Indexed by error code, so the order must match ErrorCode from 0 to 19. Codes 20 and 21 have no
// text, and N_ERRORS (22) is answered separately.
constexpr const char* kMessages[] = {
    "NO_ZEV_ERRORS: No errors are pending",
    "ERR_NO_MEM: Not enough memory to complete operation",
    "ERR_INVALID_ARG: The argument passed to the function is invalid.  Usually caused by a NULL "
    "pointer or an out of range numeric argument.",
    "ERR_INVALID_DATA: The structure passed as an argument to the function has invalid or out of "
    "range data in its fields.",
    "ERR_INVALID_CHUNK: An invalid chunk structure was encountered while reading the database. "
    "Usually caused by a corrupt database or file",
    "ERR_INVALID_DATABASE: The database passed as an argument has not be created yet.",
    "ERR_WRONG_DATABASE: The database passed as an argument is the wrong kind of database for "
    "this function.",
    "ERR_UNFOUND_CHUNK: The database is missing important file chunks needed to fill out the "
    "requested structure.  Usually caused by a corrupt database or file",
    "ERR_WRONG_OBJECT: The name passed to the functions exists, but is not the type of object "
    "asked for.  For example, asking for a mesh object with the GetCameraByNameQel function.",
    "ERR_NO_SUCH_FILE: The filename passed as an argument for reading does not exist",
    "ERR_INIT_FAILED: Failed to initialize structure passed as an argument",
    "ERR_OPENING_FILE: Could not open requested file",
    "ERR_CLOSING_FILE: Could not close requested file",
    "ERR_READING_FILE: Error occured while reading file",
    "ERR_CREATING_DATABASE: Error occured while creating database",
    "ERR_READING_DATABASE: Error occured while reading database",
    "ERR_WRITING_DATABASE: Error occured while writing database",
    "ERR_WRITING_FILE: Error occured while writing file",
    "ERR_STRING_TOO_LONG: String encountered in file, structure, or as an argument was longer "
    "than expected.  Possibly caused by an uninitialed pointer, corrupt file or database",
    "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 files.",
};

constexpr const char* kTooManyErrors =
    "N_ERRORS: More errors were reported then could be recorded.";

void Store(ErrorRecord& entry, int32_t code) {
  entry.code = code;
  entry.message = ErrorMessage(code);
}

}  // namespace

const char* ErrorMessage(int32_t code) {
  // The cast folds negative codes into the upper range check: -1 becomes 4294967295 and ends as
  // the unknown-error text.
  const auto index = static_cast<uint32_t>(code);
  if (index < sizeof kMessages / sizeof kMessages[0]) return kMessages[index];
  if (index == N_ERRORS) return kTooManyErrors;
  return kUnknownError;
}

void PushError(int32_t code) {
  // Storing code 0 would leave the slot looking free, so it is dropped before the flag is raised.
  if (code == NO_ZEV_ERRORS) return;
  ErrorPending = true;
  for (int i = 0; i < kErrorSlots; ++i) {
    if (ErrorList.slots[i].code != 0) continue;
    Store(ErrorList.slots[i], code);
    // Keeps a zero code behind the newest entry for readers that walk until 0. After the last
    // slot, index 18, that terminator is `end`.
    if (i + 1 < kErrorSlots) {
      ErrorList.slots[i + 1].code = 0;
    } else {
      ErrorList.end.code = 0;
    }
    return;
  }
  // The 20th error is still kept as itself in the overflow entry. The 21st replaces it with
  // N_ERRORS, which loses the 20th code, and later errors leave it at N_ERRORS.
  if (ErrorList.overflow.code == 0) {
    Store(ErrorList.overflow, code);
  } else {
    Store(ErrorList.overflow, N_ERRORS);
  }
}

// Recording fills the slots in order and clearing empties them all, so a
// list whose first slot and overflow are unused holds nothing to clear: most
// calls, made before each entry is read, find it so.
void ClearErrorList() {
  // Lowered before the early return, so the flag is cleared even when the list is already empty.
  ErrorPending = false;
  if (ErrorList.slots[0].code == 0 && ErrorList.overflow.code == 0) return;
  ErrorList = {};
}

uint32_t RecordedErrorCount() {
  uint32_t count = 0;
  while (count < kErrorSlots && ErrorList.slots[count].code != 0) ++count;
  // Overflow counts only behind a full row of slots, which keeps the indexes gapless: the result
  // runs from 0 to 20, and index 19 is the overflow entry.
  if (count == kErrorSlots && ErrorList.overflow.code != 0) ++count;
  return count;
}

ErrorRecord RecordedError(uint32_t index) {
  if (index < kErrorSlots) return ErrorList.slots[index];
  if (index == kErrorSlots) return ErrorList.overflow;
  // An index of 20 or more yields code 0 and a null message, so callers must check before using
  // the text.
  return ErrorRecord{0, nullptr};
}
