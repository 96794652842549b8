// gzip round trips and damaged input; pruning empty folders without touching files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/utility/file_util.h"

using namespace fw;

TEST(FileUtil, GzipRoundTripAndDamage) {
  std::string text;
  // Highly repetitive text, so it must shrink to less than a quarter. At over 60,000 bytes it also
  // lies far above the 100-byte limit tried below.
  for (int i = 0; i < 2000; ++i) text += "{\"mCommand\":\"properties\",\"i\":" + std::to_string(i) + "}";
  std::string z = file::GzipCompress(text);
  // Ten bytes is the size of the fixed gzip header, and the check also keeps the two reads below
  // in range.
  ASSERT_GE(z.size(), 10u);
  EXPECT_EQ(uint8_t(z[0]), 0x1f);
  EXPECT_EQ(uint8_t(z[1]), 0x8b) << "a gzip header";
  EXPECT_LT(z.size(), text.size() / 4);
  std::string back;
  ASSERT_TRUE(file::GzipDecompress(z, back));
  EXPECT_EQ(back, text);
  EXPECT_FALSE(file::GzipDecompress(z.substr(0, z.size() / 2), back)) << "truncated";
  // The output still held the full text from the successful call, so a failure has to clear it.
  EXPECT_TRUE(back.empty());
  std::string bad = z;
  // Flips four bits of one byte in the middle, leaving the header and the length intact.
  bad[z.size() / 2] ^= 0x55;
  EXPECT_FALSE(file::GzipDecompress(bad, back));
  EXPECT_FALSE(file::GzipDecompress("not gzip at all", back));
  EXPECT_FALSE(file::GzipDecompress(z, back, 100)) << "over the size limit";
  ASSERT_TRUE(file::GzipDecompress(file::GzipCompress(""), back));
  EXPECT_TRUE(back.empty());
}

// The result tells whether the root itself was removed. Empty folders below it go even when the
// answer is false.
TEST(FileUtil, RemoveEmptyDirectoryKeepsFiles) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  fs::path root = fs::path(tmp ? tmp : "/tmp") / "prune";
  // Clears what an earlier run may have left, since a stray file would change the result.
  fs::remove_all(root);
  fs::create_directories(root / "a/b/c");
  fs::create_directories(root / "keep/x");
  std::ofstream(root / "keep/file.txt") << "x";
  EXPECT_FALSE(file::RemoveEmptyDirectory(root.string())) << "a file remains, so the root stays";
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_FALSE(fs::exists(root / "keep/x"));
  EXPECT_TRUE(fs::exists(root / "keep/file.txt"));
  fs::remove(root / "keep/file.txt");
  EXPECT_TRUE(file::RemoveEmptyDirectory(root.string()));
  EXPECT_FALSE(fs::exists(root));
}
