// gen-media: pictures and clips per row under the content layout, different for every row, made
// again only when the table changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/texture.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GenMediaTest : ::testing::Test {
  std::string dir, table, out;
  void SetUp() override {
    dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/gen-media-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    table = dir + "/ImageInfo.txt";
    out = dir + "/content";
    WriteTable("");
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteTable(const std::string& extra) {
    std::ofstream t(table, std::ios::trunc);
    t << "#\tImageInfo\n#\tId\tRemark\tImageName\tSourceType\tRootType\tLevel\tIsLocal\n"
      << "\t1\ta\tpic_a\t1\tLVGP\t1\t0\n"
      << "\t2\tb\tpic_b\t1\tVIDEO\t2\t0\n"
      << "\t3\tshipped\tpic_c\t1\tLVGP\t3\t1\n"
      << "\t4\tbad\t../escape\t1\tLVGP\t4\t0\n"
      << extra;
  }
  int Run(const std::string& args, std::string* output = nullptr) {
    const std::string cmd = std::string(GEN_MEDIA_BIN) + " --table " + table + " --out " + out +
                            " --local-out " + dir + "/local --video 64x96 --seconds 1 --jobs 2 " + args +
                            " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) text += buf;
    const int rc = p ? pclose(p) : -1;
    if (output) *output = text;
    return rc;
  }
};

TEST_F(GenMediaTest, EveryRowGetsItsOwnPicturesAndClip) {
  std::string log;
  ASSERT_EQ(Run("", &log), 0) << log;
  for (const char* f : {"assets/LVGP/S/pic_a.jpg", "assets/LVGP/L/pic_a.jpg", "assets/LVGP/V/pic_a.mp4",
                        "assets/VIDEO/S/pic_b.jpg", "assets/VIDEO/L/pic_b.jpg", "assets/VIDEO/V/pic_b.mp4"})
    EXPECT_TRUE(fs::exists(out + "/" + f)) << f;
  // The shipped row's pictures go to the game's texture folder, not the server.
  EXPECT_TRUE(fs::exists(dir + "/local/GameMain/VYQResources/Texture/LVGP/S/pic_c.jpg"));
  EXPECT_TRUE(fs::exists(dir + "/local/GameMain/VYQResources/Texture/LVGP/L/pic_c.jpg"));
  EXPECT_FALSE(fs::exists(out + "/assets/LVGP/V/pic_c.mp4"));
  EXPECT_NE(log.find("unsafe"), std::string::npos) << "a name that leaves its folder is refused: " << log;
  for (auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().string().find("escape"), std::string::npos) << e.path();

  auto small = eng::Texture::Decode(ReadAll(out + "/assets/LVGP/S/pic_a.jpg"));
  auto large = eng::Texture::Decode(ReadAll(out + "/assets/LVGP/L/pic_a.jpg"));
  ASSERT_TRUE(small && large);
  EXPECT_LT(small->width(), large->width());
  EXPECT_EQ(large->width() * 3, large->height() * 2) << "portrait 2:3";
  EXPECT_NE(ReadAll(out + "/assets/LVGP/S/pic_a.jpg"), ReadAll(out + "/assets/VIDEO/S/pic_b.jpg"));
  const std::string clip = ReadAll(out + "/assets/LVGP/V/pic_a.mp4");
  ASSERT_GT(clip.size(), 8u);
  EXPECT_EQ(clip.substr(4, 4), "ftyp");
  EXPECT_NE(clip.find("avc1"), std::string::npos) << "H.264";
}

TEST_F(GenMediaTest, NothingIsMadeAgainUntilTheTableChanges) {
  ASSERT_EQ(Run(""), 0);
  const auto clip = out + "/assets/LVGP/V/pic_a.mp4";
  const auto made = fs::last_write_time(clip);
  std::string log;
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_NE(log.find("up to date"), std::string::npos) << log;
  EXPECT_EQ(fs::last_write_time(clip), made);

  fs::remove(out + "/assets/VIDEO/L/pic_b.jpg");  // a lost file is made again
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_TRUE(fs::exists(out + "/assets/VIDEO/L/pic_b.jpg"));

  WriteTable("\t5\tnew\tpic_d\t1\tSTEP\t5\t0\n");
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_TRUE(fs::exists(out + "/assets/STEP/V/pic_d.mp4"));
}

}  // namespace
