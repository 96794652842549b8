// Resource module against the in-process development server: version list checks and updates,
// the resource check, group updates with retries and a corrupted package, and asset loading
// through the pool with its bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/runtime/time.h"
#include "framework/download/download_component.h"
#include "framework/event/framework_events.h"
#include "framework/resource/resource_component.h"
#include "framework/webrequest/wall_clock.h"
#include "tests/framework/webrequest_test_support.h"

using namespace fwtest;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

int FilesBelow(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) ++n;
  return n;
}

const Files kV1 = {
    {"GameMain/Base/config.txt", "base config v1"},
    {"GameMain/Base/table.txt", Noise(5000, 11)},
    {"GameMain/Levels/L1.prefab", Noise(20000, 12)},
    {"GameMain/Levels/L2.prefab", Noise(300, 13)},
};

struct ResourceTest : NetFixture {
  fw::DownloadComponent* downloads = nullptr;
  fw::ResourceComponent* res = nullptr;
  std::string rw;
  std::vector<std::string> log;  // "s|c|k|f name retry/total"
  int groupCalls = 0;
  bool groupResult = false;

  void SetUp() override {
    NetFixture::SetUp();
    downloads = frameworkObject->AddComponent<fw::DownloadComponent>();
    res = frameworkObject->AddComponent<fw::ResourceComponent>();
    rw = eng::Paths::UserData() + "/Resources-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(rw);
    res->set_readWritePath(rw);
    res->set_mode(fw::ResourceMode::Updatable);
    // Retries wait wall-clock seconds; tests of other things keep them short.
    res->set_updateRetryDelays(0.01f, 0.08f);
    fw::ResourceUpdateCallbacks cb;
    auto note = [this](char k) {
      return [this, k](const fw::ResourceUpdateInfo& i) {
        log.push_back(std::string(1, k) + " " + i.name + " " + std::to_string(i.retryCount) + "/" +
                      std::to_string(i.totalRetryCount));
      };
    };
    cb.start = note('s');
    cb.success = note('k');
    cb.failure = note('f');
    res->AddUpdateListener(cb);
  }

  std::string VersionDir(int v) const { return "1_0_0_" + std::to_string(v) + "/Android"; }

  /// `bombs`: that many files (the first by path) inflate to `bombLength` (PackageOptions).
  dev::PackageResult Publish(int version, const Files& files, int bombs = 0, int64_t bombLength = 0) {
    std::string content = TestDir("content-v" + std::to_string(version));
    for (auto& [p, b] : files) WriteText(content + "/" + p, b);
    WriteText(content + "/resourcegroups.json",
              R"({"Base":["GameMain/Base/"],"Level1":["GameMain/Levels/L1.prefab"],"Levels":["GameMain/Levels/"]})");
    dev::PackageOptions o;
    o.contentDir = content;
    o.outDir = serverRoot + "/" + VersionDir(version);
    o.internalResourceVersion = version;
    o.inflateBombs = bombs;
    o.bombLength = bombLength;
    dev::PackageResult r = dev::BuildPackage(o);
    EXPECT_TRUE(r.ok) << r.error;
    return r;
  }

  // Points the module at a published version and fetches its list.
  bool UseVersion(int version, const dev::PackageResult& pkg) {
    res->set_updatePrefixUri(Url(VersionDir(version)));
    bool done = false, ok = false;
    res->UpdateVersionList(pkg.stamp.length, pkg.stamp.hashCode, pkg.stamp.zipLength, pkg.stamp.zipHashCode,
                           {[&](auto&, auto&) { done = ok = true; }, [&](auto&, auto&) { done = true; }});
    return RunUntil([&] { return done; }) && ok;
  }

  struct Check {
    int moved = -1, removed = -1, count = -1;
    int64_t length = -1, zipLength = -1;
  };
  Check CheckResources() {
    Check c;
    bool done = false;
    res->CheckResources([&](int m, int r, int n, int64_t l, int64_t z) {
      c = {m, r, n, l, z};
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return c;
  }

  bool UpdateGroup(const std::string& group) {
    groupCalls = 0;
    res->UpdateResources(group, [&](const std::string& g, bool ok) {
      EXPECT_EQ(g, group);
      ++groupCalls;
      groupResult = ok;
    });
    EXPECT_TRUE(RunUntil([&] { return groupCalls > 0; }, 20));
    RunFrames(3);
    EXPECT_EQ(groupCalls, 1);
    return groupResult;
  }

  std::string RemoteFile(int version, const dev::PackageResult& pkg, const std::string& path) {
    return serverRoot + "/" + VersionDir(version) + "/" + pkg.list.Find(path)->RemoteName();
  }
};

TEST_F(ResourceTest, VersionListIsFetchedCheckedAndKept) {
  auto v5 = Publish(5, kV1);
  EXPECT_EQ(res->CheckVersionList(5), fw::CheckVersionListResult::NeedUpdate);
  res->set_updatePrefixUri(Url(VersionDir(5)) + "/");
  std::string gotPath, gotUri;
  bool done = false;
  res->UpdateVersionList(v5.stamp.length, v5.stamp.hashCode, v5.stamp.zipLength, v5.stamp.zipHashCode,
                         {[&](const std::string& p, const std::string& u) {
                            gotPath = p;
                            gotUri = u;
                            done = true;
                          },
                          [&](const std::string&, const std::string& e) {
                            ADD_FAILURE() << e;
                            done = true;
                          }});
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_EQ(gotPath, rw + "/versionlist.json");
  EXPECT_EQ(gotUri, Url(VersionDir(5) + "/" + v5.versionListFile));
  EXPECT_EQ(res->CheckVersionList(5), fw::CheckVersionListResult::Updated);
  EXPECT_EQ(res->CheckVersionList(6), fw::CheckVersionListResult::NeedUpdate);
  EXPECT_EQ(res->internalResourceVersion(), 5);
  EXPECT_TRUE(res->HasResourceGroup("Base"));
  EXPECT_TRUE(res->HasResourceGroup("Levels"));
  EXPECT_FALSE(res->HasResourceGroup("Music"));

  // Stamps that do not match what the server has: every one fails and the list in use stays.
  auto v6 = Publish(6, Files{{"GameMain/Base/config.txt", "v6"}});
  res->set_updatePrefixUri(Url(VersionDir(6)));
  struct Case {
    const char* what;
    int32_t length, hash, zipLength, zipHash;
    const char* error;
  };
  const auto& s = v6.stamp;
  std::vector<Case> cases = {
      {"length", s.length + 1, s.hashCode, s.zipLength, s.zipHashCode, "length mismatch"},
      {"zip length", s.length, s.hashCode, s.zipLength - 1, s.zipHashCode, "longer than the expected"},
      {"zip length too long", s.length, s.hashCode, s.zipLength + 1, s.zipHashCode, "length mismatch"},
      {"zip hash", s.length, s.hashCode, s.zipLength, s.zipHashCode ^ 1, "zip hash mismatch"},
      {"hash (names another file)", s.length, s.hashCode ^ 1, s.zipLength, s.zipHashCode, "HTTP 404"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    done = false;
    res->UpdateVersionList(c.length, c.hash, c.zipLength, c.zipHash,
                           {[&](auto&, auto&) { done = true; },
                            [&](const std::string&, const std::string& e) {
                              error = e.empty() ? "?" : e;
                              done = true;
                            }});
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(res->CheckVersionList(5), fw::CheckVersionListResult::Updated);
  }
  ASSERT_TRUE(UseVersion(6, v6));
  EXPECT_EQ(res->CheckVersionList(6), fw::CheckVersionListResult::Updated);
}

TEST_F(ResourceTest, DamagedOrMissingLocalVersionListNeedsUpdate) {
  EXPECT_EQ(res->CheckVersionList(1), fw::CheckVersionListResult::NeedUpdate);
  WriteText(rw + "/versionlist.json", "{\"format\":1,\"internalResourceVersion\":1,\"files\":[{\"path\":\"../x\"}]}");
  EXPECT_EQ(res->CheckVersionList(1), fw::CheckVersionListResult::NeedUpdate);
  bool failed = false;
  res->set_updatePrefixUri("");
  res->UpdateVersionList(1, 2, 3, 4, {nullptr, [&](auto&, auto&) { failed = true; }});
  ASSERT_TRUE(RunUntil([&] { return failed; }));
}

TEST_F(ResourceTest, CheckThenUpdateGroupsMakesTheirAssetsLoadable) {
  auto v1 = Publish(1, kV1);
  ASSERT_TRUE(UseVersion(1, v1));
  Check c = CheckResources();
  EXPECT_EQ(c.moved, 0);
  EXPECT_EQ(c.removed, 0);
  EXPECT_EQ(c.count, 4);
  int64_t len = 0, zip = 0;
  for (auto& f : v1.list.files) {
    len += f.length;
    zip += f.zipLength;
  }
  EXPECT_EQ(c.length, len);
  EXPECT_EQ(c.zipLength, zip);

  fw::ResourceGroupStatus base = res->GetResourceGroup("Base");
  EXPECT_FALSE(base.ready);
  EXPECT_EQ(base.totalCount, 2);
  EXPECT_EQ(base.readyCount, 0);

  // A listed file that is not downloaded yet is not handed out.
  fw::LoadResourceStatus status = fw::LoadResourceStatus::Success;
  bool failed = false;
  res->LoadAsset<eng::TextAsset>("Assets/GameMain/Base/config.txt",
                                 {nullptr, [&](auto&, fw::LoadResourceStatus s, auto&, auto&) {
                                    status = s;
                                    failed = true;
                                  }});
  ASSERT_TRUE(RunUntil([&] { return failed; }));
  EXPECT_EQ(status, fw::LoadResourceStatus::NotReady);

  std::vector<int> eventIds;
  auto h = fw::EventHandler::Lambda(this, [&](const void*, const fw::GameEventArgs& e) { eventIds.push_back(e.Id()); });
  events->Subscribe(fw::ResourceUpdateStartEventArgs::EventId, h);
  events->Subscribe(fw::ResourceUpdateSuccessEventArgs::EventId, h);
  events->Subscribe(fw::ResourceUpdateAllCompleteEventArgs::EventId, h);

  EXPECT_TRUE(UpdateGroup("Base"));
  EXPECT_TRUE(res->GetResourceGroup("Base").ready);
  EXPECT_FALSE(res->GetResourceGroup("Levels").ready);
  // A completed group is recorded on disk at once.
  fw::VersionList local;
  ASSERT_TRUE(fw::ParseVersionList(ReadText(rw + "/locallist.json"), local));
  EXPECT_EQ(local.files.size(), 2u);
  EXPECT_NE(local.Find("GameMain/Base/table.txt"), nullptr);
  EXPECT_EQ(ReadText(rw + "/GameMain/Base/config.txt"), "base config v1");
  EXPECT_EQ(res->updatingCount(), 0);
  RunFrames(2);
  EXPECT_EQ(std::count(eventIds.begin(), eventIds.end(), fw::ResourceUpdateStartEventArgs::EventId), 2);
  EXPECT_EQ(std::count(eventIds.begin(), eventIds.end(), fw::ResourceUpdateSuccessEventArgs::EventId), 2);
  EXPECT_EQ(std::count(eventIds.begin(), eventIds.end(), fw::ResourceUpdateAllCompleteEventArgs::EventId), 1);
  // No staging leftovers.
  EXPECT_EQ(FilesBelow(rw + "/.download"), 0);

  // The downloaded file is now what "Assets/..." finds.
  std::shared_ptr<eng::Asset> got;
  res->LoadAsset<eng::TextAsset>("Assets/GameMain/Base/config.txt",
                                 {[&](auto&, const std::shared_ptr<eng::Asset>& a, float, auto&) { got = a; }, nullptr});
  ASSERT_TRUE(RunUntil([&] { return got != nullptr; }));
  EXPECT_EQ(std::static_pointer_cast<eng::TextAsset>(got)->bytes, "base config v1");

  // Nothing left for Base; the rest is still to come.
  EXPECT_TRUE(UpdateGroup("Base"));
  c = CheckResources();
  EXPECT_EQ(c.count, 2);
  EXPECT_TRUE(UpdateGroup("Level1"));
  EXPECT_EQ(CheckResources().count, 1);
  EXPECT_TRUE(UpdateGroup(""));
  EXPECT_EQ(CheckResources().count, 0);
  EXPECT_FALSE(UpdateGroup("NoSuchGroup"));
}

TEST_F(ResourceTest, CorruptedPackageIsRetriedThenReportedAndTheOldFileStays) {
  auto v1 = Publish(1, kV1);
  ASSERT_TRUE(UseVersion(1, v1));
  CheckResources();
  ASSERT_TRUE(UpdateGroup("Base"));

  Files v2files = kV1;
  v2files["GameMain/Base/config.txt"] = "base config v2";
  v2files["GameMain/Base/table.txt"] = Noise(6000, 21);
  auto v2 = Publish(2, v2files);
  // Damage one package on the server without changing its length.
  std::string broken = RemoteFile(2, v2, "GameMain/Base/config.txt");
  std::string bytes = ReadText(broken);
  bytes[bytes.size() / 2] ^= 0x5a;
  WriteText(broken, bytes);

  ASSERT_TRUE(UseVersion(2, v2));
  Check c = CheckResources();
  EXPECT_EQ(c.count, 4);  // two changed Base files and the two never-fetched levels
  log.clear();
  server->ClearRequests();
  EXPECT_FALSE(UpdateGroup("Base"));

  // Four tries of the broken file, each reported; the good file of the group still arrives.
  std::vector<std::string> expected = {
      "f GameMain/Base/config.txt 0/3", "f GameMain/Base/config.txt 1/3", "f GameMain/Base/config.txt 2/3",
      "f GameMain/Base/config.txt 3/3"};
  std::vector<std::string> failures, starts;
  for (auto& l : log) {
    if (l.rfind("f ", 0) == 0) failures.push_back(l);
    if (l.rfind("s GameMain/Base/config.txt", 0) == 0) starts.push_back(l);
  }
  EXPECT_EQ(failures, expected);
  EXPECT_EQ(starts.size(), 4u);
  EXPECT_NE(std::find(log.begin(), log.end(), "k GameMain/Base/table.txt 0/3"), log.end());
  std::string brokenUrlPath = "/" + VersionDir(2) + "/" + v2.list.Find("GameMain/Base/config.txt")->RemoteName();
  EXPECT_EQ(server->RequestCount(brokenUrlPath), 4);

  // The old, checked file is still in place and nothing half-written is left.
  EXPECT_EQ(ReadText(rw + "/GameMain/Base/config.txt"), "base config v1");
  EXPECT_EQ(ReadText(rw + "/GameMain/Base/table.txt"), v2files["GameMain/Base/table.txt"]);
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Base/config.txt.unzip"));
  EXPECT_EQ(FilesBelow(rw + "/.download"), 0);
  EXPECT_FALSE(res->GetResourceGroup("Base").ready);
  EXPECT_EQ(CheckResources().count, 3);

  // Once the server is fixed the next update goes through.
  Publish(2, v2files);
  EXPECT_TRUE(UpdateGroup("Base"));
  EXPECT_EQ(ReadText(rw + "/GameMain/Base/config.txt"), "base config v2");
}

TEST_F(ResourceTest, CheckAdoptsUnrecordedGoodFilesAndRemovesDroppedOnes) {
  auto v1 = Publish(1, kV1);
  ASSERT_TRUE(UseVersion(1, v1));
  CheckResources();
  ASSERT_TRUE(UpdateGroup(""));

  // As after a crash between the rename and the list write: the files are there, the list is not.
  fs::remove(rw + "/locallist.json");
  Check c = CheckResources();
  EXPECT_EQ(c.moved, 4);
  EXPECT_EQ(c.count, 0);

  // A file damaged on disk is dropped and fetched again.
  WriteText(rw + "/GameMain/Levels/L2.prefab", "short");
  c = CheckResources();
  EXPECT_EQ(c.count, 1);
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Levels/L2.prefab"));
  EXPECT_TRUE(UpdateGroup("Levels"));

  // Version 2 drops a level: its file goes.
  Files v2files = kV1;
  v2files.erase("GameMain/Levels/L2.prefab");
  auto v2 = Publish(2, v2files);
  ASSERT_TRUE(UseVersion(2, v2));
  c = CheckResources();
  EXPECT_EQ(c.removed, 1);
  EXPECT_EQ(c.count, 0);
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Levels/L2.prefab"));
}

TEST_F(ResourceTest, FilesAreCheckedByTheirHashBeforeUseNotOnlyByTheirLength) {
  auto v1 = Publish(1, kV1);
  ASSERT_TRUE(UseVersion(1, v1));
  CheckResources();
  ASSERT_TRUE(UpdateGroup(""));

  // A downloaded file changed on disk without changing its length.
  std::string l2 = kV1.at("GameMain/Levels/L2.prefab");
  l2[0] = char(l2[0] ^ 0x55);
  WriteText(rw + "/GameMain/Levels/L2.prefab", l2);
  Check c = CheckResources();
  EXPECT_EQ(c.count, 1);
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Levels/L2.prefab"));
  EXPECT_FALSE(res->HasAsset("Assets/GameMain/Levels/L2.prefab"));

  // A shipped file whose list claims the published hash but whose bytes differ is fetched too; a
  // shipped file that matches is not.
  const std::string saved = eng::Paths::AssetsRoot();
  const std::string ro = TestDir("readonly");
  WriteText(ro + "/GameMain/Base/config.txt", kV1.at("GameMain/Base/config.txt"));
  std::string table = kV1.at("GameMain/Base/table.txt");
  table.back() = char(table.back() ^ 1);
  WriteText(ro + "/GameMain/Base/table.txt", table);
  fw::VersionList shipped;
  shipped.internalResourceVersion = 1;
  shipped.files = {*v1.list.Find("GameMain/Base/config.txt"), *v1.list.Find("GameMain/Base/table.txt")};
  WriteText(ro + "/resourcelist.json", fw::WriteVersionList(shipped));
  eng::Paths::SetAssetsRoot(ro);
  fs::remove_all(rw);
  c = CheckResources();
  eng::Paths::SetAssetsRoot(saved);
  EXPECT_EQ(c.count, int(kV1.size()) - 1) << "all but the shipped config that matches";
}

TEST_F(ResourceTest, ShippedFilesHashedAheadAreJudgedAsTheyAreAtTheCheck) {
  auto v1 = Publish(1, kV1);
  // Shipped files as installed (an hour old), hashed on a worker before the version list comes.
  const std::string saved = eng::Paths::AssetsRoot();
  const std::string ro = TestDir("readonly-ahead");
  auto ship = [&](const std::string& path, const std::string& bytes) {
    WriteText(ro + "/" + path, bytes);
    fs::last_write_time(ro + "/" + path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  for (const char* p : {"GameMain/Base/config.txt", "GameMain/Base/table.txt", "GameMain/Levels/L2.prefab"})
    ship(p, kV1.at(p));
  fw::VersionList shipped;
  shipped.internalResourceVersion = 1;
  for (const char* p : {"GameMain/Base/config.txt", "GameMain/Base/table.txt", "GameMain/Levels/L2.prefab"})
    shipped.files.push_back(*v1.list.Find(p));
  WriteText(ro + "/resourcelist.json", fw::WriteVersionList(shipped));
  eng::Paths::SetAssetsRoot(ro);
  res->HashShippedAhead();
  // Meanwhile one shipped file is damaged (same length, a later time) and one goes missing.
  std::string table = kV1.at("GameMain/Base/table.txt");
  table.back() = char(table.back() ^ 1);
  ship("GameMain/Base/table.txt", table);
  fs::last_write_time(ro + "/GameMain/Base/table.txt", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  fs::remove(ro + "/GameMain/Levels/L2.prefab");
  ASSERT_TRUE(UseVersion(1, v1));
  Check c = CheckResources();
  eng::Paths::SetAssetsRoot(saved);
  EXPECT_EQ(c.count, int(kV1.size()) - 1) << "all but the shipped config that matches";
  EXPECT_EQ(c.length, int64_t(kV1.at("GameMain/Base/table.txt").size() + kV1.at("GameMain/Levels/L1.prefab").size() +
                              kV1.at("GameMain/Levels/L2.prefab").size()));
}

TEST_F(ResourceTest, ResumedPackageDownloadIsStillChecked) {
  auto v1 = Publish(1, kV1);
  ASSERT_TRUE(UseVersion(1, v1));
  CheckResources();
  // A partial staging file from an earlier run: the rest comes with a range.
  const fw::ResourceFileInfo* f = v1.list.Find("GameMain/Levels/L1.prefab");
  std::string gz = ReadText(RemoteFile(1, v1, f->path));
  WriteText(fw::DownloadComponent::TempPath(rw + "/.download/" + f->RemoteName()), gz.substr(0, gz.size() / 2));
  server->ClearRequests();
  EXPECT_TRUE(UpdateGroup("Level1"));
  EXPECT_EQ(ReadText(rw + "/" + f->path), kV1.at(f->path));
  auto reqs = server->Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].range, "bytes=" + std::to_string(gz.size() / 2) + "-");
}

// Bytes this process has handed to write() so far, its files and logs included.
int64_t BytesWritten() {
  std::ifstream in("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (in >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

// A package whose gzip form matches its listed zip length and hash but inflates far past the
// file's listed length: inflating stops as the output passes that length, so a small download never
// turns into a large write, and each try of it fails; the other files of the group arrive.
TEST_F(ResourceTest, APackageThatInflatesPastItsLengthStopsThereAndFails) {
  const dev::PackageResult v3 = Publish(3, kV1, 1, int64_t(64) << 20);  // the first file by path
  const fw::ResourceFileInfo& bomb = v3.list.files.front();
  ASSERT_EQ(bomb.path, "GameMain/Base/config.txt");
  EXPECT_LT(bomb.zipLength, 256 << 10) << "a small download";
  ASSERT_TRUE(UseVersion(3, v3));
  CheckResources();
  std::vector<std::string> errors;
  fw::ResourceUpdateCallbacks cb;
  cb.failure = [&](const fw::ResourceUpdateInfo& i) { errors.push_back(i.name + ": " + i.errorMessage); };
  res->AddUpdateListener(cb);
  const int64_t before = BytesWritten();
  ASSERT_GE(before, 0);
  EXPECT_FALSE(UpdateGroup("Base"));
  EXPECT_LT(BytesWritten() - before, int64_t(8) << 20) << "four tries, each stopped at the length";
  ASSERT_EQ(errors.size(), 4u);
  for (auto& e : errors)
    EXPECT_EQ(e, "GameMain/Base/config.txt: cannot decompress: inflates past its length of 14 bytes");
  EXPECT_EQ(ReadText(rw + "/GameMain/Base/table.txt"), kV1.at("GameMain/Base/table.txt"));
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Base/config.txt"));
  EXPECT_FALSE(fs::exists(rw + "/GameMain/Base/config.txt.unzip"));
}

// A server that fails every package: each file's next try waits its pause, doubling (drawn up to half
// as long again), at most three files update at once, pauses included, the places open one at a
// time, and every file still gets its four tries. Once the server answers, the same update runs at
// full speed. The pauses are wall-clock seconds; here a fifth of the game's (0.1, 0.2, 0.4 s).
TEST_F(ResourceTest, TriesAgainstAFailingServerArePacedAndAtMostThreeFilesRunAtOnce) {
  res->set_updateRetryDelays(0.5f, 8.0f);
  // Later tries (with more retries allowed) wait up to 8 s, never longer.
  for (int failures : {1, 4, 5, 9}) {
    const double pause = res->RetryDelay(failures);
    EXPECT_GE(pause, std::min(8.0, 0.5 * double(1 << (failures - 1)))) << failures;
    EXPECT_LT(pause, 1.5 * std::min(8.0, 0.5 * double(1 << (failures - 1)))) << failures;
  }
  const double first = 0.1;
  res->set_updateRetryDelays(float(first), 1.6f);
  Files files;
  for (int i = 0; i < 7; ++i) files["GameMain/Base/f" + std::to_string(i) + ".txt"] = Noise(300 + i, 40 + i);
  auto v1 = Publish(1, files);
  ASSERT_TRUE(UseVersion(1, v1));
  EXPECT_EQ(CheckResources().count, 7);
  for (auto& f : v1.list.files) server->SetFault("/" + VersionDir(1) + "/" + f.RemoteName(), {500, 0, "", -1});
  std::map<std::string, std::vector<double>> starts;  // wall-clock seconds of each try's start
  fw::ResourceUpdateCallbacks cb;
  cb.start = [&](const fw::ResourceUpdateInfo& i) { starts[i.name].push_back(fw::net::WallSeconds()); };
  res->AddUpdateListener(cb);
  int calls = 0, mostRunning = 0, mostDownloads = 0;
  bool ok = true;
  server->ClearRequests();
  res->UpdateResources("Base", [&](const std::string&, bool r) {
    ++calls;
    ok = r;
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (calls == 0 && std::chrono::steady_clock::now() < end) {
    mostRunning = std::max(mostRunning, res->runningUpdateCount());
    mostDownloads = std::max(mostDownloads, downloads->pendingCount());
    engine->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(mostRunning, 3);
  EXPECT_LE(mostDownloads, 3);
  ASSERT_EQ(starts.size(), 7u);
  for (auto& [name, at] : starts) {
    SCOPED_TRACE(name);
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) {
      const double pause = first * double(1 << (i - 1));
      EXPECT_GE(at[i] - at[i - 1], pause) << "try " << i;
      // The jitter adds at most half; a loaded machine's round trips add a little.
      EXPECT_LE(at[i] - at[i - 1], pause * 1.5 + 0.3) << "try " << i;
    }
  }
  EXPECT_EQ(int(server->Requests().size()), 7 * 4);
  // From idle the places opened one at a time, a first pause apart.
  std::vector<double> firsts;
  for (auto& [name, at] : starts) firsts.push_back(at.front());
  std::sort(firsts.begin(), firsts.end());
  // Measured where the server sees them: a loaded machine may send the first late, so the gap a
  // request's trip shorter still counts; a burst would put them together.
  EXPECT_GE(firsts[1] - firsts[0], 0.8 * first);
  EXPECT_GE(firsts[2] - firsts[0], 1.8 * first);

  server->ClearFaults();
  const int before = eng::Time::frameCount();
  EXPECT_TRUE(UpdateGroup("Base"));
  EXPECT_LT(eng::Time::frameCount() - before, 60) << "a healthy server is not slowed down";
}

// ---- assets -------------------------------------------------------------------------------------

struct AssetTest : ResourceTest {
  void SetUp() override {
    ResourceTest::SetUp();
    auto v1 = Publish(1, kV1);
    ASSERT_TRUE(UseVersion(1, v1));
    CheckResources();
    ASSERT_TRUE(UpdateGroup(""));
  }
  std::shared_ptr<eng::Asset> Load(const std::string& name, fw::UserData ud = {}) {
    std::shared_ptr<eng::Asset> got;
    bool done = false;
    res->LoadAsset<eng::TextAsset>(name, {[&](auto&, const std::shared_ptr<eng::Asset>& a, float, auto&) {
                                            got = a;
                                            done = true;
                                          },
                                          [&](auto&, auto, auto&, auto&) { done = true; }},
                                   ud);
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return got;
  }
};

TEST_F(AssetTest, LoadsInALaterFrameAndSharesOneEntryPerAsset) {
  const std::string name = "Assets/GameMain/Base/config.txt";
  int calls = 0, frame = eng::Time::frameCount(), calledAt = -1;
  const fw::UserData* seen = nullptr;
  fw::UserData ud = std::string("tag");
  std::string udText;
  std::shared_ptr<eng::Asset> a, b;
  fw::LoadAssetCallbacks cb{[&](const std::string& n, const std::shared_ptr<eng::Asset>& asset, float duration,
                                const fw::UserData& u) {
                              EXPECT_EQ(n, name);
                              EXPECT_GE(duration, 0.0f);
                              ++calls;
                              calledAt = eng::Time::frameCount();
                              seen = &u;
                              if (u.Get<std::string>()) udText = *u.Get<std::string>();
                              (a ? b : a) = asset;
                            },
                            nullptr};
  // Two requests in the same frame share one load.
  res->LoadAsset<eng::TextAsset>(name, cb, ud);
  res->LoadAsset<eng::TextAsset>(name, cb, ud);
  ASSERT_TRUE(RunUntil([&] { return calls == 2; }));
  EXPECT_GT(calledAt, frame);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(udText, "tag");
  EXPECT_EQ(a, b);
  EXPECT_EQ(res->AssetUseCount(name), 2);
  EXPECT_EQ(res->loadedAssetCount(), 1);
  // A third request finds it loaded.
  EXPECT_EQ(Load(name), a);
  EXPECT_EQ(res->AssetUseCount(name), 3);
  for (int i = 0; i < 3; ++i) res->UnloadAsset(a);
  EXPECT_EQ(res->AssetUseCount(name), 0);
  res->UnloadAsset(a);  // one too many: refused with a warning
  EXPECT_EQ(res->loadedAssetCount(), 1);  // kept until the release pass
  res->ForceUnloadUnusedAssets();
  EXPECT_EQ(res->loadedAssetCount(), 0);
}

TEST_F(AssetTest, MissingAssetsFailWithNotExist) {
  fw::LoadResourceStatus status = fw::LoadResourceStatus::Success;
  std::string error;
  res->LoadAsset<eng::TextAsset>("Assets/GameMain/Nothing.txt",
                                 {nullptr, [&](auto&, fw::LoadResourceStatus s, const std::string& e, auto&) {
                                    status = s;
                                    error = e;
                                  }});
  ASSERT_TRUE(RunUntil([&] { return !error.empty(); }));
  EXPECT_EQ(status, fw::LoadResourceStatus::NotExist);
  EXPECT_FALSE(res->HasAsset("Assets/GameMain/Nothing.txt"));
  EXPECT_TRUE(res->HasAsset("Assets/GameMain/Base/config.txt"));
}

TEST_F(AssetTest, PoolFreesUnusedAssetsOnItsOwnSchedule) {
  EXPECT_FLOAT_EQ(res->assetAutoReleaseInterval(), 60.0f);
  EXPECT_FLOAT_EQ(res->ResourceAutoTaskReleaseInterval(), 60.0f);
  res->set_ResourceAutoTaskReleaseInterval(0.25f);
  EXPECT_FLOAT_EQ(res->ResourceAutoTaskReleaseInterval(), 60.0f);
  EXPECT_FLOAT_EQ(res->assetAutoReleaseInterval(), 0.25f);
  auto held = Load("Assets/GameMain/Base/config.txt");
  auto dropped = Load("Assets/GameMain/Base/table.txt");
  ASSERT_TRUE(held && dropped);
  res->UnloadAsset(dropped);
  RunFrames(30);  // half a second of deterministic frames
  EXPECT_EQ(res->loadedAssetCount(), 1);
  EXPECT_EQ(res->AssetUseCount("Assets/GameMain/Base/config.txt"), 1);
}

TEST_F(AssetTest, TargetBindingsHoldOneUseEach) {
  const std::string icon = "Assets/GameMain/Base/config.txt", other = "Assets/GameMain/Base/table.txt";
  eng::GameObject* image = eng::GameObject::Create("Image");
  eng::GameObject* image2 = eng::GameObject::Create("Image2");
  // Never loaded: nothing is bound.
  EXPECT_EQ(res->SpawnAssetObjectTarget("FormA", image, icon), nullptr);
  EXPECT_EQ(res->assetPool().bindingCount(), 0);

  // Load, then bind with the load's use; asking again for the same image under one form keeps one use.
  auto a = Load(icon);
  res->AddAssetDependencyResource("FormA", image, icon);
  EXPECT_EQ(res->AssetUseCount(icon), 1);
  EXPECT_EQ(res->SpawnAssetObjectTarget("FormA", image, icon), a);
  EXPECT_EQ(res->AssetUseCount(icon), 1);

  // A second image shares the asset with its own use.
  EXPECT_EQ(res->SpawnAssetObjectTarget("FormA", image2, icon), a);
  EXPECT_EQ(res->AssetUseCount(icon), 2);

  // Shown another asset under form B: the old use goes back, the binding keeps mark A.
  auto b = Load(other);
  res->AddAssetDependencyResource("FormB", image, other);
  EXPECT_EQ(res->AssetUseCount(icon), 1);
  EXPECT_EQ(res->AssetUseCount(other), 1);
  EXPECT_EQ(res->assetPool().FindBinding(image->GetInstanceID())->mark, "FormA");

  res->UnspawnAssetObject("FormB");  // nothing is bound under B
  res->UnspawnAssetObject("Nobody");
  EXPECT_EQ(res->AssetUseCount(other), 1);
  EXPECT_EQ(res->assetPool().bindingCount(), 2);
  res->UnspawnAssetObject("FormA");
  EXPECT_EQ(res->AssetUseCount(icon), 0);
  EXPECT_EQ(res->AssetUseCount(other), 0);
  EXPECT_EQ(res->assetPool().bindingCount(), 0);
}

TEST_F(ResourceTest, SettingsComeFromPrefabFields) {
  eng::Json j = {{"mode", "Package"},         {"updatePrefixUri", "http://127.0.0.1:1/x"},
                 {"updateRetryCount", 5},       {"assetAutoReleaseInterval", 12.5},
                 {"maxConcurrentUpdates", 2},   {"updateRetryDelay", 0.25},
                 {"updateLongestRetryDelay", 4.0}};
  eng::LoadContext ctx;
  eng::ReadFields(eng::TypeOf<fw::ResourceComponent>(), j, res, ctx);
  EXPECT_EQ(res->mode(), fw::ResourceMode::Package);
  EXPECT_EQ(res->updatePrefixUri(), "http://127.0.0.1:1/x");
  EXPECT_EQ(res->updateRetryCount(), 5);
  EXPECT_FLOAT_EQ(res->assetAutoReleaseInterval(), 12.5f);
  EXPECT_EQ(res->maxConcurrentUpdates(), 2);
  EXPECT_FLOAT_EQ(res->updateRetryDelay(), 0.25f);
  EXPECT_FLOAT_EQ(res->updateLongestRetryDelay(), 4.0f);
  eng::ReadFields(eng::TypeOf<fw::DownloadComponent>(), {{"timeout", 7.0}, {"maxConcurrent", 2}}, downloads, ctx);
  EXPECT_FLOAT_EQ(downloads->timeout(), 7.0f);
  EXPECT_EQ(downloads->maxConcurrent(), 2);
}

TEST_F(ResourceTest, PackageModeLoadsFromTheAssetsFolder) {
  res->set_mode(fw::ResourceMode::Package);
  bool ready = false;
  res->InitResources([&] { ready = true; });
  EXPECT_FALSE(ready);
  ASSERT_TRUE(RunUntil([&] { return ready; }));
  EXPECT_TRUE(res->HasResourceGroup(""));
  bool done = false;
  res->UpdateResources("Base", [&](auto&, bool ok) {
    EXPECT_FALSE(ok);
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
}

}  // namespace
