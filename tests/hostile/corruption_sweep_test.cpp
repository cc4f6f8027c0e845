// Every sample file cut at every length, and changed at every chunk header
// (tag, length, list counts), must end in recorded errors or a clean read:
// never a crash, a hang, a leak or an unsound record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hostile/sample_files.h"
#include "tests/hostile/sweep_support.h"
#include "toolkit/errors.h"

namespace hostile {
namespace {

using chunkwriter::Bytes;
using chunkwriter::TempFile;

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Tags that change how loading or decoding treats the bytes behind a header.
constexpr uint16_t kTagsToTry[] = {
    0x0000, 0xFFFF, 0x3DAA, 0x4D4D, 0x3D3D, 0xAFFF, 0xA010, 0xA200, 0xA230, 0xA000, 0xA300,
    0xA310, 0xA320, 0xA351, 0x0011, 0x0030, 0x8000, 0x8001, 0x8002, 0xB000, 0xB002, 0xB00A,
    0xB010, 0xB011, 0xB020, 0xB029, 0x4000, 0x4100, 0x4110, 0x4120, 0x4130, 0x4150, 0x4190};

std::vector<uint32_t> LengthsToTry(const ChunkSite& site) {
  return {0, 5, 6, 0xFFFFFFFF, 0x7FFFFFFF, site.length - 1, site.length + 1, site.length * 2,
          // The end wraps round to just behind the header.
          0u - site.position + 6};
}

// Offset of a list chunk's element count from its header, when it has one.
bool CountOffset(const ChunkSite& site, const Bytes& bytes, std::size_t& offset) {
  const std::size_t data = site.position + 6;
  switch (site.tag) {
    case 0x4110:
    case 0x4111:
    case 0x4120:
    case 0x4140:
      offset = data;
      return true;
    case 0x4130:  // the count follows the name
      for (std::size_t at = data; at < bytes.size(); ++at) {
        if (bytes[at] == 0) {
          offset = at + 1;
          return true;
        }
      }
      return false;
    default:
      if (site.tag >= 0xB020 && site.tag <= 0xB029) {
        offset = data + 10;  // KeyCount, behind the track bits and two words
        return true;
      }
      return false;
  }
}

std::vector<std::pair<std::string, Bytes>> HeaderVariations(const Bytes& intact,
                                                            const ChunkSite& site) {
  std::vector<std::pair<std::string, Bytes>> variations;
  const std::string where = "chunk " + Hex(site.tag) + " at " + std::to_string(site.position);
  for (uint16_t tag : kTagsToTry) {
    Bytes bytes = intact;
    PutU16(bytes, site.position, tag);
    variations.emplace_back(where + " tag " + Hex(tag), bytes);
  }
  for (int byte = 0; byte < 2; ++byte) {
    Bytes bytes = intact;
    bytes[site.position + byte] ^= 0x80;
    variations.emplace_back(where + " tag byte " + std::to_string(byte) + " flipped", bytes);
  }
  for (uint32_t length : LengthsToTry(site)) {
    Bytes bytes = intact;
    PutU32(bytes, site.position + 2, length);
    variations.emplace_back(where + " length " + Hex(length), bytes);
  }
  std::size_t count = 0;
  if (CountOffset(site, intact, count)) {
    const bool wide = site.tag >= 0xB020;
    for (uint32_t value : {0xFFFFFFFFu, 0x8000u, 0x10000000u}) {
      Bytes bytes = intact;
      if (wide) {
        PutU32(bytes, count, value);
      } else {
        PutU16(bytes, count, static_cast<uint16_t>(value));
      }
      variations.emplace_back(where + " count " + Hex(value), bytes);
    }
  }
  return variations;
}

class CorruptionSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorList();
    samples_ = SampleFiles();
    ASSERT_FALSE(samples_.empty()) << "no sample files under $MLI_SOURCE_DIR/examples";
  }
  std::vector<std::filesystem::path> samples_;
};

TEST_F(CorruptionSweep, SampleFilesReadCleanly) {
  TempFile file({});
  for (const auto& sample : samples_) {
    const SweepRun run = RunVariation(file, ReadBytes(sample));
    EXPECT_EQ(run.fault, "") << sample;
    EXPECT_TRUE(run.report.errors.empty()) << sample << ": first code " << run.report.errors[0];
    EXPECT_TRUE(run.report.loaded) << sample;
    EXPECT_GT(run.report.chunksVisited, 1u) << sample;
  }
}

TEST_F(CorruptionSweep, EveryCutRecordsErrorsAndLosesNothing) {
  TempFile file({});
  for (const auto& sample : samples_) {
    const Bytes intact = ReadBytes(sample);
    FaultLog log;
    std::size_t silent = 0;
    for (std::size_t length = 0; length < intact.size(); ++length) {
      const Bytes cut(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(length));
      const SweepRun run = RunVariation(file, cut);
      log.Note("cut at " + std::to_string(length), run.fault);
      // A file that lost bytes must not read as whole.
      if (run.report.errors.empty()) ++silent;
    }
    EXPECT_EQ(log.count(), 0u) << sample << ": " << log.Summary();
    EXPECT_EQ(silent, 0u) << sample << ": cuts that read without an error";
  }
}

TEST_F(CorruptionSweep, HeaderChangesEndInErrorsOrCleanRead) {
  TempFile file({});
  for (const auto& sample : samples_) {
    const Bytes intact = ReadBytes(sample);
    const std::vector<ChunkSite> sites = ChunkSites(sample);
    ASSERT_FALSE(sites.empty()) << sample;
    FaultLog log;
    std::size_t runs = 0;
    for (const ChunkSite& site : sites) {
      for (const auto& [what, bytes] : HeaderVariations(intact, site)) {
        log.Note(what, RunVariation(file, bytes).fault);
        ++runs;
      }
    }
    EXPECT_EQ(log.count(), 0u) << sample << " (" << runs << " runs): " << log.Summary();
  }
}

}  // namespace
}  // namespace hostile
