// The cache of shipped file hashes: a later start takes an unchanged file's hash from it, a changed
// file is read again, a file too fresh to trust is never recorded, and a damaged cache is dropped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/resource/resource_files.h"
#include "framework/resource/shipped_hash_cache.h"

namespace fs = std::filesystem;
using fw::res::ShippedHashCache;

namespace {

class ShippedHashCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sorvane-hashes-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    cacheFile_ = (dir_ / "hashes.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A shipped file: written, then dated an hour back as an installed file is.
  std::string Shipped(const std::string& name, const std::string& bytes, int hoursAgo = 1) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    return path;
  }

  static std::string Hash(ShippedHashCache& cache, const std::string& path) {
    std::string hex;
    int64_t length = -1;
    EXPECT_TRUE(cache.Sha256(path, hex, length));
    return hex;
  }

  fs::path dir_;
  std::string cacheFile_;
};

TEST_F(ShippedHashCacheTest, ALaterStartTakesUnchangedFilesFromTheCacheAndReadsChangedOnes) {
  const std::string a = Shipped("a.txt", "alpha"), b = Shipped("b.txt", "bravo");
  {
    ShippedHashCache first(cacheFile_);
    EXPECT_EQ(Hash(first, a), fw::res::Sha256Hex("alpha"));
    EXPECT_EQ(Hash(first, b), fw::res::Sha256Hex("bravo"));
    EXPECT_EQ(first.filesRead(), 2);
    first.Save();
  }
  // Same length, new content and a new time: an updated install.
  Shipped("b.txt", "BRAVO", 2);
  ShippedHashCache second(cacheFile_);
  EXPECT_EQ(Hash(second, a), fw::res::Sha256Hex("alpha"));
  EXPECT_EQ(second.filesRead(), 0);
  EXPECT_EQ(Hash(second, b), fw::res::Sha256Hex("BRAVO"));
  EXPECT_EQ(second.filesRead(), 1);

  std::string hex;
  int64_t length = -1;
  EXPECT_FALSE(second.Sha256((dir_ / "missing.txt").string(), hex, length));
}

TEST_F(ShippedHashCacheTest, AFileWrittenJustNowIsReadEveryTime) {
  // Rewritten within the clock's resolution, a file could keep its length and time.
  const std::string path = (dir_ / "fresh.txt").string();
  std::ofstream(path) << "one";
  ShippedHashCache cache(cacheFile_);
  EXPECT_EQ(Hash(cache, path), fw::res::Sha256Hex("one"));
  const auto time = fs::last_write_time(path);
  std::ofstream(path) << "two";
  fs::last_write_time(path, time);
  EXPECT_EQ(Hash(cache, path), fw::res::Sha256Hex("two"));
  EXPECT_EQ(cache.filesRead(), 2);
}

TEST_F(ShippedHashCacheTest, ADamagedCacheIsDroppedAndWrittenAgain) {
  const std::string a = Shipped("a.txt", "alpha");
  {
    ShippedHashCache cache(cacheFile_);
    Hash(cache, a);
    cache.Save();
  }
  std::string good;
  ASSERT_TRUE(fw::res::ReadFile(cacheFile_, good));
  const std::string line = good.substr(good.find('\n') + 1);
  const std::string wrongHash = std::string(64, '0');
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"another format", "hashes 9\n" + line},
      {"a hash that is not one", "sorvane-hashes 1\n5 1 xyz " + a + "\n"},
      {"a negative length", "sorvane-hashes 1\n-5 1 " + wrongHash + " " + a + "\n"},
      {"a line without its path", "sorvane-hashes 1\n5 1 " + wrongHash + "\n"},
      {"a line cut in its hash", good.substr(0, good.find(fw::res::Sha256Hex("alpha")) + 30)},
      {"binary noise", std::string("\x00\xff\x13\n\n", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fw::res::WriteFileAtomic(cacheFile_, c.text));
    ShippedHashCache cache(cacheFile_);
    EXPECT_EQ(Hash(cache, a), fw::res::Sha256Hex("alpha"));
    EXPECT_EQ(cache.filesRead(), 1);
    cache.Save();
    ShippedHashCache after(cacheFile_);
    EXPECT_EQ(Hash(after, a), fw::res::Sha256Hex("alpha"));
    EXPECT_EQ(after.filesRead(), 0);
  }
}

}  // namespace
