// The shipped SVG art's gradients: the rasteriser reads a bare number in a bounding-box gradient's
// coordinates as user units, so `y2="1"` ends the ramp one unit below the top and the shape comes
// out flat in its last stop. Every such gradient gives its coordinates in percent, and a decoded
// sheet shows its ramps.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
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

// Each gradient's opening tag, as written in the file.
std::vector<std::string> GradientTags(const std::string& text) {
  std::vector<std::string> tags;
  for (const char* open : {"<linearGradient", "<radialGradient"}) {
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t end = text.find('>', at);
      if (end == std::string::npos) break;
      tags.push_back(text.substr(at, end - at + 1));
    }
  }
  return tags;
}

TEST(ShippedArtGradients, BoundingBoxCoordinatesAreGivenInPercent) {
  int gradients = 0;
  for (const fs::path& file : ShippedSvgs()) {
    for (const std::string& g : GradientTags(ReadFileText(file.string()))) {
      if (g.find("userSpaceOnUse") != std::string::npos) continue;
      ++gradients;
      for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
        const std::string attr = std::string(name) + "=\"";
        for (size_t at = g.find(attr); at != std::string::npos; at = g.find(attr, at + 1)) {
          if (at == 0 || !std::isspace(static_cast<unsigned char>(g[at - 1]))) continue;  // "fr" is not "r"
          const size_t from = at + attr.size(), to = g.find('"', from);
          ASSERT_NE(to, std::string::npos) << file.filename().string() << ": " << g;
          const std::string value = g.substr(from, to - from);
          EXPECT_TRUE(!value.empty() && value.back() == '%') << file.filename().string() << ": " << g;
        }
      }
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
