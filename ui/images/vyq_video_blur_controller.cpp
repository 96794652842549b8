/*
 * Connects a video player, its two render textures and a raw image at start, then keeps them in
 * step with the public fields. Update hands new settings to the player only when they differ from
 * applied_, the last set sent, and puts the blurred texture on the screen. OnDestroy undoes the
 * player's side.
 */
#include "ui/images/vyq_video_blur_controller.h"

#include "engine/scene/game_object.h"

void VYQVideoBlurController::Start() {
  if (!Player) Player = eng::Ref<eng::VideoPlayer>(gameObject()->GetComponent<eng::VideoPlayer>());
  if (!Screen) Screen = eng::Ref<eng::RawImage>(gameObject()->GetComponent<eng::RawImage>());
  if (!SourceTexture) {
    SourceTexture = eng::RenderTexture::Create(kSourceWidth, kSourceHeight, 24);
    SourceTexture->set_name("VideoRenderTexture");
  }
  BlurredTexture = eng::RenderTexture::Create(SourceTexture->width(), SourceTexture->height(), 0);
  BlurredTexture->set_name("BlurredVideoTexture");
  if (eng::VideoPlayer* player = Player.get()) {
    player->set_targetTexture(SourceTexture);
    player->set_blurredTexture(BlurredTexture);
    player->set_makeBlurredCopy(true);
  }
  if (eng::RawImage* screen = Screen.get(); screen && BlurMaterial) screen->set_material(BlurMaterial);
  started_ = true;
}

void VYQVideoBlurController::Update() {
  // Until Start has run, the player and the textures may not be connected yet.
  if (!started_) return;
  if (BlurMaterial) {
    BlurMaterial->SetFloat("_BlurSize", BlurSize);
    BlurMaterial->SetFloat("_Sigma", Sigma);
    BlurMaterial->SetInt("_Iterations", Iterations);
  }
  eng::VideoPlayer* player = Player.get();
  if (!player || !SourceTexture) return;
  // Only a change reaches the player's worker.
  if (applied_.blurSize != BlurSize || applied_.sigma != Sigma || applied_.iterations != Iterations) {
    // Starting from the player's own settings leaves whatever else they hold unchanged; just these
    // three values are replaced.
    eng::BlurSettings s = player->blurSettings();
    s.blurSize = BlurSize;
    s.sigma = Sigma;
    s.iterations = Iterations;
    player->set_blurSettings(s);
    applied_ = s;
  }
  if (eng::RawImage* screen = Screen.get(); screen && screen->texture() != BlurredTexture) screen->set_texture(BlurredTexture);
}

void VYQVideoBlurController::OnDestroy() {
  if (eng::VideoPlayer* player = Player.get()) {
    // The player lets go of the blurred texture before it is released below, so it is not left
    // with a released target.
    player->set_makeBlurredCopy(false);
    player->set_blurredTexture(nullptr);
  }
  if (BlurredTexture) BlurredTexture->Release();
  BlurredTexture.reset();
}
