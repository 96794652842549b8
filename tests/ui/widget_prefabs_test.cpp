// Every widget prefab and asset of the UI layer loads with all its types and fields known, and
// builds its widget with the child parts the widget looks up.
#include "tests/ui/widget_fixture.h"

#include <filesystem>

#include "engine/assets/asset.h"
#include "engine/assets/data_asset.h"
#include "engine/core/paths.h"
#include "engine/prefab/prefab.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/lists/vyq_camera_controller.h"
#include "ui/widgets/vyq_buttons.h"
#include "ui/widgets/vyq_small_effects.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

// Checks the shipped UI assets through the real loader instead of widgets built in code. One test
// walks the widget folder, so a new prefab is covered without being listed, and puts each through
// load, instantiate, one frame and destroy. The other looks closely at the ad button's parts and
// material and at the values of one animation asset.
class WidgetPrefabsTest : public WidgetTest {};

TEST_F(WidgetPrefabsTest, EveryWidgetPrefabLoadsCleanly) {
  Frames(1);  // the framework's own first-frame notes
  const std::string dir = Paths::AssetsRoot() + "/GameMain/VYQResources/UI/Widgets";
  int count = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() != ".prefab") continue;
    const std::string rel = e.path().lexically_relative(Paths::AssetsRoot()).string();
    // A new recorder for each prefab, made before the load, so a warning from loading,
    // instantiating or the first frame is reported against the right file.
    widget_test::LogRecorder log;
    auto prefab = Assets::Load<Prefab>("Assets/" + rel);
    ASSERT_NE(prefab, nullptr) << rel;
    GameObject* go = Instantiate(prefab, canvasGo->transform());
    ASSERT_NE(go, nullptr) << rel;
    Frames(1);
    for (auto& [text, type] : log.lines)
      EXPECT_TRUE(type != LogType::Warning && type != LogType::Error) << rel << ": " << text;
    Destroy(go);
    Frames(1);
    ++count;
  }
  // Guards against the loop passing because it found few or no prefabs.
  EXPECT_GE(count, 15);
}

TEST_F(WidgetPrefabsTest, TheButtonsFindTheirPartsAndTheAdButtonShines) {
  GameObject* ad = Instantiate(Assets::Load<Prefab>("Assets/GameMain/VYQResources/UI/Widgets/ButtonAd.prefab"),
                               canvasGo->transform());
  auto* b = ad->GetComponent<VYQButtonAd>();
  b->Refresh();
  EXPECT_NE(b->AdIcon(), nullptr);
  EXPECT_NE(b->CountText(), nullptr);
  auto mat = ad->GetComponent<Image>()->material();
  ASSERT_NE(mat, nullptr) << "the shine material is the image's own copy";
  EXPECT_FLOAT_EQ(mat->GetFloat("_Angle"), 75);
  auto config = Assets::Load<DataAsset>("Assets/GameMain/VYQResources/UI/Widgets/OpenAnimation.asset");
  // The cast yields a plain pointer into the asset, so config has to stay in scope while tween is
  // used.
  auto* tween = dynamic_cast<VYQSimpleTweenAnimation*>(config.get());
  ASSERT_NE(tween, nullptr);
  EXPECT_FLOAT_EQ(tween->time, 0.5f);
}

}  // namespace
