// The read-only list that ships with the assets, and the changed versions a server publishes to
// give a game that ships them something to download.
#include <gtest/gtest.h>

#include <set>

#include "devserver/package_builder.h"
#include "framework/resource/resource_files.h"
#include "framework/resource/version_list.h"
#include "tests/framework/webrequest_test_support.h"

namespace {

using fwtest::TestDir;
using fwtest::WriteText;

// A new player's start downloads nothing only while the shipped list names every shipped file as
// the server publishes it. An edited asset makes it stale (that file would be downloaded again).
TEST(ShippedResourceList, NamesEveryShippedFileAsTheServerPublishesIt) {
  const std::string assets = std::string(SORVANE_FIXTURES) + "/../../assets";
  std::string text, error;
  ASSERT_TRUE(fw::res::ReadFile(assets + "/" + fw::kReadOnlyListFileName, text)) << "no shipped list";
  fw::VersionList kept;
  ASSERT_TRUE(fw::ParseVersionList(text, kept, &error)) << error;
  const fw::VersionList now = dev::ShippedList(assets, &error);
  ASSERT_TRUE(error.empty()) << error;
  const char* remedy = "; write it again: build/devserver/devserver shiplist --content assets";
  ASSERT_GT(now.files.size(), 100u);
  for (const fw::ResourceFileInfo& f : now.files) {
    const fw::ResourceFileInfo* k = kept.Find(f.path);
    ASSERT_NE(k, nullptr) << f.path << " is not in the shipped list" << remedy;
    EXPECT_TRUE(k->length == f.length && k->hash == f.hash && k->groups == f.groups)
        << f.path << " changed since the shipped list was written" << remedy;
  }
  EXPECT_EQ(kept.files.size(), now.files.size()) << "the shipped list names files that are gone" << remedy;
}

// `changed` alters the first text files only (a line break at the end), is a version of its own,
// and puts a bomb on a file that really is fetched.
TEST(ShippedResourceList, AChangedVersionDiffersInItsFirstTextFilesOnly) {
  const std::string content = TestDir("content");
  for (const char* name : {"a.png", "b.prefab", "c.txt", "d.ogg", "e.json", "f.mat"})
    WriteText(content + "/GameMain/" + name, std::string("{\"x\": 1}\n") + name);
  const fw::VersionList shipped = dev::ShippedList(content);
  ASSERT_EQ(shipped.files.size(), 6u);

  struct Case {
    int changed;
    std::set<std::string> differ;
  };
  int unchangedVersion = 0;
  for (const Case& c : {Case{0, {}}, Case{2, {"GameMain/b.prefab", "GameMain/c.txt"}},
                        Case{99, {"GameMain/b.prefab", "GameMain/c.txt", "GameMain/e.json", "GameMain/f.mat"}}}) {
    dev::PublishOptions p;
    p.contentDir = content;
    p.root = TestDir("root-" + std::to_string(c.changed));
    p.baseUrl = "http://127.0.0.1:9/";
    p.changed = c.changed;
    p.inflateBombs = c.changed > 0 ? 1 : 0;
    p.bombLength = 1 << 16;
    const dev::PublishResult r = dev::PublishVersion(p);
    ASSERT_TRUE(r.ok) << r.error;
    std::set<std::string> differ;
    for (const fw::ResourceFileInfo& f : r.package.list.files) {
      const fw::ResourceFileInfo* s = shipped.Find(f.path);
      ASSERT_NE(s, nullptr);
      if (s->hash == f.hash && s->length == f.length) continue;
      differ.insert(f.path);
      EXPECT_EQ(f.length, s->length + 1) << f.path;
    }
    EXPECT_EQ(differ, c.differ) << "changed " << c.changed;
    if (c.changed == 0) {
      unchangedVersion = r.internalResourceVersion;
      continue;
    }
    EXPECT_NE(r.internalResourceVersion, unchangedVersion) << "changed files are another version";
    // The bomb is the first changed file: its package inflates past its listed length.
    const fw::ResourceFileInfo* bomb = r.package.list.Find("GameMain/b.prefab");
    std::string gz, out, why;
    ASSERT_TRUE(fw::res::ReadFile(p.root + "/" + r.updateFolder + "/" + bomb->RemoteName(), gz));
    EXPECT_FALSE(fw::res::Gunzip(gz, out, &why, bomb->length));
  }
}

}  // namespace
