/*
 * Brings the running game up and then keeps an eye on the VIP state. Entry refreshes the VIP
 * watch, registers for its channel, runs the steps of one table in order and then picks a single
 * first screen. That table also supplies the names given by ServiceOrder, so the reported order
 * and the executed one agree. Afterwards the update compares the live VIP state with the
 * remembered one, and a change goes out as a notification that comes back to OnVipReload. Leaving
 * takes the registration away again.
 */
#include "startup/procedure/procedure_main.h"

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_common_service.h"
#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/audio/audio_clip.h"
#include "framework/event/event_component.h"
#include "framework/setting/setting_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/goldstep/vyq_gold_step_pay_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/entry/start_jump.h"
#include "startup/media/vyq_preload_service.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

// Empty by default; StartServices tests it first, because calling an empty std::function throws.
std::function<void(std::string_view)> ProcedureMain::ServiceStarting;

namespace {
// The lambdas capture nothing, so they convert to plain function pointers, and a service's
// Instance() is first asked for when its step runs, not while the table is built.
struct ServiceStep {
  std::string_view name;
  void (*start)();
};

// The one list of the start order: later services read what the earlier ones loaded.
const std::array<ServiceStep, 15> kSteps = {{
    {"VYQPlayerService::Init", [] { VYQPlayerService::Instance()->Init(); }},
    {"VYQPropsService::Init", [] { VYQPropsService::Instance()->Init(); }},
    {"VYQPackService::Init", [] { VYQPackService::Instance()->Init(); }},
    {"VYQShopService::Init", [] { VYQShopService::Instance()->Init(); }},
    {"VYQImageService::Init", [] { VYQImageService::Instance()->Init(); }},
    {"VYQLevelService::Init", [] { VYQLevelService::Instance()->Init(); }},
    {"VYQDrawService::Init", [] { VYQDrawService::Instance()->Init(); }},
    {"VYQGuideService::Init", [] { VYQGuideService::Instance()->Init(); }},
    {"VYQLevelStepService::Init", [] { VYQLevelStepService::Instance()->Init(); }},
    {"VYQLevelStepVideoService::Init", [] { VYQLevelStepVideoService::Instance()->Init(); }},
    {"VYQVideoService::Init", [] { VYQVideoService::Instance()->Init(); }},
    {"VYQPlayerService::RefreshShopIfNeeded", [] { VYQPlayerService::Instance()->RefreshShopIfNeeded(); }},
    {"VYQLimitVideoPackService::Init", [] { VYQLimitVideoPackService::Instance()->Init(); }},
    {"VYQGoldStepPayService::Init", [] { VYQGoldStepPayService::Instance()->Init(); }},
    {"VYQPreloadService::Init", [] { VYQPreloadService::Instance()->Init(); }},
}};

// Level 1 plays this music once its load form closes, several frames after it opens; its decode
// runs on a worker meanwhile and the music's load takes the samples. (The home form asks for it as
// it opens: nothing to overlap there, and the decoded clip would only be held earlier.)
constexpr int kFirstLevelMusic = 1;

// A missing setting component counts as not muted. A missing sound row, or one of another kind,
// ends this quietly: the decode is only a head start.
void DecodeFirstLevelMusicAhead() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (setting && setting->GetBool(SoundExtension::MutedKey("Music"), false)) return;  // it will not play
  const SoundExtension::SoundRow* row = SoundExtension::GetSoundInfo(kFirstLevelMusic);
  if (!row || row->Type != SoundExtension::kMusicKind) return;
  eng::AudioClip::DecodeAhead(VYQAssetUtility::GetSoundAsset(row->AssetName, "ogg"));
}
}  // namespace

// The names are copied once, on the first call. The count 15 must match the table here and in the
// header: with fewer entries than that, the rest would have empty names and null start pointers,
// which StartServices would call.
const std::array<std::string_view, 15>& ProcedureMain::ServiceOrder() {
  static const std::array<std::string_view, 15> names = [] {
    std::array<std::string_view, 15> n{};
    for (size_t i = 0; i < kSteps.size(); ++i) n[i] = kSteps[i].name;
    return n;
  }();
  return names;
}

void ProcedureMain::StartServices() {
  // The "Common" values are read afresh from the table the preload just loaded: anything that asked
  // before the tables were in read nothing.
  VYQCommonService* common = VYQCommonService::Instance();
  common->Clear();
  common->InitData();
  for (const ServiceStep& step : kSteps) {
    // The hook runs before the step, so the last name it received is the step that is running.
    if (ServiceStarting) ServiceStarting(step.name);
    step.start();
  }
}

void ProcedureMain::OnEnter(fw::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  if (PlatformComponentBase* platform = VYQGameEntryBase::Platform())
    platform->CustomMethod("ProcedureInitSDK", "");
  VYQAnalysService::Instance()->TrackEvent("sdk_init");
  VYQAnalysService::Instance()->TrackEvent("loading_finish");
  // Sets the values OnUpdate compares with, so nothing left from an earlier visit is taken for a
  // change.
  RefreshVipWatch();
  VYQNotification::AddNotification(kVipChannel, fw::EventHandler::Of<&ProcedureMain::OnVipReload>(this));
  // Must come before OpenFirstScreen, which asks the level and player services for their state.
  StartServices();
  OpenFirstScreen();
}

void ProcedureMain::OpenFirstScreen() {
  // A jump of the start (a level or a form) takes the first screen's place.
  if (StartJump::TakeFirstScreen()) return;
  VYQLevelService* levels = VYQLevelService::Instance();
  if (levels->IsFirstLevel()) {
    // Set before the load form is asked for, so that whatever the opening reads already sees it.
    VYQPlayerService::Instance()->StartInFirstLevel = true;
    DecodeFirstLevelMusicAhead();
    levels->OpenGameLoad(levels->PlayData().CurLevelData, nullptr);
    // LoadingDone is fired here only on the first-level path; the jump and the home form leave
    // this method without it.
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
    return;
  }
  if (!UIExtension::OpenUIForm(VYQGameEntryBase::UI(), kHomeFormId, fw::UserData(kLoginEventStart)))
    VYQDebug::LogWarning0("The home form " + std::to_string(kHomeFormId) + " did not open");
}

// Example: a limited VIP runs with both flags true. When it ends, IsVipActive() gives false
// against the remembered true, one notification goes out, and the refresh sets both flags to
// false, so the next frame stops at the first test.
void ProcedureMain::OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) {
  ProcedureBase::OnUpdate(owner, elapsed, realElapsed);
  if (!m_WatchVip) return;
  if (VYQVipService::Instance()->IsVipActive() == m_LastVipActive) return;
  VYQNotification::Push(this, kVipChannel, "VIPReloadData");
  // Refreshing here as well as in OnVipReload ends the watch at once, whenever the notification is
  // delivered; otherwise a later frame could announce the same change again.
  RefreshVipWatch();
}

void ProcedureMain::OnLeave(fw::ProcedureOwner& owner, bool isShutdown) {
  VYQNotification::RemoveNotification(kVipChannel, fw::EventHandler::Of<&ProcedureMain::OnVipReload>(this));
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureMain::RefreshVipWatch() {
  VYQVipService* vip = VYQVipService::Instance();
  // Tested first, so a permanent VIP that also counts as active is not polled every frame. With no
  // VIP the polling is off too, so a newly gained one is noticed through a "VIPReloadData"
  // notification.
  if (vip->IsPermanentVip()) {
    m_WatchVip = false;
    m_LastVipActive = true;
  } else if (vip->IsVipActive()) {
    m_WatchVip = true;
    m_LastVipActive = true;
  } else {
    m_WatchVip = false;
    m_LastVipActive = false;
  }
}

// The cast gives null for foreign event classes, and the type text filters out other news on the
// channel. It refreshes without pushing again, so a notification cannot set off another one.
void ProcedureMain::OnVipReload(const void*, const fw::GameEventArgs& e) {
  const auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args || args->Id() != kVipChannel || args->EventType != "VIPReloadData") return;
  RefreshVipWatch();
  VYQAdService::Instance()->CloseBannerIfVip();
}
