// Version check and resource update, from the entry object against a development server started
// by the test (publishing the shipped assets), offline, and with the server down.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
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
#include "framework/webrequest/web_request_component.h"
#include "startup/entry/game_entry.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_change.h"
#include "startup/procedure/procedure_check_version.h"
#include "startup/procedure/procedure_update_resource.h"
#include "startup/procedure/vyq_loading_layer.h"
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

nlohmann::json EnglishDictionary() {
  std::ifstream in(std::string(SORVANE_SOURCE_DIR) +
                   "/assets/GameMain/VYQResources/Localization/English/Dictionaries/Default.json");
  return nlohmann::json::parse(in, nullptr, false)[0];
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

  /// Publishes the shipped assets as resource version `version`, every text file changed, so the
  /// update has packages to fetch (`fetched`: the ones the shipped list does not carry as they are).
  void Publish(int version) {
    dev::PublishOptions p;
    p.contentDir = eng::Paths::AssetsRoot();
    p.root = root;
    p.baseUrl = base;
    p.internalResourceVersion = version;
    p.changed = 1 << 20;
    published = dev::PublishVersion(p);
    ASSERT_TRUE(published.ok) << published.error;
    const fw::VersionList shipped = dev::ShippedList(p.contentDir);
    fetched.clear();
    for (const fw::ResourceFileInfo& f : published.package.list.files)
      if (const fw::ResourceFileInfo* s = shipped.Find(f.path); !s || s->hash != f.hash) fetched.push_back(f);
    ASSERT_GT(fetched.size(), published.package.list.files.size() / 2);
  }
  std::vector<fw::ResourceFileInfo> fetched;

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
  const StartScene scene = BuildStartScene(Options(base, "http://127.0.0.1:9/"));
  fw::Framework::Get<fw::ResourceComponent>()->set_readWritePath(FreshDir("rw"));
  engine->RunFrames(1);
  Config()->IsDebugTestUrl = true;
  Config()->NetConfigs()["CommoTestUrl"] = base;
  // One package fails once: its entry drops out of the sum and comes back when it starts again.
  const fw::ResourceFileInfo& first = fetched.front();
  const std::string firstPath = "/" + published.updateFolder + "/" + first.RemoteName();
  server->SetFault(firstPath, {500, 0, "", 1});
  for (int i = 0; i < 10 && !At("ProcedureSplash") && !At("ProcedureCheckVersion"); ++i) engine->RunFrames(1);
  if (At("ProcedureSplash")) ChangeProcedure(*VYQGameEntryBase::Procedure()->fsm(), "ProcedureCheckVersion");

  // The bar, the bytes and the status line after each report (a handler that runs after the
  // procedure's) and on every frame, while the update runs.
  struct Sample {
    float fill, bytes;
    bool complete;
    std::string text, expected;
  };
  const nlohmann::json english = EnglishDictionary();
  auto format = [&](const char* key, const std::string& a, const std::string& b) {
    std::string t = english.value(key, std::string("<missing ") + key + ">");
    if (auto at = t.find("{0}"); at != std::string::npos) t.replace(at, 3, a);
    if (auto at = t.find("{1}"); at != std::string::npos) t.replace(at, 3, b);
    return t;
  };
  std::vector<Sample> samples;
  std::set<std::string> layerTexts;
  auto take = [&] {
    ProcedureUpdateResource* u = Update();
    VYQUpdateResourceForm* form = u->updateResourceForm();
    if (!form || !At("ProcedureUpdateResource")) return;
    int64_t sum = 0;
    for (auto& d : u->updateLengthData()) sum += d.Length;
    const int64_t total = u->updateTotalCompressedLength();
    std::string expected;
    if (u->updateResourcesComplete())
      expected = english.value("UpdateDone", "");
    else if (u->roundWait() >= 0)
      expected = english.value("UpdateRetrying", "");
    else if (sum >= total)
      expected = english.value("UpdateUnpacking", "");
    else
      expected = format("UpdateDownloading", ProcedureUpdateResource::SizeTexts(sum, total).first,
                        ProcedureUpdateResource::SizeText(total));
    samples.push_back({form->progressSlider()->fillAmount(), ProcedureUpdateResource::ProgressOf(sum, total),
                       u->updateResourcesComplete(), form->descriptionText()->text(), expected});
  };
  auto sample = fw::EventHandler::Lambda(&samples, [&](const void*, const fw::GameEventArgs&) { take(); });
  fw::EventComponent* events = VYQGameEntryBase::Event();
  bool listening = false;
  ASSERT_TRUE(Until([&] {
    if (!listening && At("ProcedureUpdateResource")) {
      events->Subscribe(fw::ResourceUpdateChangedEventArgs::EventId, sample);
      events->Subscribe(fw::ResourceUpdateSuccessEventArgs::EventId, sample);
      listening = true;
    }
    take();
    // What the splash's card says while the version is checked.
    if (!At("ProcedureUpdateResource") && !Done() && scene.loadingLayer->splashShown())
      layerTexts.insert(scene.loadingLayer->shownText());
    return Done();
  })) << Current();
  events->Unsubscribe(fw::ResourceUpdateChangedEventArgs::EventId, sample);
  events->Unsubscribe(fw::ResourceUpdateSuccessEventArgs::EventId, sample);

  // The bar follows the bytes: the share counted, rising, short of full until the update is done,
  // then full; the status line is the dictionary's at every step.
  ASSERT_FALSE(samples.empty());
  int midway = 0;
  float previous = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.text);
    EXPECT_GE(s.fill, previous) << "the bar never runs backwards";
    previous = s.fill;
    EXPECT_EQ(s.text, s.expected);
    if (s.complete) {
      EXPECT_EQ(s.fill, 1.0f);
      continue;
    }
    EXPECT_LT(s.fill, 1.0f);
    EXPECT_NEAR(s.fill, std::min(s.bytes, ProcedureUpdateResource::kBeforeEnd), 1e-6);
    midway += s.fill > 0.05f && s.fill < 0.95f;
  }
  EXPECT_GT(midway, 0) << "the download was seen on its way";
  EXPECT_TRUE(samples.back().complete) << "the full bar is shown before the preload";
  // The version check's steps read on the splash, each the dictionary's. A step whose answer is
  // taken at the end of the frame after the one that began it is drawn over by the next step's
  // text: of the version file's step and the list's, the later may be the only one seen.
  EXPECT_TRUE(layerTexts.count(english.value("LoadingConfig", "")));
  EXPECT_TRUE(layerTexts.count(english.value("LoadingAssetsList", "")) ||
              layerTexts.count(english.value("LoadingCheckAssets", "")));
  for (const std::string& t : layerTexts) {
    bool known = t.empty();  // the first frames, before the first step
    for (const char* key : {"LoadingConfig", "LoadingAssetsList", "LoadingCheckAssets", "LoadingWait"})
      known = known || t == english.value(key, "");
    EXPECT_TRUE(known) << t;
  }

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

  // Every package of "Base" came in and was counted.
  const int n = int(fetched.size());
  EXPECT_EQ(Update()->updateCount(), n);
  EXPECT_EQ(Update()->updateSuccessCount(), n);
  int64_t zip = 0;
  for (auto& f : fetched) zip += f.zipLength;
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
  const fw::ResourceFileInfo& f = fetched.back();
  server->SetFault("/" + published.updateFolder + "/" + f.RemoteName(), {404, 0, "", -1});
  Start(base);
  Res()->set_updateRetryDelays(0.02f, 0.16f);
  ASSERT_TRUE(Until([&] { return At("ProcedureUpdateResource") && Update()->confirmForm(); }, 400000))
      << Current();
  EXPECT_EQ(CountOf(log, "Update resource group 'Base' complete with errors."), 4);
  EXPECT_EQ(Update()->retryCount(), 0);
  VYQPConfirmForm* dialog = Update()->confirmForm();
  // Its words are the player's language's (here English).
  const nlohmann::json english = EnglishDictionary();
  EXPECT_EQ(dialog->MessageText()->text(), english.value("UpdateRetryMessage", "-"));
  EXPECT_EQ(dialog->ConfirmText()->text(), english.value("UpdateRetryConfirm", "-"));
  EXPECT_EQ(dialog->CancelText()->text(), english.value("UpdateRetryCancel", "-"));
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
  const fw::ResourceFileInfo& f = fetched.back();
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
  // One package answers slowly, so the update is still running while the test reports files; slow
  // enough that on a loaded machine every other package has finished before it.
  const fw::ResourceFileInfo& slow = fetched.front();
  server->SetFault("/" + published.updateFolder + "/" + slow.RemoteName(), {0, 5000, "", 1});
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
  // The form shows the share of the total, short of full while the update runs.
  VYQUpdateResourceForm* form = u->updateResourceForm();
  EXPECT_FLOAT_EQ(form->progressSlider()->fillAmount(),
                  std::min(ProcedureUpdateResource::kBeforeEnd,
                           ProcedureUpdateResource::ProgressOf(sum(), u->updateTotalCompressedLength())));
  // A final failure only logs: the file keeps its place.
  send(fw::ResourceUpdateFailureEventArgs::Create(), "x.bin", 0, 1000, 3);
  EXPECT_EQ(lengthOf("x.bin"), 1000);
  ASSERT_TRUE(Until([&] { return Done(); }, 60000)) << Current();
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
  // Sizes as a player reads them: a started kilobyte counts, megabytes with one decimal.
  const std::pair<int64_t, const char*> sizes[] = {{0, "0 KB"},          {1, "1 KB"},           {1025, "2 KB"},
                                                   {640 * 1024, "640 KB"}, {1048575, "1.0 MB"}, {3565158, "3.4 MB"},
                                                   {-5, "0 KB"}};
  for (auto& [bytes, text] : sizes) EXPECT_EQ(ProcedureUpdateResource::SizeText(bytes), text) << bytes;
  // The part done reads in the total's unit, rounded down, and equals the total only at the end.
  struct Part {
    int64_t done, total;
    const char *doneText, *totalText;
  };
  const Part parts[] = {{0, 1468006, "0.0 MB", "1.4 MB"},        {1426063, 1468006, "1.3 MB", "1.4 MB"},
                        {1467000, 1468006, "1.3 MB", "1.4 MB"},  {1468006, 1468006, "1.4 MB", "1.4 MB"},
                        {524288, 921600, "512 KB", "900 KB"},    {921000, 921600, "899 KB", "900 KB"},
                        {100, 1000, "0 KB", "1 KB"},             {1000, 1000, "1 KB", "1 KB"},
                        {5000, 1000, "1 KB", "1 KB"},            {0, 0, "0 KB", "0 KB"}};
  for (const Part& p : parts) {
    const auto [done, total] = ProcedureUpdateResource::SizeTexts(p.done, p.total);
    EXPECT_EQ(done, p.doneText) << p.done << " of " << p.total;
    EXPECT_EQ(total, p.totalText) << p.done << " of " << p.total;
  }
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

TEST_F(VersionChainTest, EachAnswerIsTakenUpWhenTheRequestModuleReportsIt) {
  // The two requests depend on each other: an answer waiting a frame in the event queue was a
  // frame of every start. A listener of the module runs right after the request's own callback.
  Publish(12);
  Start(base);
  std::vector<std::string> seen;
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  const int listener = web->AddSuccessListener([&](int, const std::string& uri, const std::string&, const fw::UserData&) {
    if (uri.ends_with("version.txt")) seen.push_back(Check()->buildInfo() ? "configuration read" : "configuration queued");
    if (uri.ends_with("versioninfo.json")) seen.push_back(Check()->versionInfo() ? "version read" : "version queued");
  });
  const bool done = Until([&] { return Done(); });
  web->RemoveListener(listener);
  ASSERT_TRUE(done) << Current();
  EXPECT_EQ(seen, (std::vector<std::string>{"configuration read", "version read"}));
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
