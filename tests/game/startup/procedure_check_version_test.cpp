// Version check and resource update, from the entry object against a development server started
// by the test (publishing the shipped assets), offline, and with the server down.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/config/vyq_config_component.h"
#include "core/data/vyq_dictionary_data.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "devserver/dev_server.h"
#include "devserver/hostile.h"
#include "devserver/package_builder.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/procedure/procedure.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "framework/webrequest/wall_clock.h"
#include "startup/entry/game_entry.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_change.h"
#include "startup/procedure/procedure_check_version.h"
#include "startup/procedure/procedure_update_resource.h"
#include "tests/game/support/tables_fixture.h"
#include "tests/game/support/tap.h"
#include "startup/entry/game_services.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

StartSceneOptions Options(const std::string& content, const std::string& common) {
  StartSceneOptions o;
  o.contentUrl = content;
  o.commonUrl = common;
  return o;
}

// Under the user data folder: downloads go only into the game's own folders.
std::string FreshDir(const std::string& name) {
  static int n = 0;
  std::string dir = eng::Paths::UserData() + "/version-check-" + name + "-" + std::to_string(++n);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

int CountOf(const LogCapture& log, const std::string& part) {
  int n = 0;
  for (auto& l : log.lines) n += l.find(part) != std::string::npos;
  return n;
}

struct VersionChainTest : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<dev::DevServer> server;
  dev::PublishResult published;
  std::string root;
  std::string base;  // the server's address
  LogCapture log;

  std::string savedRoot;
  bool realTime = false;  // frames take real time and the engine's clock is the wall clock

  void SetUp() override {
    savedRoot = eng::Paths::AssetsRoot();
    eng::Paths::SetAssetsRoot(std::string(SORVANE_SOURCE_DIR) + "/assets");
    ResetGameServicesForTests();
    eng::Device::ResetForTests();
    eng::EngineOptions o;
    o.deterministic = !realTime;
    o.loadPrefs = false;
    engine = std::make_unique<eng::Engine>(o);
    ProcedureSplash::HandOver = nullptr;
    root = FreshDir("root");
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
    ASSERT_TRUE(server->Start());
    base = server->BaseUrl();
  }
  void TearDown() override {
    engine.reset();
    server.reset();
    ResetGameServicesForTests();
    eng::Device::ResetForTests();
    eng::Input::set_multiTouchEnabled(true);
    eng::Paths::SetAssetsRoot(savedRoot);
  }

  /// Publishes the shipped assets as resource version `version`.
  void Publish(int version) {
    dev::PublishOptions p;
    p.contentDir = eng::Paths::AssetsRoot();
    p.root = root;
    p.baseUrl = base;
    p.internalResourceVersion = version;
    published = dev::PublishVersion(p);
    ASSERT_TRUE(published.ok) << published.error;
  }

  /// Builds the start scene with its own read-write folder and runs it to the version check.
  void Start(const std::string& commonUrl) {
    BuildStartScene(Options(base, commonUrl));
    if (auto* res = fw::Framework::Get<fw::ResourceComponent>()) res->set_readWritePath(FreshDir("rw"));
    // The splash hands over to the version check once the chain has it; until then, change here.
    for (int i = 0; i < 10 && !At("ProcedureSplash") && !At("ProcedureCheckVersion"); ++i)
      engine->RunFrames(1);
    if (At("ProcedureSplash"))
      ChangeProcedure(*VYQGameEntryBase::Procedure()->fsm(), "ProcedureCheckVersion");
  }
  static std::string Current() {
    fw::ProcedureComponent* p = VYQGameEntryBase::Procedure();
    return p && p->currentProcedure() ? ProcedureName(*p->currentProcedure()) : "";
  }
  static bool At(const std::string& name) { return Current() == name; }
  static ProcedureCheckVersion* Check() {
    return VYQGameEntryBase::Procedure()->GetProcedure<ProcedureCheckVersion>();
  }
  static ProcedureUpdateResource* Update() {
    return VYQGameEntryBase::Procedure()->GetProcedure<ProcedureUpdateResource>();
  }
  static fw::ResourceComponent* Res() { return VYQGameEntryBase::Resource(); }
  static VYQConfigComponent* Config() { return GameEntry::GameConfig(); }

  template <class F>
  bool Until(F done, int frames = 20000) {
    for (int i = 0; i < frames && !done(); ++i) {
      engine->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return done();
  }
  /// The update handed over to the preload: it is current, or the chain does not have it yet.
  bool HandedToPreload() const {
    return At("ProcedurePreload") || At("ProcedureMain") ||
           log.Contains("has no procedure 'ProcedurePreload'");
  }
  bool Done() const { return Update()->updateResourcesComplete() && HandedToPreload(); }
  std::string SavedVersion() const {
    return VYQGameEntryBase::Setting()->GetString(ProcedureCheckVersion::kVersionInfoKey, "");
  }
};

TEST_F(VersionChainTest, OnlineCheckFetchesTheVersionAndUpdatesBaseWithProgress) {
  Publish(5);
  // The debug switch takes the test address: the regular one leads nowhere.
  BuildStartScene(Options(base, "http://127.0.0.1:9/"));
  fw::Framework::Get<fw::ResourceComponent>()->set_readWritePath(FreshDir("rw"));
  engine->RunFrames(1);
  Config()->IsDebugTestUrl = true;
  Config()->NetConfigs()["CommoTestUrl"] = base;
  // One package fails once: its entry drops out of the sum and comes back when it starts again.
  const fw::ResourceFileInfo& first = published.package.list.files.front();
  const std::string firstPath = "/" + published.updateFolder + "/" + first.RemoteName();
  server->SetFault(firstPath, {500, 0, "", 1});
  for (int i = 0; i < 10 && !At("ProcedureSplash") && !At("ProcedureCheckVersion"); ++i) engine->RunFrames(1);
  if (At("ProcedureSplash")) ChangeProcedure(*VYQGameEntryBase::Procedure()->fsm(), "ProcedureCheckVersion");

  // The form's text and fill after each report, read by a handler that runs after the procedure's.
  std::vector<std::string> texts;
  float lastFill = -1;
  bool formSeen = false;
  auto sample = fw::EventHandler::Lambda(&texts, [&](const void*, const fw::GameEventArgs&) {
    if (VYQUpdateResourceForm* form = Update()->updateResourceForm()) {
      formSeen = true;
      if (form->descriptionText() && (texts.empty() || texts.back() != form->descriptionText()->text()))
        texts.push_back(form->descriptionText()->text());
      if (form->progressSlider()) lastFill = form->progressSlider()->fillAmount();
    }
  });
  fw::EventComponent* events = VYQGameEntryBase::Event();
  bool listening = false;
  ASSERT_TRUE(Until([&] {
    if (!listening && At("ProcedureUpdateResource")) {
      events->Subscribe(fw::ResourceUpdateChangedEventArgs::EventId, sample);
      events->Subscribe(fw::ResourceUpdateSuccessEventArgs::EventId, sample);
      listening = true;
    }
    return Done();
  })) << Current();
  events->Unsubscribe(fw::ResourceUpdateChangedEventArgs::EventId, sample);
  events->Unsubscribe(fw::ResourceUpdateSuccessEventArgs::EventId, sample);

  EXPECT_EQ(server->RequestCount("/version.txt"), 1);
  EXPECT_EQ(server->RequestCount("/version/versioninfo.json"), 1);
  EXPECT_EQ(ProcedureCheckVersion::VersionFolder, "1_0_0_5");
  EXPECT_EQ(Res()->updatePrefixUri(), base + "update/1_0_0_5/Android");
  EXPECT_EQ(Res()->internalResourceVersion(), 5);
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(ProcedureCheckVersion::kBuildInfoKey, ""),
            published.buildInfo);
  // version.txt names the published resource version as its game version: the record is kept.
  auto saved = VYQVersionInfo::FromJson(SavedVersion());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->InternalResourceVersion, 5);
  EXPECT_EQ(saved->VersionListHashCode, published.package.stamp.hashCode);

  // Every package of "Base" came in and was counted: "n/n" at a full bar.
  const int n = int(published.package.list.files.size());
  EXPECT_TRUE(formSeen);
  EXPECT_EQ(Update()->updateCount(), n);
  EXPECT_EQ(Update()->updateSuccessCount(), n);
  // "k/n" with k rising to n.
  ASSERT_FALSE(texts.empty());
  int previous = -1;
  for (const std::string& t : texts) {
    if (t.empty()) continue;  // the form before its first report
    const std::string suffix = "/" + std::to_string(n);
    ASSERT_TRUE(t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
        << t;
    const int k = std::stoi(t.substr(0, t.size() - suffix.size()));
    EXPECT_GE(k, previous) << t;
    previous = k;
  }
  EXPECT_EQ(previous, n);
  EXPECT_FLOAT_EQ(lastFill, 1.0f);
  int64_t zip = 0;
  for (auto& f : published.package.list.files) zip += f.zipLength;
  EXPECT_EQ(Update()->updateTotalCompressedLength(), zip);
  int64_t counted = 0;
  for (auto& d : Update()->updateLengthData()) counted += d.Length;
  EXPECT_EQ(counted, zip) << "the failed try of one package is not counted twice";
  EXPECT_EQ(Update()->updateLengthData().size(), size_t(n));
  EXPECT_EQ(server->RequestCount(firstPath), 2) << "the failed package was fetched again";
  EXPECT_TRUE(Res()->GetResourceGroup("Base").ready);
}

TEST_F(VersionChainTest, ARecordForAnotherGameVersionIsUsedButNotSaved) {
  Publish(6);
  // The build configuration of the server names another internal game version.
  auto build = nlohmann::json::parse(published.buildInfo);
  build["InternalGameVersion"] = 2;
  std::ofstream(root + "/version.txt") << build.dump();
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(Res()->internalResourceVersion(), 6) << "the version list of the record is in use";
  EXPECT_EQ(Res()->updatePrefixUri(), base + "update/1_0_0_6/Android");
  EXPECT_EQ(SavedVersion(), "");
}

TEST_F(VersionChainTest, NoInternetStartsFromTheSavedVersionOrTheBuiltInOne) {
  Publish(7);
  eng::DeviceProfile p = eng::Device::profile();
  p.reachability = eng::NetworkReachability::None;
  eng::Device::Use(p);

  // Nothing saved: the built-in version names no version list, so the packed resources are used.
  Start(base);
  ASSERT_TRUE(Until([&] { return HandedToPreload(); })) << Current();
  EXPECT_EQ(Res()->mode(), fw::ResourceMode::Package);
  for (const dev::RequestRecord& r : server->Requests())
    EXPECT_TRUE(r.path.rfind("/version", 0) != 0 && r.path.rfind("/update", 0) != 0) << "offline: " << r.path;
  engine.reset();
  VYQGameEntryBase::Init();

  // A saved version: its update folder and version list are used, the server is not asked for
  // version.txt or the version file.
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  engine = std::make_unique<eng::Engine>(o);
  VYQVersionInfo info = *VYQVersionInfo::FromJson(published.versionInfo);
  eng::PlayerPrefs::SetString(ProcedureCheckVersion::kVersionInfoKey,
                              ProcedureCheckVersion::VersionInfoToJson(info));
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(Res()->updatePrefixUri(), base + "update/1_0_0_7/Android");
  EXPECT_EQ(Res()->internalResourceVersion(), 7);
  EXPECT_EQ(server->RequestCount("/version.txt"), 0);
  EXPECT_EQ(server->RequestCount("/version/versioninfo.json"), 0);
}

TEST_F(VersionChainTest, ServerDownRetriesThenUpdatesWithoutVersionInformation) {
  server->Stop();
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(CountOf(log, "Check version failure, error message"), 4) << "the first try and three repeats";
  EXPECT_FALSE(Check()->versionInfo());
  EXPECT_EQ(Update()->updateCount(), 0);
  EXPECT_EQ(Update()->updateResourceForm(), nullptr) << "nothing to update: no progress form";
  EXPECT_EQ(SavedVersion(), "");
}

TEST_F(VersionChainTest, AConfigurationThatDoesNotReadIsAskedForAgainAndNotKept) {
  Publish(6);
  // Two answers of garbage with status 200: a reply that does not read is a failed request.
  server->SetFault("/version.txt", {200, 0, "\x1f\x8b garbage {", 2});
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(server->RequestCount("/version.txt"), 3);
  EXPECT_EQ(CountOf(log, "'version.txt' is not a JSON object"), 2);
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(ProcedureCheckVersion::kBuildInfoKey, ""),
            published.buildInfo);
  ASSERT_TRUE(Check()->versionInfo());
  EXPECT_EQ(Res()->internalResourceVersion(), 6);
}

TEST_F(VersionChainTest, AConfigurationThatNeverReadsEndsLikeAServerDown) {
  Publish(7);
  server->SetFault("/version.txt", {200, 0, "not json", -1});
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(CountOf(log, "'version.txt' is not a JSON object"), 4);
  EXPECT_EQ(CountOf(log, "Check Version Require2"), 0) << "no version request without an address";
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(ProcedureCheckVersion::kBuildInfoKey, ""), "");
}

TEST_F(VersionChainTest, AVersionListThatCannotBeFetchedIsAskedForAgainAfterGrowingPauses) {
  Publish(8);
  const std::string list = "/" + published.updateFolder + "/" + published.package.versionListFile;
  server->SetFault(list, {500, 0, "", -1});
  Start(base);
  ASSERT_TRUE(Until([&] { return server->RequestCount(list) >= 1 && Check()->waitingFor() > 0; }))
      << Current();
  // Pauses of 1, 2 and 4 s between the tries (60 frames a second), not a loop.
  std::vector<int> framesBetween;
  int frames = 0, seen = server->RequestCount(list);
  for (int i = 0; i < 60 * 20 && framesBetween.size() < 3; ++i) {
    engine->RunFrames(1);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the server's answer takes real time
    if (server->RequestCount(list) > seen) {
      seen = server->RequestCount(list);
      framesBetween.push_back(frames);
      frames = 0;
    }
  }
  ASSERT_EQ(framesBetween.size(), 3u);
  const int pauses[] = {60, 120, 240};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(framesBetween[size_t(i)], pauses[i]) << i;
    // The answer's own round trip adds frames on a loaded machine; an immediate loop fails above.
    EXPECT_LE(framesBetween[size_t(i)], pauses[i] + 240) << i;
  }
  EXPECT_TRUE(At("ProcedureCheckVersion")) << "the start-up waits for the list";
  EXPECT_TRUE(log.Contains("The version list cannot be updated"));
  // Once the list can be had the start-up goes on.
  server->ClearFaults();
  ASSERT_TRUE(Until([&] { return Done(); }, 60 * 40)) << Current();
  EXPECT_EQ(Res()->internalResourceVersion(), 8);
}

TEST_F(VersionChainTest, TheFourthFailedUpdateAsksAndEitherAnswerRestarts) {
  Publish(9);
  const fw::ResourceFileInfo& f = published.package.list.files.back();
  server->SetFault("/" + published.updateFolder + "/" + f.RemoteName(), {404, 0, "", -1});
  Start(base);
  Res()->set_updateRetryDelays(0.02f, 0.16f);
  ASSERT_TRUE(Until([&] { return At("ProcedureUpdateResource") && Update()->confirmForm(); }, 400000))
      << Current();
  EXPECT_EQ(CountOf(log, "Update resource group 'Base' complete with errors."), 4);
  EXPECT_EQ(Update()->retryCount(), 0);
  VYQPConfirmForm* dialog = Update()->confirmForm();
  EXPECT_EQ(dialog->MessageText()->text(), "网络状态不佳");
  EXPECT_EQ(dialog->ConfirmText()->text(), "重试");
  EXPECT_EQ(dialog->CancelText()->text(), "取消");
  EXPECT_TRUE(dialog->CancelText()->transform()->parent()->gameObject()->activeSelf()) << "cancel is shown";
  server->ClearFaults();
  dialog->OnAnswer(false);  // the cancel button restarts too
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(CountOf(log, "Update resource group 'Base' complete with errors."), 4);
  EXPECT_EQ(Update()->retryCount(), 0);
}

// Failed rounds start again after 1, 2 and 4 s of the wall clock, not at once; after the fourth the
// dialog asks, and a tap on its retry button starts one round at once, whose tries are paced again.
TEST_F(VersionChainTest, FailedRoundsStartAgainAfterGrowingPausesAndARetryTapStartsOneRound) {
  Publish(14);
  const fw::ResourceFileInfo& f = published.package.list.files.back();
  const std::string remote = "/" + published.updateFolder + "/" + f.RemoteName();
  server->SetFault(remote, {500, 0, "", -1});
  std::vector<std::pair<char, double>> marks;  // 's' a round starts, 'e' it ends with errors; when
  const int listener = eng::Log::AddListener([&](const std::string& text, const std::string&, eng::LogType) {
    if (text.find("Start update resource group 'Base' ...") != std::string::npos)
      marks.push_back({'s', fw::net::WallSeconds()});
    if (text.find("Update resource group 'Base' complete with errors.") != std::string::npos)
      marks.push_back({'e', fw::net::WallSeconds()});
  });
  Start(base);
  Res()->set_updateRetryDelays(0.02f, 0.16f);  // the file's own pauses short: the rounds' are looked at
  ASSERT_TRUE(Until([&] { return At("ProcedureUpdateResource") && Update()->confirmForm(); }, 400000))
      << Current();
  ASSERT_EQ(marks.size(), 8u);
  for (size_t i = 0; i + 1 < marks.size(); i += 2) {
    EXPECT_EQ(marks[i].first, 's');
    EXPECT_EQ(marks[i + 1].first, 'e');
    // Within the round the file's three retries waited their pauses.
    EXPECT_GE(marks[i + 1].second - marks[i].second, 0.02 + 0.04 + 0.08) << "round " << i / 2;
  }
  const double pauses[] = {1, 2, 4};
  for (int k = 0; k < 3; ++k) {
    const double waited = marks[size_t(2 * k + 2)].second - marks[size_t(2 * k + 1)].second;
    EXPECT_GE(waited, pauses[k]) << k;
    EXPECT_LE(waited, pauses[k] + 0.5) << k;
  }
  EXPECT_EQ(server->RequestCount(remote), 16);

  marks.clear();
  Tap(*engine, Update()->confirmForm()->gameObject()->Find("Main/ConfirmBtn"));
  EXPECT_EQ(Update()->confirmForm(), nullptr);
  ASSERT_EQ(marks.size(), 1u) << "one round, at once";
  EXPECT_EQ(marks[0].first, 's');
  ASSERT_TRUE(Until([&] { return marks.size() == 2; }, 400000)) << Current();
  EXPECT_EQ(marks[1].first, 'e');
  EXPECT_EQ(server->RequestCount(remote), 20) << "the round's four tries";
  EXPECT_GE(marks[1].second - marks[0].second, 0.02 + 0.04 + 0.08);
  EXPECT_GT(Update()->roundWait(), 0) << "and the next round waits again";
  eng::Log::RemoveListener(listener);
}

// A configuration answer of any size is refused as it passes the web module's limit, the rest
// never read: a failed request, asked for again, and the start goes on as with a server down.
TEST_F(VersionChainTest, AHugeConfigurationAnswerIsRefusedAtTheLimitAndTheStartGoesOn) {
  Publish(13);
  dev::Fault huge;
  huge.status = 200;
  huge.fillBytes = int64_t(256) << 20;
  huge.fillChunked = true;
  server->SetFault("/version.txt", huge);
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(server->RequestCount("/version.txt"), 4);
  EXPECT_EQ(CountOf(log, "failed: reply larger than 4194304 bytes"), 4) << "one line per answer";
  EXPECT_LT(server->FillBytesSent(), 4 * (int64_t(16) << 20)) << "each answer was cut near the limit";
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetString(ProcedureCheckVersion::kBuildInfoKey, ""), "");
}

struct VersionChainRealTimeTest : VersionChainTest {
  VersionChainRealTimeTest() { realTime = true; }
};

// Against a server that fails every package for good, the start-up keeps trying without hammering
// it: at most 10 requests in any second and 300 in the first minute, as the server counts them.
TEST_F(VersionChainRealTimeTest, AServerFailingEveryPackageGetsAtMostTenRequestsASecond) {
  Publish(15);
  dev::Hostile hostile(*server, {1, 30000, dev::Hostile::Mode::Fail});
  Start(base);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(61);
  while (std::chrono::steady_clock::now() < end) engine->RunFrames(1);
  EXPECT_TRUE(At("ProcedureUpdateResource")) << Current();
  const std::vector<dev::RequestRecord> requests = server->Requests();
  EXPECT_LE(dev::MostInOneSecond(requests), 10);
  EXPECT_LE(dev::CountInFirst(requests, 60), 300);
  EXPECT_GE(dev::CountInFirst(requests, 60), 90) << "it kept trying";
  std::cout << hostile.Report() << "\n";
}

TEST_F(VersionChainTest, ProgressCountsRunningAndFinishedFilesAndAFailedTryDropsOut) {
  Publish(12);
  // One package answers slowly, so the update is still running while the test reports files.
  const fw::ResourceFileInfo& slow = published.package.list.files.front();
  server->SetFault("/" + published.updateFolder + "/" + slow.RemoteName(), {0, 1500, "", 1});
  Start(base);
  ASSERT_TRUE(Until([&] {
    return At("ProcedureUpdateResource") && Update()->updateResourceForm() &&
           Update()->updateSuccessCount() == Update()->updateCount() - 1;
  })) << Current();
  ProcedureUpdateResource* u = Update();
  auto send = [](fw::ResourceUpdateEventArgs* e, const char* name, int64_t current, int64_t zip, int retry) {
    e->groupName = "Base";
    e->name = name;
    e->currentLength = current;
    e->compressedLength = zip;
    e->retryCount = retry;
    e->totalRetryCount = 3;
    fw::FireEventNow(nullptr, e);
  };
  auto lengthOf = [u](const std::string& name) {
    for (auto& d : u->updateLengthData())
      if (d.Name == name) return d.Length;
    return -1;
  };
  auto sum = [u] {
    int64_t n = 0;
    for (auto& d : u->updateLengthData()) n += d.Length;
    return n;
  };
  const int64_t before = sum();
  const int done = u->updateSuccessCount();
  send(fw::ResourceUpdateStartEventArgs::Create(), "x.bin", 0, 1000, 0);
  EXPECT_EQ(lengthOf("x.bin"), 0);
  send(fw::ResourceUpdateChangedEventArgs::Create(), "x.bin", 400, 1000, 0);
  EXPECT_EQ(sum(), before + 400) << "a running file counts its bytes so far";
  // A try that fails (retries left) drops out; the next start brings it back at 0.
  send(fw::ResourceUpdateFailureEventArgs::Create(), "x.bin", 0, 1000, 0);
  EXPECT_EQ(lengthOf("x.bin"), -1);
  EXPECT_EQ(sum(), before);
  send(fw::ResourceUpdateStartEventArgs::Create(), "x.bin", 0, 1000, 1);
  send(fw::ResourceUpdateChangedEventArgs::Create(), "x.bin", 700, 1000, 1);
  // A second start of a listed file is reported and resets it.
  send(fw::ResourceUpdateStartEventArgs::Create(), "x.bin", 0, 1000, 1);
  EXPECT_EQ(lengthOf("x.bin"), 0);
  EXPECT_TRUE(log.Contains("Update resource 'x.bin' is invalid."));
  send(fw::ResourceUpdateSuccessEventArgs::Create(), "x.bin", 1000, 1000, 1);
  EXPECT_EQ(lengthOf("x.bin"), 1000) << "a finished file counts its compressed length";
  EXPECT_EQ(u->updateSuccessCount(), done + 1);
  // The form shows the share of the total and "done/count".
  VYQUpdateResourceForm* form = u->updateResourceForm();
  EXPECT_FLOAT_EQ(
      form->progressSlider()->fillAmount(),
      std::min(1.0f, ProcedureUpdateResource::ProgressOf(sum(), u->updateTotalCompressedLength())));
  EXPECT_EQ(form->descriptionText()->text(),
            std::to_string(u->updateSuccessCount()) + "/" + std::to_string(u->updateCount()));
  // A final failure only logs: the file keeps its place.
  send(fw::ResourceUpdateFailureEventArgs::Create(), "x.bin", 0, 1000, 3);
  EXPECT_EQ(lengthOf("x.bin"), 1000);
  ASSERT_TRUE(Until([&] { return Done(); }, 20000)) << Current();
}

// ---- the pieces on their own --------------------------------------------------------------------

TEST(VersionCheckHelpers, FoldersPrefixesAndAddresses) {
  VYQVersionInfo info;
  info.InternalResourceVersion = 5;
  EXPECT_EQ(ProcedureCheckVersion::GetVersionFolder(info), "1_0_0_5") << "without a configuration: 1.0.0";
  EXPECT_EQ(dev::VersionFolderName("1.0.0", 5), "1_0_0_5");
  EXPECT_EQ(dev::VersionFolderName("1.0", 5), "");
  struct Case {
    const char* url;
    const char* folder;
    const char* prefix;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/update/", "1_0_0_5", "http://127.0.0.1:1/update/1_0_0_5/Android"},
      {"http://127.0.0.1:1/update", "", "http://127.0.0.1:1/update/Android"},
      {"http://127.0.0.1:1\\update\\", "1_2_3_4", "http://127.0.0.1:1/update/1_2_3_4/Android"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProcedureCheckVersion::UpdatePrefixOf(c.url, c.folder), c.prefix) << c.url;
  for (const char* ok : {"http://127.0.0.1/u/", "https://127.0.0.1/u/"})
    EXPECT_TRUE(ProcedureCheckVersion::IsUsableUpdateUrl(ok)) << ok;
  for (const char* bad : {"", "/etc/", "file:///etc/", "ftp://127.0.0.1/", "../up"})
    EXPECT_FALSE(ProcedureCheckVersion::IsUsableUpdateUrl(bad)) << bad;
  EXPECT_EQ(ProcedureUpdateResource::ProgressOf(0, 0), 0.0f);
  EXPECT_EQ(ProcedureUpdateResource::ProgressOf(50, 200), 0.25f);
  // The saved form reads back as the same record.
  info.GameUpdateUrl = "http://127.0.0.1:1/update/";
  info.VersionListHashCode = -12345;
  auto back = VYQVersionInfo::FromJson(ProcedureCheckVersion::VersionInfoToJson(info));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GameUpdateUrl, info.GameUpdateUrl);
  EXPECT_EQ(back->VersionListHashCode, -12345);
  EXPECT_EQ(back->InternalResourceVersion, 5);
}

TEST_F(VersionChainTest, AVersionFileThatPointsAwayFromOurPackagesIsNotUsed) {
  Publish(10);
  auto version = nlohmann::json::parse(published.versionInfo);
  version["GameUpdateUrl"] = "file:///etc/";
  std::ofstream(root + "/version/versioninfo.json") << version.dump();
  Start(base);
  ASSERT_TRUE(Until([&] { return Done(); })) << Current();
  EXPECT_EQ(server->RequestCount("/version/versioninfo.json"), 4)
      << "read as a version file that does not parse";
  EXPECT_TRUE(log.Contains("is not an http(s) address"));
  EXPECT_FALSE(Check()->versionInfo());
  EXPECT_EQ(Res()->updatePrefixUri(), "");
}

TEST_F(VersionChainTest, VersionNameWithTwoPartsGivesNoFolder) {
  Publish(11);
  BuildStartScene(Options(base, base));
  fw::Framework::Get<fw::ResourceComponent>()->set_readWritePath(FreshDir("rw"));
  engine->RunFrames(1);
  Config()->VersionName = "1.0";
  VYQVersionInfo info;
  info.InternalResourceVersion = 11;
  EXPECT_EQ(ProcedureCheckVersion::GetVersionFolder(info), "");
}

}  // namespace
}  // namespace gametest
