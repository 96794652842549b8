// File, path, colour and scene-object helpers: path joining (table), folders made under the
// read-write and external roots, deletes that keep ".gitkeep" and never leave the game's folders,
// colour texts (table), comma lists and counters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "core/util/vyq_engine_utils.h"
#include "core/util/vyq_file_utils.h"
#include "core_fixture.h"
#include "engine/core/paths.h"
#include "framework/resource/resource_component.h"

namespace fs = std::filesystem;

namespace {
using FileUtilsFixture = coretest::CoreFixture;

// Creates the parent folders first, because an output stream does not make them. The stream closes
// at the end of the statement, so the file is complete when the function returns.
void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}
}  // namespace

TEST(EnginePathExtensionTest, OneSlashAtEverySeam) {
  using VYQEnginePathExtension::Combine;
  struct Case {
    std::string got, want;
  };
  // A slash on both sides of a seam is reduced to one, and one is added where there is none. An
  // empty part still has its own two seams, so "a", "", "b" gives "a//b". A backslash is not taken
  // as a separator, so it stays and gets a slash after it.
  const Case cases[] = {
      {Combine("a/", "/b"), "a/b"},       {Combine("a", "b"), "a/b"},       {Combine("a/", "b"), "a/b"},
      {Combine("a", "/b"), "a/b"},        {Combine("/a"), "/a"},            {Combine("a", "b/", "/c"), "a/b/c"},
      {Combine("a", "", "b"), "a//b"},    {Combine("a\\", "b"), "a\\/b"},  {Combine("/r/", "x/", "y"), "/r/x/y"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(FileUtilsFixture, FoldersUnderTheReadWriteAndExternalRoots) {
  // Asking for the folder also creates it, and the path ends in a slash. The file variant below
  // returns a path without one.
  std::string rw = VYQFileUtils::GetReadWritePath("CacheImage");
  EXPECT_EQ(rw, VYQGameEntryBase::Resource()->readWritePath() + "/CacheImage/");
  EXPECT_TRUE(fs::is_directory(rw));
  EXPECT_EQ(VYQFileUtils::GetFileInReadWritePath("a.png"), VYQGameEntryBase::Resource()->readWritePath() + "/a.png");

  std::string custom = VYQFileUtils::GetCustomPath("Download");
  // The external root looks absolute, but it is appended to the user data folder, so nothing is
  // written at the real root of the disk.
  EXPECT_EQ(custom, eng::Paths::UserData() + "/storage/emulated/0/Download/");
  EXPECT_TRUE(fs::is_directory(custom)) << "the phone's external root lives in the user data folder";

  EXPECT_TRUE(VYQFileUtils::CreateFile(custom + "f.txt", "hello"));
  EXPECT_TRUE(VYQFileUtils::IsExists(custom + "f.txt"));
  // The folder does exist; IsExists answers for files only.
  EXPECT_FALSE(VYQFileUtils::IsExists(custom));
  // With true, the name is taken below the read-write root, so "CacheImage" means the folder
  // created above. The calls with false in a later test pass a full path.
  VYQFileUtils::DeleteDirectory("CacheImage", true);
  EXPECT_FALSE(fs::exists(rw));
}

TEST_F(FileUtilsFixture, RemoveEmptyDirectoryKeepsGitkeep) {
  fs::path root = fs::path(eng::Paths::UserData()) / "clean";
  Touch(root / "a.txt");
  Touch(root / "keep" / ".gitkeep");
  Touch(root / "deep" / "er" / "b.bin");
  // Despite its name, the method deletes files as well: a.txt and b.bin go, and then the folders
  // this leaves empty. A folder stays only if a .gitkeep is somewhere below it, which here saves
  // keep and the root itself.
  VYQFileUtils::RemoveEmptyDirectory(root.string());
  EXPECT_TRUE(fs::exists(root / "keep" / ".gitkeep"));
  EXPECT_FALSE(fs::exists(root / "a.txt"));
  EXPECT_FALSE(fs::exists(root / "deep")) << "folders left empty go";
  EXPECT_TRUE(fs::exists(root)) << "it still holds the kept file";

  VYQFileUtils::RemoveEmptyDirectory((root / "missing").string());  // nothing to do
}

TEST_F(FileUtilsFixture, NothingOutsideTheGameFoldersIsChanged) {
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  ASSERT_NE(tmp, nullptr);
  fs::path outside = fs::path(tmp) / "outside";
  Touch(outside / "x.txt");
  coretest::LogCapture log;
  VYQFileUtils::DeleteDirectory(outside.string(), false);
  VYQFileUtils::RemoveEmptyDirectory(outside.string());
  EXPECT_FALSE(VYQFileUtils::CreateFile((outside / "y.txt").string(), "no"));
  // The text begins with the user data folder and still leads out of it. A plain prefix comparison
  // would let it through, so the ".." has to be resolved before the path is judged.
  EXPECT_FALSE(VYQFileUtils::CreateFile(eng::Paths::UserData() + "/../escape.txt", "no"));
  EXPECT_TRUE(fs::exists(outside / "x.txt"));
  EXPECT_FALSE(fs::exists(outside / "y.txt"));
  // One error per refused call: two deletes and two creates.
  EXPECT_EQ(log.Count(eng::LogType::Error), 4);
  EXPECT_EQ(VYQFileUtils::GetPlatformPath(), "Android") << "the desktop runs the phone's paths";
}

TEST(ColorUtilsTest, HexTexts) {
  struct Case {
    const char* text;
    eng::Color want;
  };
  // Eight digits are read with alpha first: FF00FF00 is alpha FF, red 00, green FF, blue 00, an
  // opaque green. A leading "0x" is accepted.
  const Case cases[] = {
      {"FF00FF00", {0, 1, 0, 1}},
      {"00FF00", {0, 1, 0, 0}},  // six digits: alpha 0
      {"0x80FF0000", {1, 0, 0, 128.0f / 255.0f}},
      {"ffffffff", {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    auto got = VYQColorUtils::FromString(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_FLOAT_EQ(got->r, c.want.r) << c.text;
    EXPECT_FLOAT_EQ(got->g, c.want.g) << c.text;
    EXPECT_FLOAT_EQ(got->b, c.want.b) << c.text;
    EXPECT_FLOAT_EQ(got->a, c.want.a) << c.text;
  }
  coretest::LogCapture log;
  EXPECT_FALSE(VYQColorUtils::FromString("GG0000").has_value());
  EXPECT_FALSE(VYQColorUtils::FromString("").has_value());
  EXPECT_EQ(VYQColorUtils::ToString({1, 1, 1, 1}), "FFFFFFFF");
  // Half of 255 is 127.5, and the fraction is cut off, not rounded up: 127 is 7F, where rounding
  // would give 80.
  EXPECT_EQ(VYQColorUtils::ToString({1, 0.5f, 0, 1}), "FFFF7F00");
  // Four different bytes go through floats and back, so a swapped channel or a loss of one in the
  // conversion would show.
  EXPECT_EQ(VYQColorUtils::ToInt(VYQColorUtils::FromInt(0x12345678)), 0x12345678u);
  // The arguments run red, green, blue, alpha, while the text puts alpha first; 51 is 33 in hex.
  EXPECT_EQ(VYQColorUtils::ToString(VYQColorUtils::RGBA(255, 0, 51, 255)), "FFFF0033");
  auto html = VYQColorUtils::TryParseHtmlString("#FFCC00");
  ASSERT_TRUE(html.has_value());
  // Web notation has no alpha in front: CC is the green part, 204 / 255 = 0.8.
  EXPECT_FLOAT_EQ(html->g, 0.8f);
  EXPECT_FALSE(VYQColorUtils::TryParseHtmlString("nope#").has_value());
}

TEST_F(FileUtilsFixture, ListsCallbacksCountersAndActiveFlags) {
  EXPECT_TRUE(VYQControlUtils::GetStrList("").empty());
  EXPECT_TRUE(VYQControlUtils::GetStrList(",").empty());
  // Empty pieces are dropped, both between two commas and after the last one, so the list can be
  // shorter than the number of commas suggests.
  EXPECT_EQ(VYQControlUtils::GetStrList("a,,b,"), (std::vector<std::string>{"a", "b"}));
  int which = 0;
  VYQControlUtils::BoolCallback(false, [&] { which = 1; }, [&] { which = 2; });
  EXPECT_EQ(which, 2);
  VYQControlUtils::BoolCallback(true, nullptr, [&] { which = 3; });
  EXPECT_EQ(which, 2) << "an empty callback is skipped";

  std::unordered_map<int, int> counts;
  // The first call creates the key and the second adds to it: 2 + 3 = 5. The same helper works on
  // ordered and unordered maps.
  VYQEngineExtension::AddExt(counts, 110, 2);
  VYQEngineExtension::AddExt(counts, 110, 3);
  EXPECT_EQ(counts[110], 5);
  std::map<int, double> seconds;
  VYQEngineExtension::AddExt(seconds, 1, 0.5);
  EXPECT_DOUBLE_EQ(seconds[1], 0.5);

  // Counts how often the object is switched on, which shows whether TrySetActive really changed
  // anything.
  struct EnableCounter : eng::Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
  };
  auto* go = eng::GameObject::Create("Panel");
  auto* c = go->AddComponent<EnableCounter>();
  VYQEngineExtension::TrySetActive(go, true);
  // The 1 comes from adding the component to an active object, not from the call above.
  EXPECT_EQ(c->enables, 1) << "already active: nothing runs";
  VYQEngineExtension::TrySetActive(go, false);
  // Repeating the current state has no effect, so of these three calls only the first and the last
  // change anything, and the count goes from 1 to 2.
  VYQEngineExtension::TrySetActive(go, false);
  VYQEngineExtension::TrySetActive(go, true);
  EXPECT_EQ(c->enables, 2);
}
