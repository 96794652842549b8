// The asset database: path mapping, the shared cache, background loads and data assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/prefab_test_types.h"

using namespace eng;
using namespace ptest;

namespace {

// Counts how often it is made and freed, to see what the cache shares and frees.
struct Counted : Asset {
  // A function-local static, so the count needs no definition outside the struct. It lasts for the
  // whole test program and is not reset between tests, so each test that reads it relies on
  // earlier Counted objects having been freed.
  static int& Live() {
    static int n = 0;
    return n;
  }
  std::shared_ptr<Asset> inner;  // another asset this one holds
  // The text after '#' in the asset path: "Assets/note.txt#Icon" gives "Icon". It stays empty for
  // a path that has no '#'.
  std::string part;
  Counted() { ++Live(); }
  ~Counted() override { --Live(); }
};

// Registers a loader for .txt files asked for as Counted. The file's first bytes steer it: "bad"
// makes the load fail, "holds <path>" makes it load a second asset, and other text is accepted as
// it is.
void RegisterCounted() {
  Assets::RegisterBytesLoader(typeid(Counted), {".txt"},
                              [](std::string& bytes, const std::string& path) -> std::shared_ptr<Asset> {
                                if (bytes.rfind("bad", 0) == 0) {
                                  // The reason set here has to reach the log line of the failed
                                  // load; MissingOrBadFilesLogAndGiveNull looks for this very
                                  // text.
                                  Assets::SetLoadError("starts with bad");
                                  return nullptr;
                                }
                                auto c = std::make_shared<Counted>();
                                if (auto hash = path.find('#'); hash != std::string::npos) c->part = path.substr(hash + 1);
                                // "holds " is six characters, so substr(6) is the path of the
                                // other asset. Trailing newlines are trimmed because they would
                                // otherwise become part of that path.
                                if (bytes.rfind("holds ", 0) == 0) {
                                  std::string other = bytes.substr(6);
                                  while (!other.empty() && other.back() == '\n') other.pop_back();
                                  // This load runs while the outer load is still in progress, so
                                  // the asset database must allow a loader to call back into it. A
                                  // file that named itself here would recurse without end.
                                  c->inner = Assets::Load<Counted>(other);
                                }
                                return c;
                              });
}

struct AssetFixture : PrefabFixture {
  std::string tmp;
  void SetUp() override {
    PrefabFixture::SetUp();
    RegisterCounted();
    // Empties what the cache may still hold from before, so that the Live and CachedCount checks
    // start from nothing.
    Assets::ReleaseCache();
    tmp = Paths::Cache() + "/assets-test";
    // Files left by an earlier test or run could otherwise be picked up through an override root.
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
  }
  void TearDown() override {
    // Override roots outlive a test unless they are cleared, and would redirect the paths of the
    // tests that follow.
    Assets::ClearOverrideRoots();
    PrefabFixture::TearDown();
  }
  // Writes a file below tmp, making its folders first, since ofstream does not create them. The
  // temporary stream closes at the end of its statement, so the text is on disk when Write
  // returns.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(tmp + "/" + rel).parent_path());
    std::ofstream(tmp + "/" + rel) << text;
  }
};

}  // namespace

TEST_F(AssetFixture, PathsMapToTheAssetsRootAndOverrideRoots) {
  const std::string base = FixturePath("prefab");
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"Assets/note.txt", base + "/note.txt"},
      {"Assets/Nested/Block.prefab#Body", base + "/Nested/Block.prefab"},
      {"Assets\\Nested\\Block.prefab", base + "/Nested/Block.prefab"},
      {"Other/note.txt", ""},
      {"Assets/../secret.txt", ""},
      {"Assets/", ""},
  };
  // The table covers a '#' part being dropped, backslashes being turned into slashes, and three
  // paths that give an empty string: one outside Assets, one that climbs out with "..", and the
  // bare prefix.
  for (auto& c : cases) EXPECT_EQ(Assets::Resolve(c.path), c.expected) << c.path;

  Write("pkg1/note.txt", "from pkg1");
  Write("pkg2/note.txt", "from pkg2");
  Assets::AddOverrideRoot(tmp + "/pkg1");
  Assets::AddOverrideRoot(tmp + "/pkg2");
  // Both packages have the file, so this pins the search order: roots added later are looked at
  // first, and the assets root comes after them.
  EXPECT_EQ(Assets::Resolve("Assets/note.txt"), tmp + "/pkg2/note.txt") << "the latest package wins";
  EXPECT_EQ(Assets::Resolve("Assets/other_note.txt"), base + "/other_note.txt") << "files not in a package";
  EXPECT_EQ(Assets::Load<TextAsset>("Assets/note.txt")->text(), "from pkg2");
}

TEST_F(AssetFixture, CacheSharesOneInstanceUntilReleasedAndCollected) {
  auto a = Assets::Load<Counted>("Assets/note.txt");
  auto b = Assets::Load<Counted>("Assets/note.txt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->path(), "Assets/note.txt");
  EXPECT_EQ(Counted::Live(), 1);
  // The '#' part belongs to the cache key although both paths resolve to the same file. This makes
  // a second Counted beside the one that a and b share.
  auto part = Assets::Load<Counted>("Assets/note.txt#Icon");
  EXPECT_NE(part, a) << "a part of a file is its own asset";
  EXPECT_EQ(part->part, "Icon");
  // Dropping the last outside reference leaves the part held by the cache alone, so the collection
  // below frees that one and keeps the shared asset.
  part.reset();

  EXPECT_EQ(Assets::CollectUnused(), 1u) << "only the asset nobody holds is freed";
  EXPECT_EQ(Counted::Live(), 1);
  a.reset();
  // The cache has to return the instance b still holds; a fresh load here would give two live
  // copies of one asset.
  EXPECT_EQ(Assets::Load<Counted>("Assets/note.txt"), b) << "the cache keeps it while someone holds it";
  b.reset();
  EXPECT_EQ(Counted::Live(), 1) << "the cache holds it after the last user lets go";
  Assets::CollectUnused();
  EXPECT_EQ(Counted::Live(), 0);
  EXPECT_EQ(Assets::CachedCount(), 0u);
}

// Each file names the next, so loading a.txt loads all three through the nested loads. While a is
// held, b and c are in use through the inner pointers.
TEST_F(AssetFixture, CollectUnusedFreesChainsOfAssets) {
  Write("chain/a.txt", "holds Assets/chain/b.txt");
  Write("chain/b.txt", "holds Assets/chain/c.txt");
  Write("chain/c.txt", "leaf");
  Assets::AddOverrideRoot(tmp);
  auto a = Assets::Load<Counted>("Assets/chain/a.txt");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->inner, nullptr);
  EXPECT_EQ(Counted::Live(), 3);
  EXPECT_EQ(Assets::CollectUnused(), 0u) << "held through a";
  a.reset();
  // One pass over the cache may not be enough: b becomes unused when a is freed, and c when b is
  // freed. A single call must still free the whole chain and count all 3.
  EXPECT_EQ(Assets::CollectUnused(), 3u);
  EXPECT_EQ(Counted::Live(), 0);
}

TEST_F(AssetFixture, MissingOrBadFilesLogAndGiveNull) {
  Write("bad.txt", "bad content");
  Assets::AddOverrideRoot(tmp);
  struct Case {
    const char* path;
    const char* logPart;
  } cases[] = {
      {"Assets/none.txt", "file not found"},
      {"Assets/bad.txt", "starts with bad"},
      {"Textures/x.txt", "not a path under Assets/"},
      {"Assets/note.unknownext", "no loader for"},
  };
  for (auto& c : cases) {
    // A new capture for each case, so that a line logged for one path cannot satisfy the check for
    // the next.
    LogCapture log;
    EXPECT_EQ(Assets::Load<Counted>(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.Has(c.logPart)) << c.path;
    EXPECT_TRUE(log.Has(c.path)) << "the log line names the asset";
  }
}

TEST_F(AssetFixture, AsyncLoadCompletesInALaterFrame) {
  struct Result {
    int frame = -1;
    std::shared_ptr<Counted> asset;
    std::string error;
    int calls = 0;
  };
  // The callback writes into r by reference, so each Result must outlive its request. The lambda
  // returns the request's id, which CancelLoad takes.
  auto load = [](const std::string& path, Result& r) {
    return Assets::LoadAsync<Counted>(path, [&r](std::shared_ptr<Counted> a, const std::string& e) {
      r.frame = Time::frameCount();
      r.asset = std::move(a);
      r.error = e;
      ++r.calls;
    });
  };
  engine->Tick();
  int asked = Time::frameCount();
  Result first, joined, missing, cancelled;
  load("Assets/note.txt", first);
  load("Assets/note.txt", joined);
  {
    LogCapture log;
    load("Assets/none.txt", missing);
    int id = load("Assets/other_note.txt", cancelled);
    EXPECT_TRUE(Assets::CancelLoad(id));
    // The id stopped being pending with the first cancel, so cancelling it again reports false.
    EXPECT_FALSE(Assets::CancelLoad(id));
    EXPECT_EQ(first.calls, 0) << "never called back inside the request";
    // Four requests less the cancelled one leaves 3. The two for note.txt count separately
    // although they end up sharing one asset.
    EXPECT_EQ(Assets::PendingLoads(), 3u);
    engine->Tick();
    EXPECT_TRUE(log.Has("file not found"));
  }
  EXPECT_EQ(first.frame, asked + 1);
  EXPECT_NE(first.asset, nullptr);
  EXPECT_EQ(first.asset, joined.asset) << "requests for one asset share it";
  EXPECT_EQ(first.asset, Assets::Load<Counted>("Assets/note.txt")) << "and it lands in the cache";
  EXPECT_EQ(missing.frame, asked + 1);
  EXPECT_EQ(missing.asset, nullptr);
  // The callback gets the failure text as well as the log, so a caller can react to it without
  // listening to the log.
  EXPECT_NE(missing.error.find("file not found"), std::string::npos);
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_EQ(Assets::PendingLoads(), 0u);

  // Already cached: still not within the same frame.
  Result cached;
  // A cached asset could be handed over at once, but then callers would see two different orders
  // of events. The callback waits for the next tick here too.
  load("Assets/note.txt", cached);
  EXPECT_EQ(cached.calls, 0);
  engine->Tick();
  EXPECT_EQ(cached.calls, 1);
  EXPECT_EQ(cached.asset, first.asset);
  // Extra frames give a callback that fires twice the time to show up in the sum of 1 + 1 + 1 + 1.
  engine->RunFrames(3);
  EXPECT_EQ(first.calls + joined.calls + missing.calls + cached.calls, 4) << "exactly once each";
}

// Creating objects from inside the callback must work, since the callback runs in the middle of a
// tick.
TEST_F(AssetFixture, AsyncPrefabCanBeInstantiatedInItsCallback) {
  GameObject* made = nullptr;
  Assets::LoadAsync<Prefab>("Assets/Nested/Block.prefab", [&](std::shared_ptr<Prefab> p, const std::string&) {
    made = Instantiate(p);
  });
  engine->Tick();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Block(Clone)");
}

TEST_F(AssetFixture, EngineShutdownReleasesTheCache) {
  auto kept = Assets::Load<Counted>("Assets/note.txt");
  // The result is dropped at once, so the cache is the sole owner of this asset, while the other
  // one is also held by kept.
  Assets::Load<Counted>("Assets/other_note.txt");
  EXPECT_EQ(Counted::Live(), 2);
  engine.reset();
  EXPECT_EQ(Counted::Live(), 1) << "only what a user still holds survives";
  EXPECT_EQ(Assets::CachedCount(), 0u);
}

TEST_F(AssetFixture, DataAssetsReadIntoRegisteredClasses) {
  auto p = Assets::Load<Palette>("Assets/Palette.asset");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->TypeName(), "Palette");
  // The loaded hook must run once per load, not again for a nested or repeated read.
  EXPECT_EQ(p->loadedCalls, 1);
  ASSERT_EQ(p->notes.size(), 2u);
  EXPECT_EQ(p->notes[Fruit::Apple]->text(), "a note\n");
  EXPECT_EQ(p->notes[Fruit::Plum]->text(), "another note\n");
  EXPECT_EQ(p->colors["grass"], Color(0, 1, 0, 1));
  EXPECT_NEAR(p->colors["sky"].b, 1.0f, 1e-6f);
  EXPECT_EQ(p->weights, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p->stats.hp, 3);
  // Both sides are cast to Asset because the two loads return different pointer types. Comparing
  // them as the shared base shows whether they are one object.
  EXPECT_EQ(std::static_pointer_cast<Asset>(p), std::static_pointer_cast<Asset>(Assets::Load<DataAsset>("Assets/Palette.asset")))
      << "loaded as its class or as a data asset, it is one instance";

  Json j = DataAssets::ToJson(*p);
  EXPECT_EQ(j["type"], "Palette");
  EXPECT_EQ(j["notes"]["Plum"], "Assets/other_note.txt");
  auto back = DataAssets::FromJson(j, "saved");
  ASSERT_NE(back, nullptr);
  // Writing, reading back and writing again must give equal JSON, so no field is lost or changed
  // on the way.
  EXPECT_EQ(DataAssets::ToJson(*back), j);
  std::weak_ptr<Palette> weak = p;
  // The cache may now hold this asset under Palette and under DataAsset. Its own entries must not
  // count as users, or the asset would keep itself alive.
  p.reset();
  Assets::CollectUnused();
  EXPECT_TRUE(weak.expired()) << "an asset cached under two types is still freed";

  // The last path has an extension that data assets do not use, so it fails for want of a loader
  // before its content matters.
  struct Case {
    const char* path;
    const char* logPart;
  } bad[] = {
      {"Assets/Bad/Unknown.asset", "unknown data asset type 'NoSuchData'"},
      {"Assets/Bad/NoType.asset", "no \"type\""},
      {"Assets/Bad/Malformed.prefab", "no loader"},
  };
  for (auto& c : bad) {
    LogCapture log;
    EXPECT_EQ(Assets::Load<DataAsset>(c.path), nullptr) << c.path;
    EXPECT_TRUE(log.Has(c.logPart)) << c.path;
  }
}
