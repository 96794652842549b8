/*
 * Connects the panel's rows to the services that hold the data. OnInit looks up the fields and
 * texts and attaches the buttons; OnOpen then draws the three texts from the services' present
 * state. A click on a row with a field reads the text, does nothing when it is empty, and
 * otherwise has DevPanelInput check it before a service sees the value. The level, channel and ads
 * rows redraw their text from the service afterwards, because the form keeps no copy of that
 * state.
 */
#include "platform/devpanel/vyq_dev_form.h"

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/input_field.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/devpanel/dev_panel_input.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"

namespace {
constexpr const char* kRows = "ContentBase/ImagBigBg/ImageSmallBg/Layout/";

// Does nothing when the object is gone or has no localization component, so a layout that lacks a
// text does not stop the form from working.
void SetText(const eng::Ref<eng::GameObject>& go, const std::string& key, std::vector<fw::FormatArg> args = {}) {
  if (eng::GameObject* text = go.get())
    if (auto* loc = text->GetComponent<VYQUILocalization>()) loc->SetKey(key, args);
}
}  // namespace

void VYQDevForm::RegisterTypes() {
  // Lets start-up code call this repeatedly while the component is registered a single time.
  static bool done = false;
  if (done) return;
  done = true;
  eng::TypeRegistry::Get().RegisterComponent<VYQDevForm>("VYQDevForm");
}

bool VYQDevForm::CanOpen() {
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  // The two null checks come first, so the form simply cannot open while either component is
  // absent. GetBool is given false as its fallback, which keeps the panel closed unless the
  // setting was turned on.
  return platform && settings && platform->IsDebug() && settings->GetBool(kGmKey, false);
}

void VYQDevForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  const std::string rows = kRows;
  // A missing field is logged and gives an empty reference. InputText later reads that as empty
  // text, so the row's button does nothing instead of failing.
  auto input = [root](const std::string& path) {
    eng::GameObject* go = root->Find(path);
    eng::InputField* field = go ? go->GetComponent<eng::InputField>() : nullptr;
    if (!field) VYQDebug::LogW0("VYQDevForm: no input field at {0}", path);
    return eng::Ref<eng::InputField>(field);
  };
  levelInput_ = input(rows + "Item1/InputFieldLevel");
  propInput_ = input(rows + "Item2/InputFieldProp");
  urlInput_ = input(rows + "Item5/InputFieldUrl");
  levelText_ = eng::Ref<eng::GameObject>(root->Find(rows + "Item1/Text"));
  channelText_ = eng::Ref<eng::GameObject>(root->Find(rows + "Item3/Text"));
  adsText_ = eng::Ref<eng::GameObject>(root->Find(rows + "Item6/Text"));
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener(rows + "Item1/ButtonLevel", [this] { OnLevelClick(); });
  AddButtonListener(rows + "Item2/Buttons/ButtonGold", [this] { OnGoldClick(); });
  AddButtonListener(rows + "Item2/Buttons/ButtonStar", [this] { OnStarClick(); });
  AddButtonListener(rows + "Item2/Buttons/ButtonProp", [this] { OnPropClick(); });
  AddButtonListener(rows + "Item3/ButtonChannel", [this] { OnChannelClick(); });
  AddButtonListener(rows + "Item5/ButtonUrl", [this] { OnUrlClick(); });
  AddButtonListener(rows + "Item6/ButtonAds", [this] { OnAdsClick(); });
}

void VYQDevForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  RefreshChannelText();
  RefreshLevelText();
  RefreshAdsText();
}

std::string VYQDevForm::InputText(const eng::Ref<eng::InputField>& field) const {
  const eng::InputField* f = field.get();
  return f ? f->text() : std::string();
}

// The log line keeps the text as typed, while the tester sees only the message behind the key.
// Callers return straight after this, before any service is touched.
void VYQDevForm::Refuse(const std::string& what, const std::string& text, const std::string& errorKey) {
  VYQDebug::LogW0("VYQDevForm: refused the {0} '{1}'", what, text);
  VYQMsgDialog::ShowLocalizedTip(errorKey);
}

void VYQDevForm::OnLevelClick() {
  const std::string text = InputText(levelInput_);
  // Only a truly empty field is ignored quietly. A field holding just spaces goes on to the
  // reader, which trims it to nothing and refuses it with a tip.
  if (text.empty()) return;
  const auto target = DevPanelInput::LevelTarget(text);
  if (!target) return Refuse("level", text, target.errorKey);
  JumpToLevel(*target.value);
  RefreshLevelText();
}

void VYQDevForm::JumpToLevel(int target) {
  VYQLevelService* levels = VYQLevelService::Instance();
  VYQImageService* images = VYQImageService::Instance();
  // Progress only moves forward: a target equal to or below the current level leaves everything as
  // it is.
  if (levels->PlayData().CurLevel >= target) return;
  // The record is taken by value, so setting three stars changes this copy and not the service's
  // own play data. The image service is told before the level service.
  auto pass = [&](VYQLevelData record) {
    record.StarNum = 3;
    images->OnLevelPassed(record);
    levels->OnLevelPassed(record, 3);
  };
  // A level already chosen is finished first, because the loop below begins each round by choosing
  // a new one.
  if (levels->HasCurrentLevel()) pass(levels->PlayData().CurLevelData);
  // Counted after the pass above, which may already have moved the level. With the current level
  // at 5 and a target of 8 the loop runs at most 3 rounds, so it ends even if CurLevel fails to
  // advance.
  const int steps = target - levels->PlayData().CurLevel;
  for (int i = 0; i < steps && levels->PlayData().CurLevel < target; ++i) {
    levels->EnsureSelectList();
    // The check must precede front(), which is undefined on an empty list. Levels passed in
    // earlier rounds stay passed when the jump stops here.
    if (levels->SelectList().List.empty()) {
      VYQDebug::LogW0("VYQDevForm: no level choice at level {0}; the jump stops there", levels->PlayData().CurLevel);
      return;
    }
    // A copy, so the choice stays valid whatever the commit below does to the list.
    const VYQLevelData first = levels->SelectList().List.front();
    images->OnLevelPassed(first);
    levels->CommitLevelSelection(first);
    // Read after the commit, so that it is the level just selected and not the one before it.
    VYQLevelData record = levels->PlayData().CurLevelData;
    record.StarNum = 3;
    levels->OnLevelPassed(record, 3);
  }
}

// The gold, star and prop buttons share one field but read it differently: 500 suits gold and
// stars and is refused for a prop, while 12#5 suits only the prop button.
void VYQDevForm::AddCount(int propId) {
  const std::string text = InputText(propInput_);
  if (text.empty()) return;
  const auto count = DevPanelInput::Count(text);
  if (!count) return Refuse("count", text, count.errorKey);
  VYQPropsService::Instance()->AddProp(propId, *count.value, true);
}

void VYQDevForm::OnPropClick() {
  const std::string text = InputText(propInput_);
  if (text.empty()) return;
  const auto prop = DevPanelInput::Prop(text);
  if (!prop) return Refuse("prop", text, prop.errorKey);
  VYQPropsService::Instance()->AddProp(prop.value->id, prop.value->count, true);
}

void VYQDevForm::OnChannelClick() {
  VYQPlayerService* player = VYQPlayerService::Instance();
  // Makes the switch one-way: once the player is on the SIN channel, further clicks change
  // nothing.
  if (player->IsSinChannel()) return;
  player->SetSinChannel(1);
  RefreshChannelText();
}

void VYQDevForm::OnUrlClick() {
  const std::string text = InputText(urlInput_);
  if (text.empty()) return;
  const auto url = DevPanelInput::ContentUrl(text);
  if (!url) return Refuse("content address", text, url.errorKey);
  VYQPlayerService::Instance()->SetResourceUrl(*url.value);
  VYQDebug::Log("VYQDevForm: content address " + *url.value + " until the game ends");
}

void VYQDevForm::OnAdsClick() {
  VYQAdService* ads = VYQAdService::Instance();
  ads->IsAdsFree = !ads->IsAdsFree;
  RefreshAdsText();
}

void VYQDevForm::RefreshLevelText() {
  SetText(levelText_, "DevLevel", {fw::FormatArg(VYQLevelService::Instance()->PlayData().CurLevel)});
  // Sent on every refresh, so opening the panel notifies the home channel too, as does a jump that
  // changed nothing.
  VYQNotification::PushNow(this, kHomeChannel, kRefreshLevelEvent);
}

void VYQDevForm::RefreshChannelText() {
  SetText(channelText_, "DevChannel", {fw::FormatArg(std::string(VYQPlayerService::Instance()->IsSinChannel() ? "SIN" : "GP"))});
}

void VYQDevForm::RefreshAdsText() { SetText(adsText_, VYQAdService::Instance()->IsAdsFree ? "DevAdsFree" : "DevAdsNormal"); }
