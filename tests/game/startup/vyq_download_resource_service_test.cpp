// The level resource-group downloads against the development server: groups fetched in order, a
// failing group retried and then given up with the network tip, and the completion called in every
// case.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "framework/base/framework_object.h"
#include "framework/resource/resource_component.h"
#include "framework/resource/resource_files.h"
#include "tests/game/support/play_fixture.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "startup/entry/game_services.h"

namespace fs = std::filesystem;

namespace {

struct GroupDownloads : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<dev::DevServer> server;
  fw::ResourceComponent* res = nullptr;
  std::string root;
  dev::PackageResult pkg;

  static std::string Dir(const std::string& what) {
    const char* t = std::getenv("SORVANE_TEST_TMP");
    std::string dir = std::string(t ? t : "/tmp") + "/groups-" + what + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  }

  void SetUp() override {
    ResetGameServicesForTests();
    eng::EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    fw::CreateFrameworkObject();
    VYQGameEntryBase::BindFrameworkComponents();
    root = Dir("server");
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());

    // Three level groups and the base group, packed as the content server publishes them.
    std::string content = Dir("content");
    for (int i = 1; i <= 3; ++i)
      ASSERT_TRUE(fw::res::WriteFileAtomic(content + "/GameMain/Levels/L" + std::to_string(i) + ".prefab",
                                           std::string(4000 + i, char('a' + i))));
    ASSERT_TRUE(fw::res::WriteFileAtomic(content + "/GameMain/Base/a.txt", "base"));
    ASSERT_TRUE(fw::res::WriteFileAtomic(
        content + "/resourcegroups.json",
        R"({"Base":["GameMain/Base/"],"Level1":["GameMain/Levels/L1.prefab"],"Level2":["GameMain/Levels/L2.prefab"],"Level3":["GameMain/Levels/L3.prefab"]})"));
    dev::PackageOptions po;
    po.contentDir = content;
    po.outDir = root + "/1_0_0_3/Android";
    po.internalResourceVersion = 3;
    pkg = dev::BuildPackage(po);
    ASSERT_TRUE(pkg.ok) << pkg.error;

    res = VYQGameEntryBase::Resource();
    ASSERT_NE(res, nullptr);
    const std::string rw = eng::Paths::UserData() + "/Resources-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(rw);
    res->set_readWritePath(rw);
    res->set_mode(fw::ResourceMode::Updatable);
    res->set_updatePrefixUri(server->BaseUrl() + "1_0_0_3/Android");
    bool done = false, ok = false;
    res->UpdateVersionList(pkg.stamp.length, pkg.stamp.hashCode, pkg.stamp.zipLength, pkg.stamp.zipHashCode,
                           {[&](auto&, auto&) { done = ok = true; }, [&](auto&, auto&) { done = true; }});
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(ok);
    done = false;
    res->CheckResources([&](int, int, int, int64_t, int64_t) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  void TearDown() override {
    engine.reset();
    server.reset();
    ResetGameServicesForTests();
  }

  template <class F>
  bool RunUntil(F f, int seconds = 20) {
    for (int i = 0; i < seconds * 100 && !f(); ++i) {
      engine->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return f();
  }
  int GroupRequests() const {
    int n = 0;
    for (const auto& r : server->Requests()) n += r.path.find("/L") != std::string::npos;
    return n;
  }
  std::string FileOf(const std::string& path) const {
    return "/1_0_0_3/Android/" + pkg.list.Find(path)->RemoteName();
  }
};

TEST_F(GroupDownloads, GroupsComeInOrderAndTheListEmpties) {
  std::vector<std::string> groups{"Level2", "Level1", "Level3"};
  int calls = 0;
  bool result = false;
  VYQDownloadResourceService::Instance()->StartDownload(groups, [&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  engine->RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  EXPECT_TRUE(groups.empty());
  std::vector<std::string> order;
  for (const auto& r : server->Requests())
    for (const char* f : {"L1", "L2", "L3"})
      if (r.path.find(std::string("/") + f + ".prefab") != std::string::npos) order.push_back(f);
  EXPECT_EQ(order, (std::vector<std::string>{"L2", "L1", "L3"}));
  for (const char* g : {"Level1", "Level2", "Level3"}) EXPECT_TRUE(res->GetResourceGroup(g).ready) << g;

  // Groups already on the device complete without asking the server again.
  const size_t requests = server->Requests().size();
  std::vector<std::string> again{"Level1"};
  calls = 0;
  VYQDownloadResourceService::Instance()->StartDownload(again, [&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_TRUE(result);
  EXPECT_EQ(server->Requests().size(), requests);
}

TEST_F(GroupDownloads, AFailingGroupIsRetriedThenGivenUpWithTheTip) {
  res->set_updateRetryCount(0);  // one request per group update, so the service's own repeats show
  dev::Fault always;
  always.status = 500;
  server->SetFault(FileOf("GameMain/Levels/L2.prefab"), always);
  playtest::LogCapture log;
  std::vector<std::string> groups{"Level1", "Level2", "Level3"};
  int calls = 0;
  bool result = true;
  auto* service = VYQDownloadResourceService::Instance();
  service->StartDownload(groups, [&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  engine->RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  // The first try and three repeats, then the tip; the groups not yet in stay listed.
  int l2 = 0;
  for (const auto& r : server->Requests()) l2 += r.path == FileOf("GameMain/Levels/L2.prefab");
  EXPECT_EQ(l2, 4);
  EXPECT_EQ(groups, (std::vector<std::string>{"Level2", "Level3"}));
  EXPECT_TRUE(log.Contains("资源加载失败，网络状态不好，展示重新下载确认页面"));
  EXPECT_EQ(service->RetryCount(), 0) << "the count starts again after the tip";
  EXPECT_FALSE(res->GetResourceGroup("Level3").ready);

  // Repeats count across groups until the tip: two failures, then success, leave the count at 2.
  dev::Fault twice;
  twice.status = 500;
  twice.times = 2;
  server->SetFault(FileOf("GameMain/Levels/L2.prefab"), twice);
  calls = 0;
  service->StartDownload(groups, [&](bool ok) {
    ++calls;
    result = ok;
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_TRUE(result);
  EXPECT_EQ(service->RetryCount(), 2);
}

TEST_F(GroupDownloads, UnknownGroupsAndEmptyListsStillComplete) {
  struct Case {
    std::vector<std::string> groups;
  } cases[] = {{{"NoSuchGroup"}}, {{}}, {{"Level1", "NoSuchGroup"}}};
  for (Case& c : cases) {
    int calls = 0;
    bool result = true;
    VYQDownloadResourceService::Instance()->StartDownload(c.groups, [&](bool ok) {
      ++calls;
      result = ok;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    engine->RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
  }
}

}  // namespace
