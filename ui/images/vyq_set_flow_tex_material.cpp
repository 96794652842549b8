/*
 * Plays a timed light sweep by lending the image a private material. Awake builds that material
 * and measures the sprite's share of its texture, SetMoveTime starts the SlowLight coroutine, and
 * the coroutine pushes the public fields through ApplyParameters each frame, so field changes made
 * during a sweep show on the next one. Without an image Awake returns early, and no material is
 * made.
 */
#include "ui/images/vyq_set_flow_tex_material.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/runtime/time.h"

void VYQSetFlowTexMaterial::Awake() {
  graphic_ = eng::Ref<eng::MaskableGraphic>(GetComponent<eng::MaskableGraphic>());
  image_ = eng::Ref<eng::Image>(dynamic_cast<eng::Image*>(graphic_.get()));
  if (!image_) return;
  eng::ShaderKind kind = eng::ShaderKind::FlowLight;
  if (!eng::ShaderKindFromName(flowShader, kind))
    eng::Log::Warning("VYQSetFlowTexMaterial: unknown shader '" + flowShader + "' on " + gameObject()->name());
  flowMaterial_ = eng::Material::Create(kind, "FlowLight " + gameObject()->name());
  // The sprite's part of its texture, so the light stays inside a sprite packed in an atlas.
  if (const std::shared_ptr<eng::Sprite>& sprite = image_->sprite(); sprite && sprite->texture) {
    const float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    if (tw > 0 && th > 0) {
      // A sprite 256 wide at x 512 in a texture 1024 wide gives widthRate 0.25 and xOffset 0.5.
      widthRate = sprite->rect.width / tw;
      heightRate = sprite->rect.height / th;
      xOffset = sprite->rect.x / tw;
      yOffset = sprite->rect.y / th;
    }
  }
  image_->set_material(nullptr);
}

void VYQSetFlowTexMaterial::Start() {
  ApplyParameters();
  if (autoPlayTime > 0) SetMoveTime(autoPlayTime);
}

void VYQSetFlowTexMaterial::OnEnable() {
  // Start makes the same call; SetMoveTime stops a running sweep first, so the two never leave two
  // coroutines driving one material.
  if (autoPlayTime > 0) SetMoveTime(autoPlayTime);
}

void VYQSetFlowTexMaterial::OnDisable() {
  // The image keeps whatever material it has now.
  if (sweep_.IsRunning()) StopCoroutine(sweep_);
}

void VYQSetFlowTexMaterial::ApplyParameters() {
  // Clamping comes before the material check, so the fields end up in range even when there is
  // nothing to write to.
  lengthRatio = std::clamp(lengthRatio, 0.0f, 0.5f);
  skewRatio = std::clamp(skewRatio, 0.0f, 1.0f);
  if (!flowMaterial_) return;
  eng::Material& m = *flowMaterial_;
  m.SetColor("_FlowlightColor", flowColor);
  m.SetFloat("_Power", power);
  m.SetFloat("_MoveSpeed", moveSpeed);
  m.SetFloat("_LargeWidth", largeWidth);
  m.SetFloat("_LittleWidth", littleWidth);
  m.SetFloat("_SkewRadio", skewRatio);
  m.SetFloat("_Lengthlitandlar", lengthRatio);
  m.SetFloat("_MoveTime", moveTime);
  m.SetFloat("_WidthRate", widthRate);
  m.SetFloat("_HeightRate", heightRate);
  m.SetFloat("_XOffset", xOffset);
  m.SetFloat("_YOffset", yOffset);
}

void VYQSetFlowTexMaterial::SetMoveTime(float seconds) {
  if (sweep_.IsRunning()) StopCoroutine(sweep_);
  playTime = seconds;
  if (!isActiveAndEnabled()) return;
  sweep_ = StartCoroutine(SlowLight());
}

eng::Routine VYQSetFlowTexMaterial::SlowLight() {
  if (image_) image_->set_material(flowMaterial_);
  moveTime = 0;
  // Time is added before the write, so the last value written reaches or passes playTime: with 1
  // second and frames of 0.4 the shader gets 0.4, 0.8 and 1.2. A duration of 0 skips the loop.
  while (moveTime < playTime) {
    moveTime += eng::Time::deltaTime();
    ApplyParameters();
    co_await eng::NextFrame{};
  }
  if (image_) image_->set_material(nullptr);
}
