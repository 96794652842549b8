// Flow light on the demo prefab: the rates of a sprite packed in an atlas, the auto-played sweep
// that holds the flow material for its time and gives the default back, clamped ratios, a zero
// sweep, a sweep stopped by disabling, and the material holder.
#include <string>

#include "periphery_fixture.h"
#include "ui/images/vyq_set_flow_tex_material.h"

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
