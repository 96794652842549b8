// gen-media: pictures and clips per row under the names the game asks for (on the server, or
// shipped with the game), different for every row, the same on every run, made again only when the
// table changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/render/texture.h"
#include "startup/media/media_address.h"
#include "tests/support/test_text.h"

namespace {
namespace fs = std::filesystem;

/// Server paths: small picture, large picture, clip.
std::string Small(const char* category, const char* name) { return MediaAddress::ServerPath(category, true, name, false); }
std::string Large(const char* category, const char* name) { return MediaAddress::ServerPath(category, false, name, false); }
std::string Clip(const char* category, const char* name) { return MediaAddress::ServerPath(category, false, name, true); }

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

  auto small = eng::Texture::Decode(ReadFileText(out + "/" + Small("LVGP", "pic_a")));
  auto large = eng::Texture::Decode(ReadFileText(out + "/" + Large("LVGP", "pic_a")));
  ASSERT_TRUE(small && large);
  EXPECT_LT(small->width(), large->width());
  EXPECT_EQ(large->width() * 3, large->height() * 2) << "portrait 2:3";
  auto shippedLarge = eng::Texture::Decode(ReadFileText(local + MediaAddress::ShippedPicture("LVGP", false, "pic_c")));
  ASSERT_TRUE(shippedLarge);
  EXPECT_EQ(shippedLarge->width(), large->width()) << "the first levels show their pictures full screen too";
  EXPECT_EQ(shippedLarge->width() * 3, shippedLarge->height() * 2);
  EXPECT_NE(ReadFileText(out + "/" + Small("LVGP", "pic_a")), ReadFileText(out + "/" + Small("VIDEO", "pic_b")));
  for (const std::string& clip : {ReadFileText(out + "/" + Clip("LVGP", "pic_a")), ReadFileText(local + MediaAddress::ShippedClip("LVGP", "pic_c"))}) {
    ASSERT_GT(clip.size(), 8u);
    EXPECT_EQ(clip.substr(4, 4), "ftyp");
    EXPECT_NE(clip.find("avc1"), std::string::npos) << "H.264";
  }

  // Seeded by the row: a run from nothing draws the same bytes.
  const std::string first = ReadFileText(out + "/" + Large("LVGP", "pic_a"));
  fs::remove_all(out);
  ASSERT_EQ(Run("", &log), 0) << log;
  EXPECT_EQ(ReadFileText(out + "/" + Large("LVGP", "pic_a")), first);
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

/// Perceptual hash of a picture: the signs of the lowest 8x8 cosine frequencies of its 32x32
/// brightness against their median. Pictures that look alike differ in few of the 64 bits.
uint64_t PerceptualHash(const eng::Texture& tex) {
  constexpr int N = 32;
  const auto px = tex.GetPixels32();
  const int w = tex.width(), h = tex.height();
  double small[N][N] = {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto& p = px[size_t(y) * w + x];
      small[y * N / h][x * N / w] += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
    }
  double freq[8][8];
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
          sum += small[y][x] * std::cos((2 * x + 1) * u * M_PI / (2 * N)) *
                 std::cos((2 * y + 1) * v * M_PI / (2 * N));
      freq[v][u] = sum;
    }
  std::vector<double> ac;
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u)
      if (u || v) ac.push_back(freq[v][u]);
  std::nth_element(ac.begin(), ac.begin() + ac.size() / 2, ac.end());
  const double median = ac[ac.size() / 2];
  uint64_t bits = 0;
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) bits = (bits << 1) | (freq[v][u] > median ? 1u : 0u);
  return bits;
}

// Every picture row of the game's table, as the build drew it (the server's content) and as the
// game ships it: no two look alike. Pictures of one motif share a look, so the hash compares
// what the eye compares first, the layout of light and dark.
TEST(GenMediaContent, NoTwoRowsPicturesAreNearDuplicates) {
  const std::string table =
      std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  struct Pic {
    std::string name;
    uint64_t hash;
  };
  std::vector<Pic> pics;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells{""};
    for (char ch : line) {
      if (ch == '\t')
        cells.emplace_back();
      else
        cells.back().push_back(ch);
    }
    if (cells.size() < 8) continue;
    const std::string& name = cells[3];
    const std::string& category = cells[5];
    const bool shipped = cells[7] == "1";
    const std::string path =
        shipped ? std::string(SORVANE_ASSETS_DIR) + "/" + MediaAddress::ShippedPicture(category, true, name)
                : std::string(SORVANE_CONTENT_DIR) + "/" + Small(category.c_str(), name.c_str());
    auto tex = eng::Texture::Decode(ReadFileText(path));
    ASSERT_TRUE(tex) << name << ": no picture at " << path << " (the content_media target draws it)";
    pics.push_back({category + "/" + name, PerceptualHash(*tex)});
  }
  ASSERT_GT(pics.size(), 100u) << "the table's rows";
  // Redrawn copies of one picture stay within a few bits; unrelated pictures differ in about half.
  constexpr int kNearDuplicate = 12;
  int closest = 64;
  for (size_t i = 0; i < pics.size(); ++i)
    for (size_t j = i + 1; j < pics.size(); ++j) {
      const int d = int(std::bitset<64>(pics[i].hash ^ pics[j].hash).count());
      closest = std::min(closest, d);
      EXPECT_GE(d, kNearDuplicate) << pics[i].name << " and " << pics[j].name << " look alike";
    }
  std::printf("closest pair of %zu pictures: %d bits apart\n", pics.size(), closest);
}

}  // namespace
