/*
 * Runs the home screen: it shows the buttons the player has unlocked, opens other forms from them,
 * and puts guides and offers up one at a time. OnInit finds the nodes and wires the clicks; OnOpen
 * subscribes to the channels, refreshes everything and plays the entrance clip, whose end event
 * calls OnAniLeftCompleted. That tries the guides, builds the offer queue and walks it. A walk or
 * entrance that must wait leaves a flag, which OnUpdate picks up once the screen is free. Several
 * offers read the buttons' visibility, so RefreshUI has to run before a walk.
 */
#include "home/form/vyq_home_form.h"

#include <charconv>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/time/vyq_time_utils.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_event.h"
#include "engine/ui/effects.h"
#include "engine/scene/reflect.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_select_form.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_form.h"
#include "home/step/vyq_level_step_suggest_form.h"
#include "home/step/vyq_level_step_service.h"
#include "home/unlock/vyq_unlock_service.h"
#include "home/video/vyq_video_service.h"
#include "home/vyq_home_service.h"
#include "home/vyq_limit_video_pack_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/avator/vyq_avator_service.h"
#include "progression/daily/vyq_daily_signin_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/shop/vyq_shop_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_screen_adapters.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/images/vyq_video_node.h"

namespace {
const std::string kEmpty;
constexpr int kGoldPropId = 101;
constexpr int kStarPropId = 102;
constexpr int kHomeMusic = 1;
constexpr const char* kHomeAtlas = "Home";
constexpr const char* kEnterClip = "HomeEnter";
constexpr int64_t kDayMillis = 86400000;

// Forms the buttons and the queue open.
constexpr int kSettingForm = 11001;
constexpr int kAvatorForm = 11003;
constexpr int kDailyForm = 11016;
constexpr int kDrawForm = 11019;
constexpr int kDrawHelpForm = 11021;
constexpr int kNewbeeForm = 11024;
constexpr int kVipPackForm = 11026;
constexpr int kVideoAlbumForm = 11029;
constexpr int kLimitVideoForm = 11033;
constexpr int kStepVideoForm = 11034;
constexpr int kStepVideoSuggestForm = 11035;
constexpr int kVideoPackForm = 11036;
constexpr int kGoldStepForm = 13001;

// Guides tried on entrance.
constexpr int kVideoGuide = 1004;
constexpr int kVideoPackGuide = 1005;
constexpr int kStepVideoGuide = 1006;
constexpr int kDrawGuide = 10;
// With this VIP level active the VIP pack button is hidden and the video pack guide is not tried.
constexpr int kTopVipId = 4;

bool Unlocked(VYQUnlockEnum feature) { return VYQUnlockService::Instance()->IsUnlocked(feature); }
bool IsSin() { return VYQPlayerService::Instance()->IsSinChannel(); }
bool TryGuide(int id) { return VYQGuideService::Instance()->TryStartGuide(id); }

/// The saved end of the limited window; empty, not a number or out of range reads as none (named).
std::optional<int64_t> ReadWindowEnd(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: from_chars would accept the 12 of "12x", and the second
  // test turns that away.
  if (ec != std::errc() || end != text.data() + text.size()) {
    VYQDebug::LogWarning0(std::string("VYQHomeForm: '") + VYQHomeForm::kLimitVideoTimeKey + "' holds '" + text +
                          "', not a time; a new window starts");
    return std::nullopt;
  }
  return value;
}

// Rounds down on both sides of 1970: 86,399,999 gives day 0, 86,400,000 gives day 1, and -1 gives
// day -1, where plain division would give 0.
int64_t UtcDay(int64_t millis) { return millis >= 0 ? millis / kDayMillis : (millis - kDayMillis + 1) / kDayMillis; }
}  // namespace

void VYQHomeForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayForms::RegisterTypes();  // the counters are the level screen's prop items
  VYQLevelSelectForm::RegisterTypes();  // Play opens it when no level is chosen
  eng::TypeRegistry::Get().RegisterComponent<VYQHomeForm>("VYQHomeForm");
  // The clip finds its end handler by this text, so it must match the event name stored in the
  // animation; otherwise the entrance does not complete through the clip.
  eng::RegisterAnimationEvent<VYQHomeForm>("OnAniLeftCompleted", &VYQHomeForm::OnAniLeftCompleted);
}

VYQHomeForm* VYQHomeForm::Current() { return s_current.get(); }

// A missing node is logged and gives null; the code that uses the nodes checks for null, so a
// changed prefab loses a button rather than the screen.
eng::GameObject* VYQHomeForm::Node(const std::string& path) const {
  eng::GameObject* go = gameObject()->Find(path);
  if (!go) VYQDebug::LogWarning0("The home form has no " + path);
  return go;
}

// Compares first, because the limited pack button is refreshed every frame while it shows, and
// SetActive should run only on a change. Null is ignored.
void VYQHomeForm::SetShown(eng::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Asks for the node's own switch, so a node under an inactive parent can still count as shown.
bool VYQHomeForm::Shown(eng::GameObject* go) const { return go && go->activeSelf(); }

void VYQHomeForm::OpenForm(int formId) {
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, formId);
}

void VYQHomeForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  VYQDebug::Log(">>>> home init");
  auto textAt = [this](const std::string& path) {
    eng::GameObject* go = Node(path);
    return go ? go->GetComponent<eng::Text>() : nullptr;
  };
  auto imageAt = [this](const std::string& path) {
    eng::GameObject* go = Node(path);
    return go ? go->GetComponent<eng::Image>() : nullptr;
  };
  const std::string level = "Content/Center/BtnNodes/ButtonLevel";
  mBtnLevel = Node(level);
  mTextLevel = textAt(level + "/TextLevel");
  mImageLevelBg = imageAt(level + "/ImageBg");
  mDifficultNode = Node(level + "/DifficultNode");
  mImageDiff = imageAt(level + "/DifficultNode");
  mTextDiff = textAt(level + "/DifficultNode/TextDiff");
  mBtnBeauty = Node("Content/Center/BtnNodes/ButtonBeauty");
  mAvatarIcon = imageAt("Content/Top/ButtonAvator/ImageIcon");
  mBtnVideo = Node("Content/Left/ButtonVideo");
  mBtnVideoPack = Node("Content/Left/ButtonVideoPack");
  mBtnVipPack = Node("Content/Left/ButtonVipPack");
  mBtnGoldStep = Node("Content/Left/ButtonGoldStep");
  mBtnDaily = Node("Content/Right/ButtonDailyReward");
  mDailyRed = Node("Content/Right/ButtonDailyReward/RedIcon");
  mBtnNewbee = Node("Content/Right/ButtonNewbeePack");
  mBtnLimit = Node("Content/Right/ButtonLimitVideoPack");
  mLimitText = textAt("Content/Right/ButtonLimitVideoPack/NameBg/Text");
  mBtnSteps = Node("Content/Right/ButtonSteps");
  if (eng::GameObject* go = Node("BgImage")) mBgImage = go->GetComponent<VYQBgComponent>();
  if (eng::GameObject* go = Node("BgVideo")) mBgVideo = go->GetComponent<VYQVideoBgComponent>();

  const std::pair<const char*, std::pair<int, bool>> counters[] = {
      {"Content/Top/ItemPropGold", {kGoldPropId, true}}, {"Content/Top/ItemPropStar", {kStarPropId, false}}};
  for (const auto& [path, prop] : counters) {
    eng::GameObject* go = Node(path);
    if (VYQPropItem* item = go ? go->GetComponent<VYQPropItem>() : nullptr)
      item->SetProp(prop.first, prop.second);
    else
      VYQDebug::LogWarning0(std::string("The home form has no prop counter at ") + path);
  }

  AddButtonListener(level, [this] { OnPlayClick(); });
  AddButtonListener("Content/Center/BtnNodes/ButtonBeauty", [this] {
    OpenForm(kDrawForm);
    // The help form is opened after the drawing form. The flag is not cleared here, so the help
    // comes up with each click until something else clears it.
    if (VYQGuideService::Instance()->DrawGuidePending) OpenForm(kDrawHelpForm);
    VYQAnalysService::Instance()->TrackEvent("main_gallery_click");
  });
  AddButtonListener("Content/Top/ButtonAvator", [this] {
    VYQDebug::Log(">>>> home avator click");
    OpenForm(kAvatorForm);
  });
  AddButtonListener("Content/Top/ButtonSetting", [this] {
    VYQDebug::Log(">>>> home setting");
    OpenForm(kSettingForm);
    VYQAnalysService::Instance()->TrackEvent("main_setting_click");
  });
  AddButtonListener("Content/Right/ButtonDailyReward", [this] { OpenForm(kDailyForm); });
  AddButtonListener("Content/Right/ButtonNewbeePack", [this] { OpenForm(kNewbeeForm); });
  AddButtonListener("Content/Right/ButtonLimitVideoPack", [this] { OpenForm(kLimitVideoForm); });
  AddButtonListener("Content/Right/ButtonSteps", [this] {
    VYQLevelStepVideoService* steps = VYQLevelStepVideoService::Instance();
    // Players off the link channel go to the picture ladder. The others see the suggestion once
    // while it is pending, and the ladder form itself from the next click on.
    if (!IsSin()) {
      OpenForm(VYQLevelStepForm::FormId);
    } else if (steps->SuggestPending) {
      steps->SuggestPending = false;
      OpenForm(kStepVideoSuggestForm);
    } else {
      OpenForm(kStepVideoForm);
    }
  });
  AddButtonListener("Content/Left/ButtonVideo", [this] {
    VYQVideoService* videos = VYQVideoService::Instance();
    if (videos->SuggestPending)
      videos->ShowVideoSuggestion();
    else
      OpenForm(kVideoAlbumForm);
  });
  AddButtonListener("Content/Left/ButtonVipPack", [this] {
    OpenForm(kVipPackForm);
    VYQVipService::Instance()->PopupPending = false;
  });
  AddButtonListener("Content/Left/ButtonVideoPack", [this] {
    VYQVideoService::Instance()->PackPopupPending = false;
    OpenForm(kVideoPackForm);
  });
  AddButtonListener("Content/Left/ButtonGoldStep", [this] { OnGoldStepClick(); });
}

void VYQHomeForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  s_current = this;
  // A screen coming back keeps the home music going instead of starting it over.
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) SoundExtension::SwitchMusic(sound, kHomeMusic);
  RefreshBackground([this] {
    // The loading layer goes once, with the first background.
    if (mFirstSetUpDone) return;
    mFirstSetUpDone = true;
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
  });
  // OnClose builds the handler in the same way and walks the same four channels; a channel added
  // here must be added there too, or the closed form would still be called.
  const fw::EventHandler handler = fw::EventHandler::Of<&VYQUGuiFormBase::OnEventHandle>(this);
  for (int channel : {kHomeChannel, kDailyChannel, kPayChannel, kVipChannel})
    VYQNotification::AddNotification(channel, handler);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) {
    if (UIExtension::HasUIForm(ui, kGameLoadFormId)) UIExtension::CloseUIForm(ui, kGameLoadFormId);
    if (!UIExtension::HasUIForm(ui, kHubFormId)) UIExtension::OpenUIForm(ui, kHubFormId);
  }
  // Must come before the entrance: the queue asks whether the buttons are shown, and without a
  // clip the entrance runs at the end of this method.
  RefreshUI();
  RefreshAvatar();
  VYQGameService::Instance()->SetPlayState(GameStatus::None);
  // A form closed soon after a click may reopen with the guard still set, so the guard and its
  // timer start afresh.
  mGoldStepGuard = false;
  mGoldStepTimer.Kill();
  // The side columns slide in; the clip's end event walks the queue.
  eng::Animation* anim = gameObject()->GetComponent<eng::Animation>();
  // Without the component or the clip no end event would come, and guides and offers would not
  // start, so the step is called directly.
  if (!anim || !anim->Play(kEnterClip)) OnAniLeftCompleted();
}

void VYQHomeForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // Another instance may have opened in the meantime; only the form that is still current clears
  // the pointer.
  if (s_current.get() == this) s_current = nullptr;
  if (VYQGameEntryBase::Event()) {
    const fw::EventHandler handler = fw::EventHandler::Of<&VYQUGuiFormBase::OnEventHandle>(this);
    for (int channel : {kHomeChannel, kDailyChannel, kPayChannel, kVipChannel})
      VYQNotification::RemoveNotification(channel, handler);
  }
  // Killing the timer also stops the call that would clear mSuggestBusy, so the flag is reset by
  // hand. mDailyHeld is not reset here, so a held sign-in popup can still come at the next
  // entrance.
  mBusyTimer.Kill();
  mSuggestBusy = false;
  mEntranceHeld = mWalkWhenFree = false;
  mSuggestList.clear();
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQHomeForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  // Keeps the countdown running. A hidden button is not looked at here, so a new window is found
  // only by the next RefreshUI.
  if (Shown(mBtnLimit.get())) RefreshLimitVideoPackButton();
  // The held entrance goes first, because it builds the queue and walks it itself. The flags are
  // cleared before the calls, since the calls can set them again. A walk that is due while
  // mSuggestBusy holds keeps its flag and is tried again in the next frame.
  if ((mEntranceHeld || mWalkWhenFree) && PopupFree()) {
    if (mEntranceHeld) {
      mEntranceHeld = false;
      mWalkWhenFree = false;
      OnAniLeftCompleted();
    } else if (!mSuggestBusy) {
      mWalkWhenFree = false;
      ShowNextSuggestion(false);
    }
  }
}

bool VYQHomeForm::GuideRunning() const {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  return ui && UIExtension::HasUIForm(ui, VYQGuideService::kGuideForm);
}

// Without a UI component this is false, so held work waits instead of being lost.
bool VYQHomeForm::PopupFree() const {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  return ui && !GuideRunning() && !UIExtension::IsThirdGateShut(ui) && !UIExtension::HasUIForm(ui, kDrawForm);
}

void VYQHomeForm::Localization() {
  UGuiForm::Localization();
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  if (eng::Text* text = mTextLevel.get(); text && loc) {
    const int level = VYQLevelService::Instance()->PlayData().CurLevel;
    text->set_text(loc->HasRawString(kLevelTextKey) ? loc->GetString(kLevelTextKey, level) : std::to_string(level));
  }
  if (eng::Text* diff = mTextDiff.get(); diff && loc && (mDifficulty == 2 || mDifficulty == 3))
    diff->set_text(loc->GetString(mDifficulty == 3 ? "Difficult" : "Medium"));
}

void VYQHomeForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  const auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  if (!args) return;
  const std::string& name = args->EventType;
  switch (args->Id()) {
    case kHomeChannel:
      if (name == "RefreshUI_" || name == "RefreshHomeLevel_") {
        RefreshUI();
      } else if (name == "RefreshImageBg_") {
        RefreshBackground();
      } else if (name == "RefreshSuggest_") {
        ShowNextSuggestion(false);
      } else if (name == "AvatorChange_") {
        RefreshAvatar();
      } else if (name == "GoPlayLevel_") {
        // The star tip form pushes this name; it counts as a click on Play, tracking included.
        OnPlayClick();
      }
      break;
    case kDailyChannel:
      // RefreshDailyButton runs before the question about the first popup, since it prepares the
      // days and is false when the feature is locked or everything is claimed.
      if (name == VYQDailySigninService::kRefreshEvent && RefreshDailyButton() &&
          VYQDailySigninService::Instance()->NeedsFirstPopup()) {
        if (!EntranceDone() || !PopupFree()) {
          // The queue shows it after the entrance's guide, or once the popup in the way is gone.
          mDailyHeld = mWalkWhenFree = true;
          break;
        }
        VYQDailySigninService::Instance()->SetFirstPopup(true);
        OpenForm(kDailyForm);
      }
      break;
    case kPayChannel:
      // Looks only at a button that is already showing, so this event can take the pack away after
      // a purchase but cannot bring it up; RefreshUI does that.
      if (name == "PayReloadData" && Shown(mBtnNewbee.get())) {
        SetShown(mBtnNewbee.get(), NewbeePackApplies());
        fw::SettingComponent* setting = VYQGameEntryBase::Setting();
        if (Shown(mBtnNewbee.get()) && setting && setting->GetBool(kOpenNewbeeKey, true)) {
          if (!EntranceDone() || !PopupFree()) {
            // Left for the queue: after the entrance's guide, or once the popup in the way is gone.
            mWalkWhenFree = true;
            break;
          }
          // Saved before the form opens. A missing key reads as true, meaning the offer has not
          // been made yet; the queue's beginner pack entry uses the same key.
          setting->SetBool(kOpenNewbeeKey, false);
          setting->Save();
          OpenForm(kNewbeeForm);
        }
      }
      break;
    case kVipChannel:
      if (name == "VIPReloadData") RefreshVipPackButton();
      break;
    default:
      break;
  }
}

// ---- what the form shows ----------------------------------------------------------------------------

void VYQHomeForm::RefreshBackground(std::function<void()> ready) {
  if (ready) ready();
  VYQImageService* images = VYQImageService::Instance();
  const std::shared_ptr<VYQImageData>& home = images->HomeImageData();
  const VYQImageInfo* row = home ? home->GetImageInfo() : nullptr;
  if (!row) {
    if (ready) ready();
    return;
  }
  const bool video = images->IsVideoImage(row);
  // Only the video layer is switched on and off here. A video row without a video layer falls
  // through to the picture layer below.
  if (mBgVideo) SetShown(mBgVideo->gameObject(), video);
  if (video && mBgVideo) {
    mBgVideo->SetupVideo(*row, true, ready ? ready : [] {});
    return;
  }
  if (mBgImage) mBgImage->SetImageData(home.get(), false, false);
  if (ready) ready();
}

bool VYQHomeForm::NewbeePackApplies() const {
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(kNewbeeShopId);
  if (!row) return false;
  const int level = VYQLevelService::Instance()->PlayData().CurLevel;
  if (level < row->UnlockLevel()) return false;
  // A limit below 1 means no limit. With a limit of 1 the pack applies at 0 purchases and is gone
  // after the first.
  return row->LimitNum() < 1 || VYQShopService::Instance()->GetBuyCount(row) < row->LimitNum();
}

// True means the button is showing; the event handler and the queue go on to the first popup only
// then. The red dot is updated only for a shown button.
bool VYQHomeForm::RefreshDailyButton() {
  VYQDailySigninService* daily = VYQDailySigninService::Instance();
  if (!Unlocked(VYQUnlockEnum::DailySignin)) {
    SetShown(mBtnDaily.get(), false);
    return false;
  }
  daily->InitDays();
  const bool open = !daily->IsAllClaimed();
  SetShown(mBtnDaily.get(), open);
  if (!open) return false;
  const bool red = daily->HasClaimableDay();
  SetShown(mDailyRed.get(), red);
  VYQDebug::Log(std::string(">>>> Daily RedPoint :") + (red ? "True" : "False"));
  return true;
}

void VYQHomeForm::RefreshVipPackButton() {
  VYQVipService* vip = VYQVipService::Instance();
  const int active = vip->GetActiveVipId();
  // VIP level 3 loses the button only when all packs are owned too, while the top level loses it
  // at once. For other levels the channel and the unlock alone decide.
  SetShown(mBtnVipPack.get(), active != kTopVipId && IsSin() && Unlocked(VYQUnlockEnum::VipPopup) &&
                                  !(active == 3 && VYQPackService::Instance()->IsAllPacksOwned()));
}

void VYQHomeForm::RefreshAvatar() {
  eng::Image* icon = mAvatarIcon.get();
  if (!icon) return;
  VYQAvatorService* avatars = VYQAvatorService::Instance();
  UIUtils::ReplaceImageAtlasInModules(icon, "Avator", VYQAvatorService::GetAvatarIconName(avatars->GetSavedAvatar()),
                                      false);
}

void VYQHomeForm::RefreshUI() {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  const int level = VYQLevelService::Instance()->PlayData().CurLevel;
  if (eng::Text* text = mTextLevel.get())
    text->set_text(loc && loc->HasRawString(kLevelTextKey) ? loc->GetString(kLevelTextKey, level) : std::to_string(level));

  const VYQLogic::VYQMapLevelInfo* map = VYQJGameService::Instance()->GetCurrentMapLevelInfo();
  const int difficulty = map ? map->Difficulty() : 0;
  // The level text's shadow takes the lip colour of the button it sits on.
  auto lip = [this](const char* hex) {
    eng::Color c;
    eng::Shadow* shadow = mTextLevel ? mTextLevel->gameObject()->GetComponent<eng::Shadow>() : nullptr;
    if (shadow && eng::TryParseHtmlColor(hex, c)) shadow->set_effectColor(c);
  };
  if (difficulty < 2) {
    SetShown(mDifficultNode.get(), false);
    if (mImageLevelBg) UIUtils::ReplaceImageAtlasInModules(mImageLevelBg.get(), kHomeAtlas, "ui_Home_btn_9_1", false);
    lip("#2E8A3C");
  } else {
    SetShown(mDifficultNode.get(), true);
    mDifficulty = difficulty;
    // A difficulty above 3 shows the node but keeps the art and label it had.
    if (difficulty <= 3) {
      const bool hard = difficulty == 3;
      if (mImageLevelBg)
        UIUtils::ReplaceImageAtlasInModules(mImageLevelBg.get(), kHomeAtlas, hard ? "ui_Home_btn_11_1" : "ui_Home_btn_10_1",
                                            false);
      if (mImageDiff)
        UIUtils::ReplaceImageAtlasInModules(mImageDiff.get(), kHomeAtlas, hard ? "ui_Home_btn_11_2" : "ui_Home_btn_10_2",
                                            false);
      if (mTextDiff && loc) mTextDiff->set_text(loc->GetString(hard ? "Difficult" : "Medium"));
      lip(hard ? "#5E2BA8" : "#B8600A");
    }
  }

  const bool sin = IsSin();
  // Link-channel players get the video ladder here, everyone else the picture ladder.
  SetShown(mBtnSteps.get(), Unlocked(VYQUnlockEnum::StepLadder));
  if (auto* label = mBtnSteps ? mBtnSteps->GetComponentInChildren<VYQUILocalization>(true) : nullptr)
    label->SetKey(sin ? "HomeBtnSteps" : "HomeBtnPictureSteps");
  const bool drawing = Unlocked(VYQUnlockEnum::Drawing);
  SetShown(mBtnBeauty.get(), drawing);
  if (drawing) {
    SetShown(mBtnLevel.get(), true);
    // StartDrawing leaves an existing list alone, so calling it on each refresh creates the first
    // drawing only once, at the first refresh that finds the feature unlocked.
    VYQDrawService::Instance()->StartDrawing();
  }
  RefreshVipPackButton();
  SetShown(mBtnVideoPack.get(),
           sin && Unlocked(VYQUnlockEnum::VideoPack) && !VYQVideoService::Instance()->AreAllPaidVideosUnlocked());
  const bool album = sin && Unlocked(VYQUnlockEnum::VideoAlbum);
  SetShown(mBtnVideo.get(), album);
  if (album) VYQVideoService::Instance()->UnlockByPlayDays();
  const bool newbee = NewbeePackApplies();
  SetShown(mBtnNewbee.get(), newbee);
  if (newbee) VYQAnalysService::Instance()->TrackBeginnerPackShowOnce();
  RefreshDailyButton();
  RefreshLimitVideoPackButton();
  SetShown(mBtnGoldStep.get(), Unlocked(VYQUnlockEnum::GoldStep));
}

void VYQHomeForm::RefreshLimitVideoPackButton() {
  eng::GameObject* button = mBtnLimit.get();
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!IsSin() || !Unlocked(VYQUnlockEnum::LimitVideoPack) || !setting) {
    SetShown(button, false);
    return;
  }
  const int64_t now = VYQTimeUtils::CurrentTimeMillis();
  std::optional<int64_t> end = ReadWindowEnd(setting->GetString(kLimitVideoTimeKey, ""));
  auto store = [&](int64_t value) {
    end = value;
    setting->SetString(kLimitVideoTimeKey, std::to_string(value));
    setting->Save();
  };
  // From here on end holds a value, which the dereference below relies on.
  if (!end) store(now + kLimitWindowMillis);
  if (VYQLimitVideoPackService::Instance()->CurPackId == -1) {
    SetShown(button, false);
    return;
  }
  const int64_t left = *end - now;
  if (left < 1) {
    // One window per UTC day.
    if (UtcDay(*end) == UtcDay(now)) {
      SetShown(button, false);
      return;
    }
    // The countdown text is left to the next frame: the button shows now, so OnUpdate refreshes
    // it.
    store(now + kLimitWindowMillis);
    SetShown(button, true);
    return;
  }
  if (eng::Text* text = mLimitText.get()) {
    // Whole seconds, rounded down: 125,999 ms left gives 125 s and the text "02:05".
    const int64_t seconds = left / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    // This point is reached every frame while the countdown runs, but the text changes only once a
    // second.
    if (text->text() != buf) text->set_text(buf);
  }
  SetShown(button, true);
}

// ---- entrance, guides and the offer queue --------------------------------------------------------------

void VYQHomeForm::OnAniLeftCompleted() {
  VYQDebug::Log(">>>>> ani completed ");
  // Cleared before the early returns, so a held or skipped entrance leaves no old offers to walk
  // and the build below starts from nothing.
  mSuggestList.clear();
  VYQHomeService* home = VYQHomeService::Instance();
  if (home->OpenForm != VYQOpenFormEnum::None) {
    // The tab bar takes the player back where the level was started from.
    home->OpenForm = VYQOpenFormEnum::None;
    // This return leaves the queue empty, so later calls to ShowNextSuggestion do nothing until
    // the next entrance.
    return;
  }
  // A popup that came up first would lie over a guide's hole: the entrance waits until it closes.
  if (!PopupFree()) {
    mEntranceHeld = true;
    return;
  }
  bool started = false;
  // At most one guide starts: each is tried only after the earlier ones were refused. An attempt
  // also writes its pending flag, so a refusal clears an old one. For a player with VIP level 4
  // who is refused guide 1004, guide 1005 is not tried and 1006 is next.
  if (IsSin()) {
    VYQVideoService* videos = VYQVideoService::Instance();
    started = TryGuide(kVideoGuide);
    videos->SuggestPending = started;
    if (!started) {
      started = VYQVipService::Instance()->GetActiveVipId() == kTopVipId ? false : TryGuide(kVideoPackGuide);
      videos->SuggestPending = started;
    }
    if (!started) {
      started = TryGuide(kStepVideoGuide);
      VYQLevelStepVideoService::Instance()->SuggestPending = started;
    }
  }
  if (!started) {
    started = TryGuide(kDrawGuide);
    VYQGuideService::Instance()->DrawGuidePending = started;
    if (started) VYQAnalysService::Instance()->TrackGalleryShow();
  }
  BuildSuggestList();
  // With a guide started this call does nothing. The block below then sets the busy time and the
  // waiting flag, and the walk comes only when both the guide and the busy time are over.
  ShowNextSuggestion(started);
  if (started) {
    SetSuggestBusy();
    mWalkWhenFree = true;  // the queue walks once the guide is done
  }
}

// An entry returns true to end the walk. Entries stay in the queue and are asked again on each
// walk, so an entry has to make its own condition false when it is shown, as the first one does
// with ShowLimitVideoPopup; otherwise it would block those behind it.
void VYQHomeForm::BuildSuggestList() {
  // Read once while building; the other conditions are asked when the queue is walked, since
  // buttons and flags can change in between.
  const bool startedInLevel = VYQPlayerService::Instance()->StartInFirstLevel;
  // 1. the limited video pack, after a level finished in this run
  mSuggestList.push_back([this] {
    VYQHomeService* home = VYQHomeService::Instance();
    if (!Shown(mBtnLimit.get()) || !home->ShowLimitVideoPopup || VYQPlayerService::Instance()->FinishedLevelCount < 1)
      return false;
    home->ShowLimitVideoPopup = false;
    OpenForm(kLimitVideoForm);
    return true;
  });
  // 2. the video ladder suggestion
  mSuggestList.push_back([this] {
    VYQLevelStepVideoService* steps = VYQLevelStepVideoService::Instance();
    if (!steps->SuggestPending) return false;
    OpenForm(kStepVideoSuggestForm);
    steps->SuggestPending = false;
    return true;
  });
  // 3. the video suggestion
  mSuggestList.push_back([] {
    VYQVideoService* videos = VYQVideoService::Instance();
    if (!videos->CanShowVideoGuide()) return false;
    videos->ShowVideoSuggestion();
    return true;
  });
  // 4. the daily sign-in (also when its first popup was held back at start-up)
  mSuggestList.push_back([this, startedInLevel] {
    // mDailyHeld stays set until this entry opens the popup, so a later walk can still take it.
    if (!startedInLevel && !mDailyHeld) return false;
    if (!RefreshDailyButton()) return false;
    VYQDailySigninService* daily = VYQDailySigninService::Instance();
    if (!daily->NeedsFirstPopup()) return false;
    mDailyHeld = false;
    daily->SetFirstPopup(true);
    OpenForm(kDailyForm);
    return true;
  });
  // 5. the beginner pack, once per installation
  mSuggestList.push_back([this] {
    if (!Shown(mBtnNewbee.get())) return false;
    // The button may be out of date, as a purchase can come between refresh and walk, so it is
    // checked again before the offer is made.
    SetShown(mBtnNewbee.get(), NewbeePackApplies());
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    if (!Shown(mBtnNewbee.get()) || !setting || !setting->GetBool(kOpenNewbeeKey, true)) return false;
    setting->SetBool(kOpenNewbeeKey, false);
    setting->Save();
    OpenForm(kNewbeeForm);
    return true;
  });
  // 6. the VIP pack
  mSuggestList.push_back([this] {
    VYQVipService* vip = VYQVipService::Instance();
    if (!vip->CanShowVipPopup()) return false;
    OpenForm(kVipPackForm);
    vip->PopupPending = false;
    return true;
  });
  // 7. the video pack
  if (startedInLevel)
    mSuggestList.push_back([this] {
      VYQVideoService* videos = VYQVideoService::Instance();
      if (!videos->CanShowEntry()) return false;
      videos->PackPopupPending = false;
      OpenForm(kVideoPackForm);
      return true;
    });
  // 8. the gold ladder, once per installation
  mSuggestList.push_back([this] {
    fw::SettingComponent* setting = VYQGameEntryBase::Setting();
    // Here a missing key reads as false and true means already shown, the reverse of the beginner
    // pack's key.
    if (!Shown(mBtnGoldStep.get()) || !setting || setting->GetBool(kShowGoldStepKey, false)) return false;
    setting->SetBool(kShowGoldStepKey, true);
    setting->Save();
    OpenForm(kGoldStepForm);
    return true;
  });
  // 9. the picture ladder's invitation, once, after its button first shows (off the link channel)
  mSuggestList.push_back([this] {
    if (IsSin() || !Shown(mBtnSteps.get())) return false;
    return VYQLevelStepSuggestForm::OpenOnce(VYQGameEntryBase::UI());
  });
}

void VYQHomeForm::ShowNextSuggestion(bool skip) {
  if (skip || mSuggestList.empty() || mSuggestBusy) return;
  // A guide only delays the walk: the flag makes OnUpdate start it again when the guide has gone.
  if (GuideRunning()) {
    mWalkWhenFree = true;
    return;
  }
  // With the drawing form open the walk is dropped without a flag. Walks started by OnUpdate do
  // not stop here, as PopupFree has already ruled that form out.
  if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, kDrawForm)) return;
  VYQDebug::Log(">>>>> SuggestView");
  for (const auto& entry : mSuggestList)
    if (entry()) {
      SetSuggestBusy();
      return;
    }
}

void VYQHomeForm::SetSuggestBusy() {
  mSuggestBusy = true;
  // An earlier timer would end the new busy time too soon.
  mBusyTimer.Kill();
  // The lock ends by time, not when the opened form closes. The callback holds a Ref instead of
  // this, so it does nothing if the form is gone when it fires.
  mBusyTimer = eng::Tweens::DelayedCall(kSuggestBusySeconds, [ref = eng::Ref<VYQHomeForm>(this)] {
    if (ref) ref->mSuggestBusy = false;
  });
}

// ---- buttons ------------------------------------------------------------------------------------------

void VYQHomeForm::OnGoldStepClick() {
  // Further taps are ignored until the delay is over, so quick taps open the form once.
  if (mGoldStepGuard) return;
  mGoldStepGuard = true;
  OpenForm(kGoldStepForm);
  mGoldStepTimer.Kill();
  mGoldStepTimer = eng::Tweens::DelayedCall(kGoldStepGuardSeconds, [ref = eng::Ref<VYQHomeForm>(this)] {
    if (ref) ref->mGoldStepGuard = false;
  });
}

void VYQHomeForm::OnPlayClick() {
  VYQDebug::Log(">>>> home click play");
  VYQAnalysService::Instance()->TrackEvent("main_play_click");
  VYQLevelService::Instance()->PlayCurrent();
}

// Returns a reference, so the fallback has to be an object that outlives the call.
const std::string& VYQHomeForm::LevelText() const { return mTextLevel ? mTextLevel->text() : kEmpty; }
