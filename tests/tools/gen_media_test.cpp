// gen-media: pictures and clips per row under the names the game asks for (on the server, or
// shipped with the game), different for every row, the same on every run, made again only when the
// table changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/texture.h"
#include "startup/media/media_address.h"

namespace {
namespace fs = std::filesystem;

/// Server paths: small picture, large picture, clip.
std::string Small(const char* category, const char* name) { return MediaAddress::ServerPath(category, true, name, false); }
std::string Large(const char* category, const char* name) { return MediaAddress::ServerPath(category, false, name, false); }
std::string Clip(const char* category, const char* name) { return MediaAddress::ServerPath(category, false, name, true); }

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
  // The names on the server are the digests of the readable names.
  EXPECT_EQ(Small("LVGP", "abc"), "assets/LVGP/S/5e065ec82f9b5343d8c9069fd2d33b08.jpg");
  for (const std::string& f : {Small("LVGP", "pic_a"), Large("LVGP", "pic_a"), Clip("LVGP", "pic_a"),
                               Small("VIDEO", "pic_b"), Large("VIDEO", "pic_b"), Clip("VIDEO", "pic_b")})
    EXPECT_TRUE(fs::exists(out + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(out + "/assets/LVGP/S/pic_a.jpg")) << "no second, readable name";
  // The shipped row's files go to the game's own folders, not the server.
  const std::string local = dir + "/local/";
  for (const std::string& f : {MediaAddress::ShippedPicture("LVGP", true, "pic_c"),
                               MediaAddress::ShippedPicture("LVGP", false, "pic_c"), MediaAddress::ShippedClip("LVGP", "pic_c")})
    EXPECT_TRUE(fs::exists(local + f)) << f;
  EXPECT_EQ(MediaAddress::ShippedClip("LVGP", "pic_c"), "GameMain/VYQResources/Video/LVGP/pic_c.mp4");
  EXPECT_TRUE(fs::exists(local + "GameMain/VYQResources/Texture/LVGP/S/pic_c.jpg"));
  EXPECT_FALSE(fs::exists(out + "/" + Clip("LVGP", "pic_c")));
  EXPECT_NE(log.find("unsafe"), std::string::npos) << "a name that leaves its folder is refused: " << log;
  for (auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().string().find("escape"), std::string::npos) << e.path();

  auto small = eng::Texture::Decode(ReadAll(out + "/" + Small("LVGP", "pic_a")));
  auto large = eng::Texture::Decode(ReadAll(out + "/" + Large("LVGP", "pic_a")));
  ASSERT_TRUE(small && large);
  EXPECT_LT(small->width(), large->width());
  EXPECT_EQ(large->width() * 3, large->height() * 2) << "portrait 2:3";
  auto shippedLarge = eng::Texture::Decode(ReadAll(local + MediaAddress::ShippedPicture("LVGP", false, "pic_c")));
  ASSERT_TRUE(shippedLarge);
  EXPECT_LT(shippedLarge->width(), large->width()) << "shipped files sit in the repository: drawn smaller";
  EXPECT_EQ(shippedLarge->width() * 3, shippedLarge->height() * 2);
  EXPECT_NE(ReadAll(out + "/" + Small("LVGP", "pic_a")), ReadAll(out + "/" + Small("VIDEO", "pic_b")));
  for (const std::string& clip : {ReadAll(out + "/" + Clip("LVGP", "pic_a")), ReadAll(local + MediaAddress::ShippedClip("LVGP", "pic_c"))}) {
    ASSERT_GT(clip.size(), 8u);
    EXPECT_EQ(clip.substr(4, 4), "ftyp");
    EXPECT_NE(clip.find("avc1"), std::string::npos) << "H.264";
  }

  // Seeded by the row: a run from nothing draws the same bytes.
  const std::string first = ReadAll(out + "/" + Large("LVGP", "pic_a"));
  fs::remove_all(out);
  ASSERT_EQ(Run("", &log), 0) << log;
  EXPECT_EQ(ReadAll(out + "/" + Large("LVGP", "pic_a")), first);
}

TEST_F(GenMediaTest, NothingIsMadeAgainUntilTheTableChanges) {
  ASSERT_EQ(Run(""), 0);
  const auto clip = out + "/" + Clip("LVGP", "pic_a");
  const auto made = fs::last_write_time(clip);
  std::string log;
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_NE(log.find("up to date"), std::string::npos) << log;
  EXPECT_EQ(fs::last_write_time(clip), made);

  fs::remove(out + "/" + Large("VIDEO", "pic_b"));  // a lost file is made again
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_TRUE(fs::exists(out + "/" + Large("VIDEO", "pic_b")));

  WriteTable("\t5\tnew\tpic_d\t1\tSTEP\t5\t0\n");
  ASSERT_EQ(Run("", &log), 0);
  EXPECT_TRUE(fs::exists(out + "/" + Clip("STEP", "pic_d")));
}

}  // namespace
