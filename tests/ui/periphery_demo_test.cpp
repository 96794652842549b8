// The periphery demo prefabs draw headless through the real frame loop: each widget prefab loads
// without unknown types or broken references, runs for a second and puts its content on the frame
// (screenshots are kept in the test's temporary folder for looking at).
#include <cstdlib>
#include <string>

#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "periphery_fixture.h"
#include "ui/lists/vyq_base_ui_item_pool.h"
#include "ui/lists/vyq_card_view.h"
#include "ui/lists/vyq_page_view.h"
#include "ui/text/vyq_text_warp.h"

namespace {

class PeripheryDemoTest : public periphery::UiFixture {
 protected:
  /// Pixels of the frame inside a screen rectangle (top-left origin) that differ from the
  /// demo background (#23324A).
  int Ink(int x0, int y0, int x1, int y1) {
    eng::Bitmap frame;
    EXPECT_TRUE(engine->graphics()->ReadFrame(frame));
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        eng::Color32 c = frame.At(x, y);
        if (std::abs(c.r - 0x23) + std::abs(c.g - 0x32) + std::abs(c.b - 0x4A) > 40) ++n;
      }
    return n;
  }
  void Shot(const std::string& name) {
    const char* tmp = std::getenv("SORVANE_TEST_TMP");
    engine->graphics()->SaveScreenshot(std::string(tmp ? tmp : "/tmp") + "/periphery-" + name + ".png");
  }
};

class PanelItem : public VYQBaseUIItem<PanelItem> {};

}  // namespace

TEST_F(PeripheryDemoTest, EveryWidgetPrefabDraws) {
  ASSERT_NE(engine->graphics(), nullptr);
  struct Case {
    const char* prefab;
    int x0, y0, x1, y1;  // a region the widget fills (top-left pixels)
    int minInk;
  };
  const Case cases[] = {
      {"PageViews", 140, 300, 940, 780, 60000},  {"CardView", 300, 500, 780, 1100, 60000},
      {"GridAndPool", 100, 200, 980, 900, 60000}, {"TextEffects", 100, 250, 980, 1200, 8000},
      {"Orientation", 300, 1200, 780, 1400, 10000}, {"FlowLight", 240, 700, 840, 840, 40000},
      {"AsyncImage", 240, 600, 840, 1200, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    periphery::LogCapture log;
    Load(c.prefab, 2);
    ASSERT_NE(root, nullptr);
    if (std::string(c.prefab) == "PageViews") {
      auto* view = Get<VYQPageView>("Carousel");
      view->onItemRender = [](int page, eng::Transform* child) {
        child->Find("Label")->GetComponent<eng::Text>()->set_text(std::to_string(page + 1));
      };
    } else if (std::string(c.prefab) == "CardView") {
      auto* cards = Get<VYQCardView>("Cards");
      cards->Clear();
      for (int i = 1; i <= 5; ++i) cards->Spawn(std::to_string(i))->Find("Label")->GetComponent<eng::Text>()->set_text(std::to_string(i));
      cards->current = 2;
      cards->Refresh(true);
    } else if (std::string(c.prefab) == "GridAndPool") {
      auto pool = PanelItem::CreatePool(dynamic_cast<eng::RectTransform*>(Find("PoolRoot/Item")->transform()));
      for (int i = 0; i < 4; ++i)
        pool.Get()->Root()->Find("Label")->GetComponent<eng::Text>()->set_text(std::to_string(i + 1));
    } else if (std::string(c.prefab) == "TextEffects") {
      Get<VYQStyledWarpText>("Arch")->PlayTypewriter();
    } else if (std::string(c.prefab) == "AsyncImage") {
      Get<eng::Image>("Frame/Picture")->set_sprite(eng::Assets::Load<eng::Sprite>("Assets/Resources/placeholder.svg"));
    }
    Frames(60);
    EXPECT_GT(Ink(c.x0, c.y0, c.x1, c.y1), c.minInk);
    Shot(c.prefab);
    for (const std::string& line : log.lines) ADD_FAILURE() << line;
    eng::DestroyImmediate(root);
    root = nullptr;
    Frames(1);
  }
}
