/*
 * Gives the level forms their common ground: component types registered under the names prefabs
 * use, the UI groups the forms open in, and text lookup with a fallback. Type registration runs
 * once per process, while the groups are checked on every call and only the absent ones are added.
 */
#include "play/forms/play_forms.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/reflect.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "home/video/vyq_video_slide_node.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/forms/vyq_hud_widgets.h"
#include "play/forms/vyq_lose_forms.h"
#include "play/forms/vyq_pause_form.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/level_launcher.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_reward_item.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/widgets/register_ui_widgets.h"

namespace PlayForms {

void RegisterTypes() {
  static bool done = false;
  if (done) return;
  // Set before the registrations below, so a call that comes back here from one of them returns at
  // once instead of registering everything twice.
  done = true;
  LevelLauncher::RegisterTypes();
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQGameLoadForm>("VYQGameLoadForm");
  reg.RegisterComponent<VYQPauseForm>("VYQPauseForm");
  reg.RegisterComponent<VYQGamePropForm>("VYQGamePropForm");
  reg.RegisterComponent<VYQGamePropPopForm>("VYQGamePropPopForm");
  reg.RegisterComponent<VYQGameGuideForm>("VYQGameGuideForm");
  reg.RegisterComponent<VYQGameTipsForm>("VYQGameTipsForm");
  reg.RegisterComponent<VYQNodeEffect>("VYQNodeEffect");
  reg.RegisterComponent<VYQNodeCombo>("VYQNodeCombo");
  reg.RegisterComponent<VYQNodeLines>("VYQNodeLines");
  reg.RegisterComponent<VYQScoreItem>("VYQScoreItem");
  reg.RegisterComponent<VYQScoreNode>("VYQScoreNode");
  reg.RegisterComponent<VYQNodeTime>("VYQNodeTime");
  reg.RegisterComponent<VYQNodeLifeHarts>("VYQNodeLifeHarts");
  reg.RegisterComponent<VYQGameIceNode>("VYQGameIceNode");
  reg.RegisterComponent<VYQPropTip>("VYQPropTip");
  reg.RegisterComponent<VYQPropItem>("VYQPropItem");
  reg.RegisterComponent<VYQPropNumItem>("VYQPropNumItem");
  reg.RegisterComponent<VYQPropUseItem>("VYQPropUseItem");
  reg.RegisterComponent<VYQGameTimeForm>("VYQGameTimeForm");
  reg.RegisterComponent<VYQGameDeadForm>("VYQGameDeadForm");
  reg.RegisterComponent<VYQReviveForm>("VYQReviveForm");
  reg.RegisterComponent<VYQResurrectionForm>("VYQResurrectionForm");
  reg.RegisterComponent<VYQWinForm>("VYQWinForm");
  reg.RegisterComponent<VYQWinStarForm>("VYQWinStarForm");
  reg.RegisterComponent<VYQWinPropItem>("VYQWinPropItem");
  reg.RegisterComponent<VYQWinDownForm>("VYQWinDownForm");
  reg.RegisterComponent<VYQWinVideoForm>("VYQWinVideoForm");
  reg.RegisterComponent<VYQGuideForm>("VYQGuideForm");
  reg.RegisterComponent<VYQGuideTouchImage>("VYQGuideTouchImage");
  reg.RegisterComponent<VYQRewardItem>("VYQRewardItem");
  reg.RegisterComponent<VYQVideoSlideNode>("VYQVideoSlideNode");
}

// UI() may be null at this point; the overload then does nothing, and the call can be repeated
// once the module is there.
void EnsureUIGroups() { EnsureUIGroups(VYQGameEntryBase::UI()); }

void EnsureUIGroups(fw::UIComponent* ui) {
  if (!ui) return;
  const std::pair<const char*, int> groups[] = {{"Default", 1}, {"Third", 2}, {"Dialog", 3}, {"Tips", 4}};
  // A group that already exists keeps the depth it was made with; the depth listed here counts
  // only for a group added now. Called twice, the second pass adds nothing.
  for (const auto& [name, depth] : groups)
    if (!ui->HasUIGroup(name)) ui->AddUIGroup(name, depth);
}

// Without a localization component, or without an entry for the key, the key itself is shown:
// Text("PropDesc111") then gives "PropDesc111", so a gap in the dictionary is visible on screen
// and not an empty label.
std::string Text(const std::string& key) {
  fw::LocalizationComponent* loc = VYQGameEntryBase::Localization();
  return loc && loc->HasRawString(key) ? loc->GetString(key) : key;
}

}  // namespace PlayForms
