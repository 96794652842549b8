// Fixture of the guide tests: level play's fixture with the guide service fresh, a level record,
// the tutorial and the prop first-use popups behind the player and the guide rows loaded, with
// helpers that play a map through the level load form and tap the screen through the frame loop.
#pragma once

#include <memory>
#include <string>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/level/vyq_level_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/play_fixture.h"
#include "ui/forms/ui_extension.h"

namespace playtest {

class Guide : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    VYQGuideService::Instance()->ResetForTests();
    if (!VYQLevelService::Instance()->HasPlayData()) VYQLevelService::Instance()->CreatePlayData();
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    // The guides, and what the booster buttons read: their unlock levels and the player's counts.
    LoadTables({"GuideInfo", "UnlockInfo", "PropInfo"});
    VYQPropsService::Instance()->ResetForTests();
    VYQPropsService::Instance()->LoadData();
  }
  void TearDown() override {
    VYQGuideService::Instance()->ResetForTests();
    PlayFixture::TearDown();
  }
  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  VYQGuideForm* GuideForm() { return dynamic_cast<VYQGuideForm*>(UIExtension::GetUIForm(UI(), VYQGuideForm::FormId)); }
  bool PlayMap(int map) {
    VYQGameLoadData data;
    data.LevelData = VYQGameLoadForm::LevelDataForMap(map);
    if (!VYQGameLoadForm::OpenGameLoad(data)) return false;
    // A new board: the one of a level played before may still be ready. Told apart by id, since
    // the new board may take the old one's memory.
    const int before = VYQMapEntity::Current() ? VYQMapEntity::Current()->GetInstanceID() : 0;
    return FramesUntil([before] {
      return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current() &&
             VYQMapEntity::Current()->GetInstanceID() != before;
    }, 200);
  }
  /// Screen point (bottom-left origin) of the centre of a rect.
  static eng::Vector2 ScreenCentre(eng::RectTransform* rect) {
    eng::Canvas* canvas = rect->gameObject()->GetComponentInParent<eng::Canvas>();
    eng::Camera* cam = canvas ? canvas->worldCamera() : nullptr;
    const eng::Rect r = eng::RectTransformUtility::ScreenRect(rect, cam);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  /// A tap of finger 0 at a screen point, played by the frame loop.
  void Tap(eng::Vector2 p) {
    const int f = eng::Time::frameCount() + 1;
    const int x = int(p.x), y = int(eng::Screen::height() - p.y);
    std::string text = std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(f + 2) +
                       " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    ASSERT_TRUE(script->LoadText(text, eng::Screen::height(), &error)) << error;
    engine->SetInputScript(std::move(script));
    Frames(5);
  }
};

}  // namespace playtest
