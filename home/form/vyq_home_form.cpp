#include "home/form/vyq_home_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "framework/event/event_component.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "home/level/vyq_level_select_form.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_game_service.h"
#include "progression/props/vyq_prop_items.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

namespace {
const std::string kEmpty;
constexpr int kGoldPropId = 101;
constexpr int kStarPropId = 102;
constexpr int kHomeMusic = 1;
}  // namespace

void VYQHomeForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayForms::RegisterTypes();  // the counters are the level screen's prop items
  VYQLevelSelectForm::RegisterTypes();  // Play opens it when no level is chosen
  eng::TypeRegistry::Get().RegisterComponent<VYQHomeForm>("VYQHomeForm");
}

VYQHomeForm* VYQHomeForm::Current() { return s_current.get(); }

void VYQHomeForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  VYQDebug::Log(">>>> home init");
  if (eng::GameObject* go = gameObject()->Find("Content/Center/BtnNodes/ButtonLevel/TextLevel"))
    mTextLevel = go->GetComponent<eng::Text>();
  const std::pair<const char*, std::pair<int, bool>> counters[] = {
      {"Content/Top/ItemPropGold", {kGoldPropId, true}}, {"Content/Top/ItemPropStar", {kStarPropId, false}}};
  for (const auto& [path, prop] : counters) {
    eng::GameObject* go = gameObject()->Find(path);
    if (VYQPropItem* item = go ? go->GetComponent<VYQPropItem>() : nullptr)
      item->SetProp(prop.first, prop.second);
    else
      VYQDebug::LogWarning0(std::string("The home form has no prop counter at ") + path);
  }
  AddButtonListener("Content/Center/BtnNodes/ButtonLevel", [this] { OnPlayClick(); });
}

void VYQHomeForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  s_current = this;
  if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, kGameLoadFormId))
    UIExtension::CloseUIForm(ui, kGameLoadFormId);
  if (fw::SoundComponent* sound = VYQGameEntryBase::Sound()) SoundExtension::SwitchMusic(sound, kHomeMusic);
  RefreshUI();
  VYQGameService::Instance()->SetPlayState(GameStatus::None);
  // The background is a plain picture of the form, in place at once: the loading layer can go.
  if (!mFirstSetUpDone) {
    mFirstSetUpDone = true;
    if (fw::EventComponent* events = VYQGameEntryBase::Event())
      events->Fire(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone));
  }
}

void VYQHomeForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (s_current.get() == this) s_current = nullptr;
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQHomeForm::Localization() {
  UGuiForm::Localization();
  RefreshUI();
}

void VYQHomeForm::RefreshUI() {
  eng::Text* text = mTextLevel.get();
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  if (!text || !loc) return;
  const int level = VYQLevelService::Instance()->PlayData().CurLevel;
  text->set_text(loc->HasRawString(kLevelTextKey) ? loc->GetString(kLevelTextKey, level) : std::to_string(level));
}

void VYQHomeForm::OnPlayClick() {
  VYQDebug::Log(">>>> home click play");
  VYQAnalysService::Instance()->TrackEvent("main_play_click");
  VYQLevelService::Instance()->PlayCurrent();
}

const std::string& VYQHomeForm::LevelText() const { return mTextLevel ? mTextLevel->text() : kEmpty; }
