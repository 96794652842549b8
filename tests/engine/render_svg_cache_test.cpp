// Drawn SVG pictures kept between starts: a later decode takes the kept pixels, each requested size
// is kept apart, and a kept file that does not read back whole is drawn again and rewritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
  EXPECT_TRUE(std::filesystem::exists(SvgRasterCache::FileFor(kSvg, 24, 16)));
}

TEST(RenderSvgCache, AKeptFileThatDoesNotReadBackWholeIsDrawnAgainAndRewritten) {
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='6' height='6'><circle cx='3' cy='3' r='2'/></svg>";
  auto drawn = Texture::Decode(svg);
  ASSERT_TRUE(drawn);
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
    EXPECT_EQ(ReadAll(file), good);
  }
}

}  // namespace
