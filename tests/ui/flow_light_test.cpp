// Flow light on the demo prefab: the rates of a sprite packed in an atlas, the auto-played sweep
// that holds the flow material for its time and gives the default back, clamped ratios, a zero
// sweep, a sweep stopped by disabling, the material holder, and the light band on the frame.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/material_looks.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "periphery_fixture.h"
#include "ui/images/vyq_set_flow_tex_material.h"
#include "ui/widgets/vyq_small_effects.h"

namespace {
class FlowLightTest : public periphery::UiFixture {};
}  // namespace

TEST_F(FlowLightTest, SweepHoldsTheFlowMaterialForItsTime) {
  Load("FlowLight", 1);
  auto* flow = Get<VYQSetFlowTexMaterial>("Badge");
  auto* image = Get<eng::Image>("Badge");
  ASSERT_NE(flow->flowMaterial(), nullptr);
  EXPECT_EQ(flow->flowMaterial()->shader(), eng::ShaderKind::FlowLight);

  // The sprite is a part of the shared atlas texture: the rates describe that part.
  const auto& sprite = image->sprite();
  ASSERT_NE(sprite, nullptr);
  const float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
  EXPECT_LT(flow->widthRate, 1.0f);
  EXPECT_FLOAT_EQ(flow->widthRate, sprite->rect.width / tw);
  EXPECT_FLOAT_EQ(flow->heightRate, sprite->rect.height / th);
  EXPECT_FLOAT_EQ(flow->xOffset, sprite->rect.x / tw);
  EXPECT_FLOAT_EQ(flow->yOffset, sprite->rect.y / th);
  EXPECT_FLOAT_EQ(flow->flowMaterial()->GetFloat("_WidthRate"), flow->widthRate);

  // Auto-played for 1.5 s: the image draws with the flow material, its move time rising.
  EXPECT_EQ(image->material(), flow->flowMaterial());
  Frames(30);
  EXPECT_EQ(image->material(), flow->flowMaterial());
  EXPECT_NEAR(flow->flowMaterial()->GetFloat("_MoveTime"), flow->moveTime, 1e-6f);
  EXPECT_GT(flow->moveTime, 0.4f);
  Frames(70);
  EXPECT_EQ(image->material(), nullptr) << "the default material is back after the sweep";
  EXPECT_GE(flow->moveTime, 1.5f);

  flow->lengthRatio = 0.8f;
  flow->skewRatio = -1;
  flow->ApplyParameters();
  EXPECT_FLOAT_EQ(flow->lengthRatio, 0.5f);
  EXPECT_FLOAT_EQ(flow->flowMaterial()->GetFloat("_Lengthlitandlar"), 0.5f);
  EXPECT_FLOAT_EQ(flow->flowMaterial()->GetFloat("_SkewRadio"), 0.0f);

  flow->SetMoveTime(0);
  EXPECT_EQ(image->material(), nullptr) << "a zero sweep resets at once";
  EXPECT_FALSE(flow->sweeping());

  // Disabled mid-sweep: the routine stops and the flow material stays.
  flow->SetMoveTime(2);
  Frames(5);
  flow->set_enabled(false);
  const float t = flow->moveTime;
  Frames(10);
  EXPECT_FLOAT_EQ(flow->moveTime, t);
  EXPECT_EQ(image->material(), flow->flowMaterial());
  flow->set_enabled(true);  // enabling auto-plays again
  EXPECT_TRUE(flow->sweeping());
  EXPECT_FLOAT_EQ(flow->playTime, 1.5f);

  auto* holder = Get<VYQShaderHelper>("Holder");
  ASSERT_NE(holder->material, nullptr);
  EXPECT_EQ(holder->material->shader(), eng::ShaderKind::FlowLight);
}

// The badge is 640 x 160 at (220..860, 680..840) on the 1080 x 1920 frame (top-left pixels).
TEST_F(FlowLightTest, BandMovesAcrossThePictureWithinItsShape) {
  Load("FlowLight", 1);
  ASSERT_NE(engine->graphics(), nullptr);
  auto* flow = Get<VYQSetFlowTexMaterial>("Badge");
  constexpr int kLeft = 220, kWidth = 640, kTop = 680, kHeight = 160, kRow = 706;
  auto frame = [&] {
    eng::Bitmap b;
    EXPECT_TRUE(engine->graphics()->ReadFrame(b));
    return b;
  };
  auto sum = [](eng::Color32 c) { return int(c.r) + c.g + c.b; };
  // Frames mid-sweep with where the band's model puts the broad band on the row, then the
  // picture without light once the sweep is over.
  struct Shot {
    eng::Bitmap img;
    float bandX;
  };
  std::vector<Shot> shots;
  for (int step : {12, 18, 18}) {
    Frames(step);
    const float rowY = 1.0f - float(kRow - kTop) / kHeight;  // 0 at the bottom edge
    eng::FlowLightBand band(*flow->flowMaterial());
    shots.push_back({frame(), kLeft + kWidth * (band.centre() + flow->skewRatio * (rowY - 0.5f))});
  }
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  engine->graphics()->SaveScreenshot(std::string(tmp ? tmp : "/tmp") + "/flow-light-mid-sweep.png");
  Frames(60);
  ASSERT_FALSE(flow->sweeping());
  const eng::Bitmap plain = frame();

  float lastCentroid = -1;
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("shot " + std::to_string(i));
    const eng::Bitmap& img = shots[i].img;
    auto gainAt = [&](int x) { return sum(img.At(x, kRow)) - sum(plain.At(x, kRow)); };
    int lit = 0, peak = 0;
    float xs = 0;
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
      const int gain = gainAt(x);
      EXPECT_GE(gain, -6) << "light only adds, at x " << x;
      if (gain > 24) ++lit, xs += float(x);
      peak = std::max(peak, gain);
    }
    EXPECT_GT(peak, 120) << "a bright band";
    EXPECT_GT(lit, 20);
    EXPECT_LT(lit, kWidth / 2) << "a band, not the whole picture lit";
    // The broad band's centre is lit, and the picture ahead of its reach is not.
    const int at = int(shots[i].bandX + 0.5f), ahead = at + kWidth / 4;
    if (at > kLeft + 10) {
      EXPECT_GT(gainAt(at), 100) << "where the band should be";
    }
    if (ahead < kLeft + kWidth) {
      EXPECT_LT(gainAt(ahead), 10) << "ahead of the band";
    }
    const float centroid = xs / float(std::max(lit, 1));
    EXPECT_GT(centroid, lastCentroid + 40) << "the band moves on";
    lastCentroid = centroid;
    // Nothing outside the picture changes: left and right of it, and the rounded corner's
    // transparent pixels beside it.
    for (int x : {kLeft - 30, kLeft + kWidth + 30}) EXPECT_EQ(img.At(x, kRow), plain.At(x, kRow)) << x;
    for (int y = kTop; y < kTop + 4; ++y)
      for (int x = kLeft; x < kLeft + 4; ++x) EXPECT_EQ(img.At(x, y), plain.At(x, y)) << x << "," << y;
  }
}

// The ad button's shine (a flow-light material with the shine's settings): it crosses the picture
// in its duration, once every interval, and waits unlit in between.
TEST_F(FlowLightTest, ShineCrossesOnceEveryInterval) {
  ASSERT_NE(engine->graphics(), nullptr);
  auto* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>();
  auto* go = eng::GameObject::Create("Button", canvas->transform());
  go->AddComponent<eng::RectTransform>()->set_sizeDelta({600, 200});  // x 240..840, y 860..1060
  go->AddComponent<eng::Image>()->set_color(eng::Color(0.3f, 0.3f, 0.3f, 1));
  go->SetActive(false);
  auto* fx = go->AddComponent<VYQFlashEffect>();
  fx->_material = eng::Assets::Load<eng::Material>("Assets/GameMain/VYQResources/UI/Widgets/Materials/Flash.mat");
  ASSERT_NE(fx->_material, nullptr);
  go->SetActive(true);
  // Lit columns along the middle row, and their mean x.
  auto lit = [&](float& meanX) {
    Frames(1);
    eng::Bitmap b;
    EXPECT_TRUE(engine->graphics()->ReadFrame(b));
    int n = 0;
    meanX = 0;
    for (int x = 240; x < 840; ++x)
      if (b.At(x, 960).r > 0.3f * 255 + 30) ++n, meanX += float(x);
    meanX /= float(std::max(n, 1));
    return n;
  };
  float x1 = 0, x2 = 0, idle = 0;
  const float period = 3, duration = 1.5f;  // Flash.mat
  auto runTo = [&](float t) {
    while (eng::Time::time() + 0.016f < t) Frames(1);
  };
  runTo(period + duration * 0.35f);
  const int n1 = lit(x1);
  runTo(period + duration * 0.65f);
  const int n2 = lit(x2);
  const char* tmp = std::getenv("SORVANE_TEST_TMP");
  engine->graphics()->SaveScreenshot(std::string(tmp ? tmp : "/tmp") + "/shine-mid-cross.png");
  EXPECT_GT(n1, 40);
  EXPECT_LT(n1, 400) << "a band, not the whole picture";
  EXPECT_GT(n2, 40);
  EXPECT_GT(x2, x1 + 100) << "the shine moves across";
  runTo(period + duration + 0.5f);
  EXPECT_EQ(lit(idle), 0) << "unlit while it waits for the next interval";
}
