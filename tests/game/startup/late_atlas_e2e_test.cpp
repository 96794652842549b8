// A form whose pictures name their atlas by tag, opened on the game's normal start: the entry's
// late atlas handler is running, the engine asks it for the atlas, the image loader loads it as a
// module atlas, and every picture of the form is drawn from it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/sprite_atlas_manager.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "progression/vip/vyq_vip_level_form.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_main.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/start_chain_fixture.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/ui_utils.h"

namespace {

struct LateAtlasStart : gametest::StartChainTest {
  void SetUp() override { StartEngine(/*handOverToPreload=*/false); }
  void TearDown() override { StopEngine(); }
  static bool InMainProcedure() {
    auto* procedures = VYQGameEntryBase::Procedure();
    return procedures && dynamic_cast<ProcedureMain*>(procedures->currentProcedure()) != nullptr;
  }
};

void CollectLateImages(eng::Transform* t, const std::string& tag, std::vector<eng::Image*>& out) {
  if (auto* image = t->gameObject()->GetComponent<eng::Image>())
    if (image->sprite() && image->sprite()->lateAtlasTag == tag) out.push_back(image);
  for (int i = 0; i < t->childCount(); ++i) CollectLateImages(t->GetChild(i), tag, out);
}

}  // namespace

TEST_F(LateAtlasStart, AFormsLateAtlasIsAskedForOnceAndDrawsEveryPicture) {
  playtest::LogCapture log;
  setenv("SORVANE_COMMON_URL", "", 1);
  BuildStartScene({"http://127.0.0.1:9/", false});
  engine->RunFrames(1);
  ASSERT_TRUE(FramesUntil([] { return InMainProcedure(); }, 3000));
  EXPECT_TRUE(UIUtils::IsAtlasHandlerRegistered()) << "the entry does not answer late atlas requests";

  fw::UIComponent* ui = VYQGameEntryBase::UI();
  UIExtension::OpenUIForm(ui, VYQVipLevelForm::FormId);
  ASSERT_TRUE(FramesUntil([&] { return UIExtension::GetUIForm(ui, VYQVipLevelForm::FormId) != nullptr; }, 300));
  std::vector<eng::Image*> images;
  CollectLateImages(UIExtension::GetUIForm(ui, VYQVipLevelForm::FormId)->gameObject()->transform(), "VipLevel", images);
  ASSERT_GE(images.size(), 3u) << "the form's pictures no longer name their atlas by tag";
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (eng::Image* image : images)
          if (image->sprite()->waitingForAtlas()) return false;
        return true;
      },
      300));
  for (eng::Image* image : images) EXPECT_GT(image->sprite()->rect.width, 0.0f) << image->sprite()->name();
  EXPECT_EQ(eng::SpriteAtlasManager::RequestCount("VipLevel"), 1);
  EXPECT_FALSE(log.Contains("Can not load Atlas 'VipLevel'"));
  EXPECT_FALSE(log.Contains("late atlas"));
}
