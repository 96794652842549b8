// Drawn SVG pictures kept between starts: a later decode takes the kept pixels, each requested size
// is kept apart, and a kept file that does not read back whole is drawn again and rewritten; a
// picture drawn ahead on another thread is taken once, and let go when nobody takes it; temp files
// a start cut off mid-write left are swept once old.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/render/alpha_coverage.h"
#include "engine/render/svg_raster_cache.h"
#include "engine/render/texture.h"

using namespace eng;

namespace {

const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'><rect width='12' height='4' fill='#3060f0'/></svg>";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RenderSvgCache, ALaterDecodeTakesTheKeptPixelsForItsOwnSize) {
  auto first = Texture::Decode(kSvg);
  ASSERT_TRUE(first);
  SvgRasterCache::FinishWrites();
  const std::string file = SvgRasterCache::FileFor(kSvg, 0, 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(SvgRasterCache::FileFor(kSvg, 24, 16)));

  // Kept pixels that differ from a fresh drawing show that the decode read them.
  Bitmap marked = first->image();
  marked.pixels[0] = 7;
  SvgRasterCache::Store(kSvg, 0, 0, marked);
  auto again = Texture::Decode(kSvg);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->image().pixels, marked.pixels);

  auto larger = Texture::Decode(kSvg, 24, 16);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->width(), 24);
  EXPECT_NE(larger->image().pixels[0], 7);
  SvgRasterCache::FinishWrites();
  EXPECT_TRUE(std::filesystem::exists(SvgRasterCache::FileFor(kSvg, 24, 16)));
}

TEST(RenderSvgCache, AKeptFileThatDoesNotReadBackWholeIsDrawnAgainAndRewritten) {
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='6' height='6'><circle cx='3' cy='3' r='2'/></svg>";
  auto drawn = Texture::Decode(svg);
  ASSERT_TRUE(drawn);
  SvgRasterCache::FinishWrites();
  const std::string file = SvgRasterCache::FileFor(svg, 0, 0);
  const std::string good = ReadAll(file);
  ASSERT_GT(good.size(), 20u);
  std::string otherKey = good;
  otherKey[12] ^= 1;
  std::string otherMagic = good;
  otherMagic[0] = 'X';
  std::string huge = good;
  huge[4] = huge[5] = huge[6] = huge[7] = char(0x7f);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 5)},
      {"one byte too many", good + "x"},
      {"another picture's key", otherKey},
      {"another format", otherMagic},
      {"an absurd width", huge},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(file, c.bytes);
    Bitmap kept;
    EXPECT_FALSE(SvgRasterCache::Find(svg, 0, 0, kept));
    auto again = Texture::Decode(svg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image().pixels, drawn->image().pixels);
    SvgRasterCache::FinishWrites();
    EXPECT_EQ(ReadAll(file), good);
  }
}

TEST(RenderSvgCache, AStartEndedMidWriteLeavesNoFileThatReadsBack) {
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='5' height='7'><rect width='5' height='3'/></svg>";
  const std::string file = SvgRasterCache::FileFor(svg, 0, 0);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::filesystem::remove(file);
  // What a write cut off leaves: its temp file, half written, under another name.
  WriteAll(file + ".1.tmp", "SVR1");
  Bitmap kept;
  EXPECT_FALSE(SvgRasterCache::Find(svg, 0, 0, kept));
  Bitmap drawn;
  ASSERT_TRUE(SvgRasterCache::Draw(svg, 0, 0, "test", drawn));
  SvgRasterCache::FinishWrites();
  ASSERT_TRUE(SvgRasterCache::Find(svg, 0, 0, kept));
  EXPECT_EQ(kept.pixels, drawn.pixels);
  EXPECT_EQ(kept.width, 5);
  std::filesystem::remove(file + ".1.tmp");
}

TEST(RenderSvgCache, APictureDrawnAheadIsTakenOnceWithItsCoverage) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='20' height='20' fill='#fff'/></svg>";
  Bitmap direct;
  ASSERT_TRUE(SvgRasterCache::Draw(svg, 80, 40, "test", direct));
  AlphaCoverage want;
  want.Build(direct);

  std::shared_ptr<void> handle;
  std::thread([&] { handle = SvgRasterCache::Prepare(svg, 80, 40, "test"); }).join();
  Bitmap other;
  EXPECT_FALSE(SvgRasterCache::TakePrepared(svg, 40, 20, other, nullptr)) << "another size is another picture";
  Bitmap taken;
  AlphaCoverage coverage;
  ASSERT_TRUE(SvgRasterCache::TakePrepared(svg, 80, 40, taken, &coverage));
  EXPECT_EQ(taken.width, 80);
  EXPECT_EQ(taken.pixels, direct.pixels);
  ASSERT_TRUE(coverage.built());
  for (float u : {0.1f, 0.3f, 0.6f, 0.9f})
    EXPECT_EQ(coverage.Sample(u, 0.2f, u + 0.05f, 0.8f), want.Sample(u, 0.2f, u + 0.05f, 0.8f)) << u;
  EXPECT_EQ(coverage.Sample(0.1f, 0.2f, 0.2f, 0.8f), AlphaCoverage::Kind::White);
  EXPECT_FALSE(SvgRasterCache::TakePrepared(svg, 80, 40, taken, nullptr)) << "taken once";

  // Nobody took it and its load let go: nothing is held for a later take.
  handle = SvgRasterCache::Prepare(svg, 80, 40, "test");
  handle.reset();
  EXPECT_FALSE(SvgRasterCache::TakePrepared(svg, 80, 40, taken, nullptr));
}

TEST(RenderSvgCache, APictureDrawnAheadIsTheOneItsLoadTakesAndIsDrawnAheadOnlyOnce) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'><rect width='10' height='20' fill='#f00'/></svg>";
  std::shared_ptr<void> ahead;
  std::thread([&] { ahead = SvgRasterCache::PrepareAhead(svg, 60, 40, "test"); }).join();
  ASSERT_TRUE(ahead);
  // The load's own step finds the finished picture instead of drawing it again.
  EXPECT_EQ(SvgRasterCache::Prepare(svg, 60, 40, "test"), ahead);
  Bitmap taken;
  AlphaCoverage coverage;
  ASSERT_TRUE(SvgRasterCache::TakePrepared(svg, 60, 40, taken, &coverage));
  EXPECT_TRUE(coverage.built());
  Bitmap direct;
  ASSERT_TRUE(SvgRasterCache::Draw(svg, 60, 40, "test", direct));
  EXPECT_EQ(taken.pixels, direct.pixels);
  ahead.reset();

  // Drawn in this start (its texture made): nothing to draw ahead, at this size or after a Draw.
  EXPECT_FALSE(SvgRasterCache::PrepareAhead(svg, 60, 40, "test"));
  ASSERT_TRUE(SvgRasterCache::Draw(svg, 90, 60, "test", direct));
  EXPECT_FALSE(SvgRasterCache::PrepareAhead(svg, 90, 60, "test"));
  EXPECT_TRUE(SvgRasterCache::PrepareAhead(svg, 120, 80, "test")) << "another size is another picture";
}

TEST(RenderSvgCache, TheSweepRemovesOnlyOldTempFilesOfTheCacheOwnPattern) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(SvgRasterCache::FileFor(kSvg, 0, 0)).parent_path();
  fs::create_directories(dir / "inner");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const auto recent = fs::file_time_type::clock::now() - std::chrono::seconds(20);
  struct Case {
    std::string name;
    bool old, swept;
  } cases[] = {
      {"00ff00ff00ff00ff.rgba.4242.tmp", true, true},
      {"00ff00ff00ff00ff.rgba.4242.tmp.keep", true, false},
      {"00ff00ff00ff00fe.rgba.4243.tmp", false, false},   // a write in flight
      {"00ff00ff00ff00fd.rgba", true, false},             // a kept picture, however old
      {"00FF00FF00FF00FF.rgba.1.tmp", true, false},       // not a name the cache writes
      {"00ff00ff00ff00f.rgba.1.tmp", true, false},
      {"00ff00ff00ff00fc.rgba..tmp", true, false},
      {"00ff00ff00ff00fb.rgba.12x.tmp", true, false},
      {"notes.tmp", true, false},
      {"inner/00ff00ff00ff00fa.rgba.7.tmp", true, false},  // only the cache folder itself
  };
  for (const Case& c : cases) {
    WriteAll((dir / c.name).string(), "SVR1");
    fs::last_write_time(dir / c.name, c.old ? old : recent);
  }
  // A folder and a link named like a temp file are not files the cache wrote.
  fs::create_directories(dir / "00ff00ff00ff00f9.rgba.8.tmp");
  fs::last_write_time(dir / "00ff00ff00ff00f9.rgba.8.tmp", old);
  fs::create_symlink(dir / "00ff00ff00ff00fd.rgba", dir / "00ff00ff00ff00f8.rgba.9.tmp");

  SvgRasterCache::SweepStaleTemps();
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.swept) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / "00ff00ff00ff00f9.rgba.8.tmp"));
  EXPECT_TRUE(fs::is_symlink(dir / "00ff00ff00ff00f8.rgba.9.tmp"));
  EXPECT_TRUE(fs::exists(dir / "00ff00ff00ff00fd.rgba"));

  fs::remove_all(dir / "inner");
  for (const Case& c : cases) fs::remove(dir / c.name);
  fs::remove(dir / "00ff00ff00ff00f8.rgba.9.tmp");
  fs::remove(dir / "00ff00ff00ff00f9.rgba.8.tmp");
}

}  // namespace
