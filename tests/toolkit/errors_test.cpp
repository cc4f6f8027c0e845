// The error list: recording order, the end slot, the overflow entry, the
// message texts and reading the list back.
#include "tests/toolkit/toolkit_test_support.h"

namespace {

using ErrorListTest = toolkit_test::ToolkitTest;

// Code zero is what marks a slot as unused, so recording it would be the same as recording
// nothing.
TEST_F(ErrorListTest, CodeZeroChangesNothing) {
  PushError(NO_ZEV_ERRORS);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(RecordedErrorCount(), 0u);
  EXPECT_EQ(ErrorList.slots[0].code, 0);
}

TEST_F(ErrorListTest, FirstErrorFillsFirstSlotWithItsText) {
  PushError(ERR_OPENING_FILE);
  EXPECT_TRUE(ErrorPending);
  EXPECT_EQ(ErrorList.slots[0].code, ERR_OPENING_FILE);
  EXPECT_STREQ(ErrorList.slots[0].message, "ERR_OPENING_FILE: Could not open requested file");
  EXPECT_EQ(ErrorList.slots[1].code, 0);
}

TEST_F(ErrorListTest, TwentiethErrorTakesOverflowAndLaterOnesCollapse) {
  // Codes 1 to 19 fill the ordinary slots exactly, slot i holding code i + 1, with the end and
  // overflow entries still zero.
  for (int32_t code = 1; code <= 19; ++code) PushError(code);
  for (int i = 0; i < kErrorSlots; ++i) EXPECT_EQ(ErrorList.slots[i].code, i + 1);
  EXPECT_EQ(ErrorList.end.code, 0);
  EXPECT_EQ(ErrorList.overflow.code, 0);

  // The first error too many keeps its own code and text in the overflow entry. Only a further one
  // replaces it with N_ERRORS, and the code held there until then is lost.
  PushError(ERR_READING_FILE);
  EXPECT_EQ(ErrorList.overflow.code, ERR_READING_FILE);
  EXPECT_STREQ(ErrorList.overflow.message, ErrorMessage(ERR_READING_FILE));

  PushError(ERR_NO_MEM);
  PushError(ERR_INVALID_ARG);
  EXPECT_EQ(ErrorList.overflow.code, N_ERRORS);
  EXPECT_STREQ(ErrorList.overflow.message,
               "N_ERRORS: More errors were reported then could be recorded.");
  EXPECT_EQ(ErrorList.end.code, 0);
  // 19 slots plus the overflow entry; later errors do not raise the count, and index 19 reads the
  // overflow entry.
  EXPECT_EQ(RecordedErrorCount(), 20u);
  EXPECT_EQ(RecordedError(19).code, N_ERRORS);
}

TEST_F(ErrorListTest, CodesWithoutTextGetTheUnknownText) {
  // A code without a text is still recorded under its own number; only the message falls back.
  PushError(20);
  EXPECT_EQ(ErrorList.slots[0].code, 20);
  EXPECT_STREQ(ErrorList.slots[0].message, "Unknown error code was encountered");
  // Negative codes must take the fallback too, and not be used as an index into the texts.
  for (int32_t code : {-1, 21, 23, INT32_MIN}) {
    EXPECT_STREQ(ErrorMessage(code), "Unknown error code was encountered") << code;
  }
  EXPECT_STREQ(ErrorMessage(ERR_TOO_MANY_FILES),
               "ERR_TOO_MANY_FILES: The toolkit has reached its maximum open file limit of 252 "
               "files.");
}

TEST_F(ErrorListTest, ClearEmptiesListAndFlagAndReadBackFollowsOrder) {
  PushError(ERR_READING_FILE);
  PushError(ERR_READING_DATABASE);
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_READING_FILE, ERR_READING_DATABASE}));
  // Index 5 lies past the two recorded errors but within the slots, and 100 lies outside the list
  // altogether. Both read back as an empty record, so a caller may ask for an index that is too
  // high.
  EXPECT_EQ(RecordedError(5).code, 0);
  EXPECT_EQ(RecordedError(100).message, nullptr);

  ClearErrorList();
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(RecordedErrorCount(), 0u);
  PushError(ERR_NO_MEM);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
}

// Whatever the list held (nothing, a flag alone, every slot and the
// overflow), clearing leaves it all zero and recording starts again at the
// first slot.
TEST_F(ErrorListTest, ClearLeavesAnEmptyListFromEveryState) {
  // The counts stand for an empty list, one error, all slots full with the overflow unused, and an
  // overflow already collapsed to N_ERRORS.
  for (int pushed : {0, 1, kErrorSlots, kErrorSlots + 3}) {
    for (int i = 0; i < pushed; ++i) PushError(ERR_INVALID_CHUNK);
    // With nothing pushed, this raises the flag over an empty list, so clearing cannot depend on
    // finding a recorded error first.
    ErrorPending = true;
    ClearErrorList();
    EXPECT_FALSE(ErrorPending) << pushed;
    for (const ErrorRecord& slot : ErrorList.slots) {
      EXPECT_EQ(slot.code, 0) << pushed;
      EXPECT_EQ(slot.message, nullptr) << pushed;
    }
    EXPECT_EQ(ErrorList.overflow.code, 0) << pushed;
    EXPECT_EQ(ErrorList.overflow.message, nullptr) << pushed;
    PushError(ERR_NO_MEM);
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM}) << pushed;
    // The next round starts by counting its own pushes, so the error just recorded has to go.
    ClearErrorList();
  }
}

}  // namespace
