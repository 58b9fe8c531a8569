// The output proxy that library encoders write through: small writes gathered, seeks back
// (a line-offset table written last at the front), large writes, and failures reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "tools/file_output.h"

namespace kelvane::cli {
namespace {

// Drives FileOutput as an encoder would and compares the file on disk with a copy built in memory,
// then checks how failures come back. The first test adds each piece to the expected bytes as it
// writes it, and loads the file only after the writer is gone.
std::string TempFile() {
  const std::string path = ::testing::TempDir() + "kelvane_file_output.bin";
  std::ofstream(path, std::ios::binary) << "old contents, longer than what is written";
  return path;
}

std::vector<unsigned char> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FileOutput, WritesWhatWritersHandOverWhereTheyAsk) {
  std::vector<unsigned char> big((std::size_t{3} << 20) + 5);
  // The values wrap at 256, so a block that is lost or moved shows up unless the shift is a
  // multiple of 256.
  std::iota(big.begin(), big.end(), 0);
  const std::string path = TempFile();
  std::vector<unsigned char> expected;
  {
    FileOutput file(path);
    ASSERT_EQ(file.Error(), 0);
    // A table of offsets first, filled in at the end; then many small pieces, one large one.
    const std::vector<unsigned char> zeros(16, 0);
    // These 16 bytes stay out of the expected bytes until the table replaces them, which is why
    // the size check adds 16.
    EXPECT_EQ(file.write(zeros.data(), zeros.size()), zeros.size());
    for (int i = 0; i < 100000; ++i) {
      const unsigned char piece[3] = {static_cast<unsigned char>(i), 7,
                                      static_cast<unsigned char>(i >> 8)};
      EXPECT_EQ(file.write(piece, sizeof piece), sizeof piece);
      expected.insert(expected.end(), piece, piece + 3);
    }
    EXPECT_EQ(file.write(big.data(), big.size()), big.size());
    expected.insert(expected.end(), big.begin(), big.end());
    const unsigned char tail[2] = {1, 2};
    EXPECT_EQ(file.write(tail, 2), 2u);
    expected.insert(expected.end(), tail, tail + 2);
    EXPECT_EQ(file.size(), 16 + expected.size());
    std::vector<unsigned char> table(16, 0xab);
    // The table goes in by both routes: seek and write fill bytes 0 to 7, and pwrite fills 8 to 15
    // at an offset of its own.
    EXPECT_TRUE(file.seek(0));
    EXPECT_EQ(file.write(table.data(), 8), 8u);
    EXPECT_EQ(file.pwrite(table.data(), 8, 8), 8u);
    expected.insert(expected.begin(), table.begin(), table.end());
    EXPECT_TRUE(file.Finish());
  }
  EXPECT_EQ(Load(path), expected);
  std::remove(path.c_str());
}

TEST(FileOutput, ReportsAFullDiskAndAMissingFile) {
  const std::vector<unsigned char> bytes(std::size_t{2} << 20, 1);
  FileOutput full("/dev/full");
  ASSERT_EQ(full.Error(), 0);
  // The results of these writes are not checked, because a gathered write may fail only later;
  // Finish and Error must report it.
  full.write(bytes.data(), 10);
  full.write(bytes.data(), bytes.size());
  EXPECT_FALSE(full.Finish());
  EXPECT_NE(full.Error(), 0);

  // The folder does not exist, so opening fails. The constructor records that in Error, and later
  // writes take 0 bytes.
  FileOutput missing(::testing::TempDir() + "no such folder/kelvane.bin");
  EXPECT_NE(missing.Error(), 0);
  EXPECT_EQ(missing.write(bytes.data(), 10), 0u);
  EXPECT_FALSE(missing.Finish());
}

}  // namespace
}  // namespace kelvane::cli
