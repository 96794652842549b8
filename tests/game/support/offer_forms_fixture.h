// Fixture of the tests of the home screen's offer, album and ladder forms: the result forms'
// fixture with the picture, video and ladder tables, a SIN-channel player, the simulated store
// answering with a chosen status, and a record of what the forms push on the home channel.
#pragma once

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "engine/ui/text.h"
#include "home/video/vyq_video_service.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/result_forms_fixture.h"

namespace playtest {

class OfferForms : public ResultForms {
 protected:
  static constexpr int kHomeChannel = 2000;
  /// The names pushed on the home channel, in order.
  std::vector<std::string> home;

  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo", "VideoInfo", "StepInfo", "StepVideoInfo", "ImageRewardInfo"});
    VYQPayService::Instance()->ResetForTests();
    VYQPlayerService* player = VYQPlayerService::Instance();
    player->ResetForTests();
    player->Init();
    player->SetSinChannel(1);
    VYQVideoService::Instance()->ResetForTests();
    VYQNotification::AddNotification(kHomeChannel, fw::EventHandler::Of<&OfferForms::OnHome>(this));
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(kHomeChannel, fw::EventHandler::Of<&OfferForms::OnHome>(this));
    ResultForms::TearDown();
  }
  void OnHome(const void*, const fw::GameEventArgs& e) {
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) home.push_back(a->EventType);
  }
  int Pushed(const std::string& name) const { return int(std::count(home.begin(), home.end(), name)); }

  /// The next purchases end with `status`.
  static void StoreAnswers(int status) {
    if (VYQPlatformInterface* p = ScriptedAds::Simulated()) p->SimulatedPayStatus = status;
  }
  /// Runs frames until no purchase waits for the store.
  bool StoreAnswered() {
    return ScriptedAds::Until([] { return !ScriptedAds::Component()->HasCallBack("ToPay"); }, [this] { Frames(); });
  }
  bool OpenForm(int id, const fw::UserData& data = {}) {
    UIExtension::OpenUIForm(UI(), id, data);
    return WaitOpen(id);
  }
  void CloseForm(int id) {
    UIExtension::CloseUIForm(UI(), id);
    Frames(2);
  }
  std::string TextAt(int id, const std::string& path) {
    eng::GameObject* root = FormRoot(id);
    eng::GameObject* go = root ? root->Find(path) : nullptr;
    eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  bool Shown(int id, const std::string& path) {
    eng::GameObject* root = FormRoot(id);
    eng::GameObject* go = root ? root->Find(path) : nullptr;
    return go && go->activeInHierarchy();
  }
  VYQVideoData* Video(int id) {
    VYQVideoService* videos = VYQVideoService::Instance();
    videos->Init();
    return const_cast<VYQVideoDataList&>(videos->Videos()).Find(id);
  }
  /// Whether every paid video of the table is open.
  bool PaidVideosOpen() {
    for (int id : {3, 4})
      if (!Video(id) || Video(id)->UnLock != 1) return false;
    return true;
  }
};

}  // namespace playtest
