// The game binary opens the toast and the confirm dialog with `--form ID` after its normal start,
// headless, in each of the four languages, and saves a screenshot; every text area of the form
// must hold drawn text (ink on the light panel, white on the buttons and the toast).
// The screenshots stay in the test's temp folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace {

struct Area {
  const char* name;
  int x0, y0, x1, y1;  // pixels, bottom-left origin, on the 1080x1920 phone
  bool dark;           // ink on a light ground, else white on a coloured one
  bool blank = false;  // a control: ground without text, where the count must stay near 0
};

struct ShotCase {
  int formId;
  const char* language;
  std::vector<Area> areas;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.formId << " " << c.language; }


// Where the shipped prefabs put their texts (see docs/ui-style.md): the dialog panel is 900x780
// centred 40 units above the middle, the toast 900x132 with its bottom 360 units up.
const std::vector<Area> kConfirmAreas = {{"title", 150, 1245, 930, 1322, true},
                                         {"message", 190, 900, 890, 1170, true},
                                         {"cancel label", 170, 690, 500, 810, false},
                                         {"confirm label", 580, 690, 910, 810, false},
                                         {"well margin", 150, 880, 185, 1190, true, true},
                                         {"button face", 566, 700, 600, 800, false, true}};
const std::vector<Area> kToastAreas = {{"message", 150, 378, 930, 476, false},
                                       {"pill margin", 100, 380, 140, 470, false, true}};

int CountTextPixels(const eng::Texture& shot, const Area& a) {
  int n = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) {
      eng::Color32 c = shot.GetPixel(x, y);
      const int lum = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
      n += a.dark ? lum < 140 : (c.r >= 245 && c.g >= 245 && c.b >= 245);
    }
  return n;
}

class FormScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(FormScreenshotTest, TextAreasAreDrawn) {
  const ShotCase& c = GetParam();
  const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/form-shots";
  std::filesystem::create_directories(dir);
  const std::string shot = dir + "/form-" + std::to_string(c.formId) + "-" + c.language + ".png";
  const std::string log = shot + ".log";
  std::filesystem::remove(shot);
  // The leak checker's own tracer thread dies at exit in some of these child runs of a sanitizer
  // build (a fault of the tool, not of the game); leaks are checked in the test processes.
  // No game server: the start uses the resources packed with the game.
  const std::string cmd = std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" SORVANE_COMMON_URL= \"") + SORVANE_BINARY_DIR +
                          "/app/sorvane\" --headless --form " +
                          std::to_string(c.formId) + " --device-field language=" + c.language +
                          " --frames 45 --screenshot \"" + shot + "\" > \"" + log + "\" 2>&1";
  const int rc = std::system(cmd.c_str());
  if (rc != 0) {
    // The run's own output is in a temp folder that goes with the test; show its end here.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    FAIL() << cmd << "\nexited with " << rc << "; its output ends:\n"
           << (all.size() > 6000 ? all.substr(all.size() - 6000) : all);
  }
  auto texture = eng::Texture::LoadFile(shot);
  ASSERT_TRUE(texture) << shot;
  ASSERT_EQ(texture->width(), 1080);
  ASSERT_EQ(texture->height(), 1920);
  for (const Area& a : c.areas) {
    const int area = (a.x1 - a.x0) * (a.y1 - a.y0);
    const int drawn = CountTextPixels(*texture, a);
    if (a.blank) {
      EXPECT_LT(drawn, 40) << a.name << " of form " << c.formId << " in " << c.language << " (" << shot << ")";
      continue;
    }
    EXPECT_GT(drawn, 300) << a.name << " of form " << c.formId << " in " << c.language << " (" << shot << ")";
    EXPECT_LT(drawn, area / 2) << a.name << ": the area is filled, not lettered";
  }
  std::ifstream in(log);
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_EQ(out.str().find("was not opened"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("the start did not reach the form"), std::string::npos) << out.str();
}

std::vector<ShotCase> Cases() {
  std::vector<ShotCase> v;
  for (const char* lang : {"English", "ChineseSimplified", "ChineseTraditional", "Korean"}) {
    v.push_back({10002, lang, kConfirmAreas});
    v.push_back({10003, lang, kToastAreas});
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(Languages, FormScreenshotTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ShotCase>& i) {
                           return std::string(i.param.formId == 10002 ? "Confirm" : "Toast") + i.param.language;
                         });

}  // namespace
