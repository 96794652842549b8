// gen-media's sound mode: each row of a sound table gets its file under its asset name, the same
// bytes on every run and the same as the shipped file of that name; it is made again only when the
// table changes; a row it has no recipe for fails the run by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "tests/support/test_text.h"

namespace {
namespace fs = std::filesystem;

struct GenMediaSoundTest : ::testing::Test {
  std::string dir, table, out, stamp;
  void SetUp() override {
    dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/gen-media-sound-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    table = dir + "/SoundInfo.txt";
    out = dir + "/Sounds";
    stamp = dir + "/build/sound.stamp";
  }
  void TearDown() override { fs::remove_all(dir); }
  void WriteTable(const std::string& rows) {
    std::ofstream t(table, std::ios::trunc);
    t << "#\tId\tRemark\tAssetName\tVolume\tType\tUnused\tLoop\n" << rows;
  }
  int Run(std::string* output = nullptr) {
    const std::string cmd = std::string(GEN_MEDIA_BIN) + " --sounds " + table + " --out " + out + " --stamp " +
                            stamp + " --jobs 3 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) text += buf;
    const int rc = p ? pclose(p) : -1;
    if (output) *output = text;
    return rc;
  }
};

}  // namespace

TEST_F(GenMediaSoundTest, EachRowGetsTheShippedFileOfItsNameAndARunWithNoChangeDoesNothing) {
  WriteTable("\t1\tHome music\tbgm_home\t1\t1\t0\tTrue\n"
             "\t3\tDrop\tsfx_drop\t1\t2\t0\tFalse\n"
             "\t16\tDoor\tsfx_door_exit\t1\t2\t0\tFalse\n"
             "\t40\tThe drop again\tsfx_drop\t0.5\t2\t0\tFalse\n"
             "\t41\tNot a kind that plays\tsfx_coin\t1\t3\t0\tFalse\n");
  std::string log;
  ASSERT_EQ(Run(&log), 0) << log;
  const std::string shipped = std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/Sounds/";
  for (const char* name : {"bgm_home", "sfx_drop", "sfx_door_exit"}) {
    const std::string made = ReadFileText(out + "/" + name + ".ogg");
    ASSERT_FALSE(made.empty()) << name;
    // The name alone chooses the recipe and the seed: the file is the shipped one, byte for byte.
    EXPECT_TRUE(made == ReadFileText(shipped + name + ".ogg")) << name << " differs from the shipped file";
    EXPECT_NE(log.find(name), std::string::npos) << log;
  }
  EXPECT_NE(log.find("LUFS"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(out + "/sfx_coin.ogg")) << "a kind that plays nothing gets no file";
  EXPECT_NE(log.find("3 sounds made"), std::string::npos) << "one file an asset name: " << log;

  ASSERT_EQ(Run(&log), 0) << log;
  EXPECT_NE(log.find("up to date"), std::string::npos) << log;
  // A lost file is made again, the same.
  const std::string before = ReadFileText(out + "/sfx_drop.ogg");
  fs::remove(out + "/sfx_drop.ogg");
  ASSERT_EQ(Run(&log), 0) << log;
  EXPECT_EQ(log.find("up to date"), std::string::npos) << log;
  EXPECT_TRUE(ReadFileText(out + "/sfx_drop.ogg") == before);
}

TEST_F(GenMediaSoundTest, ARowWithoutARecipeFailsTheRunByNameAndUnsafeNamesAreSkipped) {
  WriteTable("\t3\tDrop\tsfx_drop\t1\t2\t0\tFalse\n"
             "\t77\tNobody made this\tsfx_nothing_like_it\t1\t2\t0\tFalse\n"
             "\t78\tEscapes\t../../outside\t1\t2\t0\tFalse\n"
             "\t79\tshort row\n");
  std::string log;
  EXPECT_NE(Run(&log), 0) << log;
  EXPECT_NE(log.find("77"), std::string::npos) << log;
  EXPECT_NE(log.find("sfx_nothing_like_it"), std::string::npos) << log;
  EXPECT_NE(log.find("row 78 has an unsafe asset name"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir + "/outside.ogg"));
  EXPECT_TRUE(fs::exists(out + "/sfx_drop.ogg")) << "the other rows are still made";
  EXPECT_FALSE(fs::exists(stamp)) << "a failed run leaves no stamp";
}
