// VYQVideoBlurController: a blurred copy of a playing video on the same object's raw image (a
// soft backdrop behind a sharp picture). The player draws into the source texture and, on its own
// worker, blurs each new picture into the blurred texture, which the display shows; the blur
// settings follow the fields every frame, and a blur material on the display gets them too.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/video/video_player.h"

class VYQVideoBlurController : public eng::Component {
  ENG_COMPONENT(VYQVideoBlurController)
 public:
  static constexpr int kSourceWidth = 1920, kSourceHeight = 1080;

  /// The one on the same object when not set.
  eng::Ref<eng::VideoPlayer> Player;
  eng::Ref<eng::RawImage> Screen;
  /// Made at start when not set: 1920 x 1080, "VideoRenderTexture".
  std::shared_ptr<eng::RenderTexture> SourceTexture;
  /// Made at start with the source's size, "BlurredVideoTexture"; released when destroyed.
  std::shared_ptr<eng::RenderTexture> BlurredTexture;
  std::shared_ptr<eng::Material> BlurMaterial;
  float BlurSize = 0.005f;
  float Sigma = 2.0f;
  int Iterations = 4;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("BlurSize", &VYQVideoBlurController::BlurSize);
    b.Field("Sigma", &VYQVideoBlurController::Sigma);
    b.Field("Iterations", &VYQVideoBlurController::Iterations);
    b.Field("BlurMaterial", &VYQVideoBlurController::BlurMaterial);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::BlurSettings applied_;
  bool started_ = false;
};
