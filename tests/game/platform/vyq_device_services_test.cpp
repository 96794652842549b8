// The platform component's device services on the simulated platform (what reaches the native
// side, and the recorded review, privacy, consent, notification and share calls), the pause from
// the native side with its volumes (a second pause in a row never keeps the silence), and the
// network state following the device's reachability.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/vyq_constant.h"
#include "core/data/vyq_group.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/device/device.h"
#include "framework/base/base_component.h"
#include "framework/sound/sound_component.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/net/vyq_check_net_service.h"
#include "tests/game/support/bridge_fixture.h"

namespace gametest {
namespace {

using Action = VYQConstant::ActionName;

// Exercises the platform component against its simulated native side, in both directions. Calls on
// the component end up in the simulated side's record as a name and a text parameter, which the
// first test reads back; the other way, HandleNativeMessage takes the native side's messages, with
// which the later tests pause the game and ask for a network check. The device profile and the
// network check service are shared state, so the last test saves the profile and the check
// addresses and puts them back at its end.
TEST_F(Bridge, DeviceServicesReachTheSimulatedSideAsTheirCalls) {
  VYQSlideComponent* p = Component();
  Frames(1);
  VYQPlatformInterface* sim = p->Platform();
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string name, param;
  };
  // Several rows share one action and differ in the parameter alone, such as "request", "reset"
  // and "consentStatus" for the consent calls; the getters in this table ask the native side too,
  // so they leave a record like the rest.
  const Case cases[] = {
      {"review", [&] { p->GotoReview(5); }, Action::GotoReview, "5"},
      {"privacy page", [&] { p->PrivacyPolicy(); }, Action::PrivacyPolicy, "privacy"},
      {"subscription page", [&] { p->OpenSubscribeUrl(); }, Action::PrivacyPolicy, "subscribe"},
      {"privacy address", [&] { EXPECT_EQ(p->GetPrivacyPolicyUrl(), ""); }, Action::PrivacyPolicy, "privacy"},
      {"subscription address", [&] { EXPECT_EQ(p->GetSubscribeUrl(), ""); }, Action::PrivacyPolicy, "subscribe"},
      {"consent request", [&] { p->CMPPolicyRequest(); }, Action::CMPPolicy, "request"},
      {"consent reset", [&] { p->CMPPolicyReset(); }, Action::CMPPolicy, "reset"},
      {"consent status", [&] { EXPECT_EQ(p->CMPPolicyStatus(), ""); }, Action::CMPPolicy, "consentStatus"},
      {"notification", [&] { p->LocalNotification("Gift", "Come back", 3600, ""); }, Action::LocalNotification,
       R"({"content":"Come back","time_long":"3600","title":"Gift","type":"PushContent"})"},
      {"notification with a button", [&] { p->LocalNotification("Gift", "Hi", -1, "Open"); },
       Action::LocalNotification,
       R"({"btnTitle":"Open","content":"Hi","time_long":"-1","title":"Gift","type":"PushContent"})"},
      {"group", [&] { EXPECT_FALSE(p->JoinQQGroup("key")); }, Action::JoinQQGroup, "key"},
      {"device level", [&] { EXPECT_EQ(p->GetDeviceLevel(), ""); }, Action::GetDeviceLevel, ""},
      {"share", [&] { p->ToShare("T", "C", "http://127.0.0.1/x"); }, "ToShare",
       R"({"title":"T","content":"C","url":"http://127.0.0.1/x"})"},
      {"rate", [&] { p->Rate(4); }, "Rate", "4"},
      {"vibrate", [&] { p->Vibrate(100); }, "Vibrate", "100"},
      {"clipboard", [&] { p->CopyToClipboard("code 42"); }, "CopyToClipboard", "code 42"},
      {"private service", [&] { p->OpenPrivateService("terms"); }, "OpenPrivateService", "terms"},
      {"download", [&] { p->DownloadApp("http://127.0.0.1/app"); }, "DownloadApp", "http://127.0.0.1/app"},
      {"exit", [&] { p->ExitGame(); }, "ExitGame", ""},
  };
  for (const Case& c : cases) {
    sim->ClearSimulatedCalls();
    c.call();
    ASSERT_EQ(sim->SimulatedCalls().size(), 1u) << c.what;
    EXPECT_EQ(sim->SimulatedCalls().back().name, c.name) << c.what;
    // An expected text that is an object is compared as JSON, so the order of its keys does not
    // matter. "5" also parses, but as a number, so it is compared as text like "privacy", which
    // does not parse at all.
    const auto asJson = nlohmann::json::parse(c.param, nullptr, false);
    if (asJson.is_object())
      EXPECT_EQ(nlohmann::json::parse(sim->SimulatedCalls().back().param), asJson) << c.what;
    else
      EXPECT_EQ(sim->SimulatedCalls().back().param, c.param) << c.what;
  }

  // What the simulated side answers by itself.
  EXPECT_EQ(p->GetVersionName(), "1.0.0");
  EXPECT_EQ(p->GetVersionCode(), 0);
  EXPECT_EQ(p->PackageName(), "");
  EXPECT_EQ(p->IDFA(), p->UniqueIdentifier());
  EXPECT_EQ(p->IDFV(), p->UniqueIdentifier());
  // Set after the component was created and still answered, so the channel must not be remembered
  // from the start.
  config->ChannelName = "SIN";
  EXPECT_EQ(p->GetChannel(), "SIN");
  bool mailed = false;
  sim->ClearSimulatedCalls();
  p->SendEmail("t", "c", "tags", "a@b", [&] { mailed = true; });
  EXPECT_TRUE(mailed) << "completes at once";
  EXPECT_TRUE(sim->SimulatedCalls().empty()) << "and sends nothing";

  // The record keeps the newest calls only.
  for (size_t i = 0; i < VYQPlatformInterface::kMaxRecordedCalls + 5; ++i) p->Vibrate(int(i));
  // The loop sends five calls more than the record holds, numbered from 0, so the last one carries
  // the bound plus 4; the oldest entries made room for it.
  EXPECT_EQ(sim->SimulatedCalls().size(), VYQPlatformInterface::kMaxRecordedCalls);
  EXPECT_EQ(sim->SimulatedCalls().back().param, std::to_string(VYQPlatformInterface::kMaxRecordedCalls + 4));

  struct Model {
    const char* model;
    bool ipad;
  };
  // The model counts by its beginning, whatever the case and the spaces before it; "ip" is shorter
  // than the word looked for and has to give false.
  for (const Model& m : {Model{"iPad8,1", true}, Model{"  IPAD Pro", true}, Model{"iPhone12,1", false},
                         Model{"Pixel 7", false}, Model{"", false}, Model{"ip", false}})
    EXPECT_EQ(VYQPlatformComponent::IsIpadModel(m.model), m.ipad) << m.model;
}

TEST_F(Bridge, ThePauseFromTheNativeSideSilencesAndGivesTheVolumesBack) {
  VYQSlideComponent* p = Component();
  Frames(1);
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  fw::BaseComponent* base = VYQGameEntryBase::Base();
  ASSERT_TRUE(sound && base);
  fw::SoundGroup* music = sound->GetSoundGroup("Music");
  fw::SoundGroup* sfx = sound->GetSoundGroup("Sound");
  music->set_volume(0.6f);
  sfx->set_volume(0.8f);

  // A resume without a pause keeps what plays.
  p->HandleNativeMessage("SimulateBackgroundAction", "0");
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FALSE(base->isGamePaused());

  // Two pauses in a row, then one resume: the volumes come back, not the silence.
  p->HandleNativeMessage("SimulateBackgroundAction", "1");
  EXPECT_TRUE(base->isGamePaused());
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_FLOAT_EQ(sfx->volume(), 0);
  // The groups are at 0 by now, so saving their volumes again here would lose 0.6 and 0.8, and the
  // one resume after it would bring back silence.
  p->HandleNativeMessage("SimulateBackgroundAction", "1");
  p->HandleNativeMessage("SimulateBackgroundAction", "0");
  EXPECT_FALSE(base->isGamePaused());
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FLOAT_EQ(sfx->volume(), 0.8f);

  // A game that stood paused by itself stays paused after the resume.
  base->PauseGame();
  p->HandleNativeMessage("SimulateBackgroundAction", "1");
  // A text other than "1" acts as the resume, so the volume returns; the game stays paused since
  // it was already so when the native pause came.
  p->HandleNativeMessage("SimulateBackgroundAction", "any other text");
  EXPECT_TRUE(base->isGamePaused());
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  base->ResumeGame();

  // The engine's minimise and restore reach it as the simulated side's messages.
  std::vector<std::string> heard;
  // Entry and text are joined by a space, so EnterForeground, which comes without text, is
  // expected with the space at its end.
  p->Platform()->OnAnswer = [&](const std::string& entry, const std::string& text) { heard.push_back(entry + " " + text); };
  engine->SendPause(true);
  Frames(1);
  EXPECT_FLOAT_EQ(music->volume(), 0);
  engine->SendPause(false);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"SimulateBackgroundAction 1", "SimulateBackgroundAction 0", "EnterForeground "}));
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_FALSE(base->isGamePaused());
}

TEST_F(Bridge, TheNetworkStateFollowsTheDevicesReachability) {
  VYQSlideComponent* p = Component();
  VYQCheckVYQNetService* check = VYQCheckVYQNetService::Instance();
  check->StopCheckNet();
  const eng::DeviceProfile saved = eng::Device::profile();
  // Changes the reachability in a copy of the current profile, so the rest of the device stays as
  // it was.
  auto reach = [](eng::NetworkReachability r) {
    eng::DeviceProfile d = eng::Device::profile();
    d.reachability = r;
    eng::Device::Use(d);
  };
  struct Step {
    eng::NetworkReachability device;
    VYQEnumNetWorkState state;
    bool open;
  };
  using R = eng::NetworkReachability;
  using S = VYQEnumNetWorkState;
  for (const Step& s : {Step{R::None, S::No, false}, Step{R::Carrier, S::Mobile, true},
                        Step{R::LocalAreaNetwork, S::Wifi, true}, Step{R::None, S::No, false}}) {
    reach(s.device);
    // The static call answers from the device at once, before UpdateNetWork hands the new state to
    // the component.
    EXPECT_EQ(VYQPlatformComponent::GetNetWorkState(), s.state);
    p->UpdateNetWork();
    EXPECT_EQ(p->NetWorkState(), s.state);
    EXPECT_EQ(p->GetNetWorkIsOpen(), s.open);
    EXPECT_FALSE(check->checking()) << "no check without \"OpenCheckNet\"";
  }

  // With checks on: a failed check marks the app alone; a later check the native side asks for
  // keeps that state until it answers, and its success takes the device's state again.
  VYQGroup open;
  open.SetBool(true);
  config->CustomDic()[VYQConstant::Config::OpenCheckNet] = open;
  const std::vector<std::string> urls = check->CheckUrls;
  // With no address to try the check fails at once, so the state becomes AloneAPPNotNet although
  // the device is on a local network.
  check->CheckUrls.clear();
  reach(R::LocalAreaNetwork);
  p->UpdateNetWork();
  EXPECT_EQ(p->NetWorkState(), S::AloneAPPNotNet);
  check->CheckUrls = {"http://127.0.0.1:9/probe"};
  // The device changes between the failed check and the next one, so the success further down has
  // to give Mobile, the state of that moment, and not Wifi.
  reach(R::Carrier);
  p->HandleNativeMessage("RecoveryCheckNetWork", "");
  EXPECT_TRUE(check->checking());
  EXPECT_EQ(p->NetWorkState(), S::AloneAPPNotNet) << "until the check answers";
  check->OnProbeResult(CALL_SUCCESS, {});
  EXPECT_EQ(p->NetWorkState(), S::Mobile);
  EXPECT_TRUE(p->GetNetWorkIsOpen());
  // Losing the network stops a running check.
  p->UpdateNetWork();
  // With checks on, an update that finds a network starts a check again, which gives the loss of
  // the network something to stop.
  EXPECT_TRUE(check->checking());
  reach(R::None);
  p->UpdateNetWork();
  EXPECT_EQ(p->NetWorkState(), S::No);
  EXPECT_FALSE(check->checking());

  check->CheckUrls = urls;
  eng::Device::Use(saved);
}

}  // namespace
}  // namespace gametest
