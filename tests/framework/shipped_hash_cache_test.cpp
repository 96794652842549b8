// The cache of shipped file hashes: a later start takes an unchanged file's hash from it, a changed
// file is read again, a file too fresh to trust is never recorded, and a damaged cache is dropped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

TEST_F(ShippedHashCacheTest, AKeptLineIsMatchedByTheFileSystemsLengthAndTime) {
  // The cache's lines carry std::filesystem's length and time of the file (as earlier starts wrote
  // them); a lookup that read the time some other way would hash every file again.
  const std::string a = Shipped("a.txt", "alpha");
  const int64_t mtimeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              fs::last_write_time(a).time_since_epoch()).count();
  const std::string kept = std::string(64, 'a');
  ASSERT_TRUE(fw::res::WriteFileAtomic(cacheFile_, "sorvane-hashes 1\n" + std::to_string(fs::file_size(a)) + " " +
                                                       std::to_string(mtimeNs) + " " + kept + " " + a + "\n"));
  ShippedHashCache cache(cacheFile_);
  EXPECT_EQ(Hash(cache, a), kept);
  EXPECT_EQ(cache.filesRead(), 0);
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

// Hashed ahead on a worker, a lookup gives what the file holds at the lookup: the worker's hash
// only for a file as the worker found it, and never for one too fresh to be recorded.
TEST_F(ShippedHashCacheTest, HashedAheadALookupGivesWhatTheFileHoldsThen) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file when the worker looks
    void (*change)(const std::string& path);
    const char* now;  // nullptr: the lookup finds no file
    int keptBefore;   // 1: the file's hash is in the cache file already
  };
  auto keepTime = [](const std::string& path, const char* bytes) {
    const auto time = fs::last_write_time(path);
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, time);
  };
  const Case cases[] = {
      {"unchanged", "alpha", nullptr, "alpha", 0},
      {"unchanged and kept", "alpha", nullptr, "alpha", 1},
      {"rewritten, an hour later",
       "alpha",
       [](const std::string& p) {
         std::ofstream(p, std::ios::binary) << "ALPHA";
         fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(30));
       },
       "ALPHA", 0},
      // The worker hashes a fresh file but may not vouch for it: a rewrite can keep length and time.
      {"fresh, rewritten keeping its time", nullptr, nullptr, "two", 0},
      {"removed", "alpha", [](const std::string& p) { fs::remove(p); }, nullptr, 0},
      {"appears after", nullptr, nullptr, "bravo", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(cacheFile_);
    const std::string path = (dir_ / "f.txt").string();
    fs::remove(path);
    const bool fresh = std::string(c.name).rfind("fresh", 0) == 0;
    if (fresh) std::ofstream(path, std::ios::binary) << "one";
    else if (c.before) Shipped("f.txt", c.before);
    if (c.keptBefore) {
      ShippedHashCache earlier(cacheFile_);
      Hash(earlier, path);
      earlier.Save();
    }
    ShippedHashCache cache(cacheFile_);
    cache.HashAhead([path, none = (dir_ / "none.txt").string()] { return std::vector<std::string>{path, none}; });
    // The worker has looked at every file before they change (at idle priority it may take a while).
    for (int i = 0; i < 500 && !cache.aheadDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(cache.aheadDone());
    if (fresh) {
      keepTime(path, c.now);
    } else if (c.change) {
      c.change(path);
    } else if (!c.before && c.now) {
      Shipped("f.txt", c.now);
    }
    std::string hex;
    int64_t length = -1;
    ASSERT_EQ(cache.Sha256(path, hex, length), c.now != nullptr);
    if (!c.now) continue;
    EXPECT_EQ(hex, fw::res::Sha256Hex(c.now));
    EXPECT_EQ(length, int64_t(std::string(c.now).size()));
    EXPECT_EQ(cache.filesRead(), c.keptBefore ? 0 : 1);
    // What the lookup took is kept for the next start unless the file is too fresh.
    cache.Save();
    ShippedHashCache next(cacheFile_);
    EXPECT_EQ(Hash(next, path), fw::res::Sha256Hex(c.now));
    EXPECT_EQ(next.filesRead(), fresh ? 1 : 0);
  }
}

}  // namespace
