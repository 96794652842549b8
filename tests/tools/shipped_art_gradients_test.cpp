// The shipped SVG art's gradients: the rasteriser reads a bare number in a bounding-box gradient's
// coordinates as user units, so `y2="1"` ends the ramp one unit below the top and the shape comes
// out flat in its last stop. Every such gradient gives its coordinates in percent, and a decoded
// sheet shows its ramps.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "tests/support/test_text.h"

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> ShippedSvgs() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(SORVANE_ASSETS_DIR))
    if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
  return files;
}

TEST(ShippedArtGradients, BoundingBoxCoordinatesAreGivenInPercent) {
  const std::regex tag(R"(<(linear|radial)Gradient\b[^>]*>)");
  const std::regex coord(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
  int gradients = 0;
  for (const fs::path& file : ShippedSvgs()) {
    const std::string text = ReadFileText(file.string());
    for (std::sregex_iterator t(text.begin(), text.end(), tag), end; t != end; ++t) {
      const std::string g = t->str();
      if (g.find("userSpaceOnUse") != std::string::npos) continue;
      ++gradients;
      for (std::sregex_iterator c(g.begin(), g.end(), coord); c != end; ++c)
        EXPECT_EQ((*c)[2].str().back(), '%') << file.filename().string() << ": " << g;
    }
  }
  EXPECT_GT(gradients, 50) << "the sheets' gradients were not found";
}

TEST(ShippedArtGradients, DecodedSheetShowsItsRamps) {
  const std::string path = std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/Modules/Home/Atlas/Home.svg";
  std::shared_ptr<eng::Texture> sheet = eng::Texture::Decode(ReadFileText(path), 1024, 1024, "Home.svg");
  ASSERT_TRUE(sheet);
  const eng::Bitmap& img = sheet->image();
  ASSERT_EQ(img.width, 1024);
  // ui_Home_fade: a dark shade from 55% at its top down to clear at its foot.
  EXPECT_NEAR(img.At(504, 600).a, 140, 4);
  EXPECT_NEAR(img.At(504, 664).a, 70, 6);
  EXPECT_LE(img.At(504, 727).a, 4);
  // ui_Home_btn_9_1's face: #7EE06A at its top to #45B24A at its foot.
  const eng::Color32 top = img.At(672, 10), foot = img.At(672, 170);
  EXPECT_GT(int(top.g) - int(foot.g), 30) << int(top.g) << " against " << int(foot.g);
}

}  // namespace
