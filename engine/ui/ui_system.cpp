/*
 * Drives the canvases through a frame. LateUpdate places root canvases and settles layouts, and
 * PreRender settles layouts again and starts a new render serial. Canvases drawn by cameras are
 * then refreshed through PrepareForCamera, while the rest are collected by BuildOverlay into one
 * draw list that DrawOverlay flushes.
 */
#include "engine/core/stable_order.h"
#include "engine/ui/internal/ui_system.h"

#include <algorithm>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace eng {

namespace ui_detail {
void CheckLayoutGroupChildren();
}

UISystem::UISystem() { EnsurePass(); }

UISystem::~UISystem() {
  // The pass callbacks capture this object, so the pass must go with it. The owner is dereferenced
  // only if it is still the current Graphics.
  if (passOwner_ && Graphics::Current() == passOwner_) passOwner_->RemovePass(passId_);
}

UISystem* UISystem::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<UISystem>() : nullptr;
}

UISystem* UISystem::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* s = e->GetSystem<UISystem>()) return s;
  return static_cast<UISystem*>(e->AddSystem(std::make_unique<UISystem>()));
}

void UISystem::EnsurePass() {
  Graphics* g = Graphics::Current();
  // Repeated calls add nothing for the same Graphics; a new one gets its own pass.
  if (!g || g == passOwner_) return;
  passOwner_ = g;
  passId_ = g->AddPass(kOverlayPassOrder, [this] { DrawOverlay(); }, [this] { BuildOverlay(); });
}

void UISystem::UpdateCanvases() {
  const auto& all = Canvas::allCanvases();
  // Adding a component below may run other code, and an index with the size reread tolerates a
  // growing list.
  for (size_t i = 0; i < all.size(); ++i) {
    Canvas* c = all[i];
    if (!c->isActiveAndEnabled()) continue;
    c->UpdateRootPlacement();
    // Canvases drawn by cameras need their camera hook (added here, outside any component walk).
    if (c->sortingCanvas() == c && c->renderMode() != RenderMode::ScreenSpaceOverlay &&
        !c->GetComponent<CanvasCameraRenderer>())
      c->gameObject()->AddComponent<CanvasCameraRenderer>();
  }
  // Runs after root placement because layouts depend on the sizes set there.
  ui_detail::CheckLayoutGroupChildren();
  LayoutRebuilder::RebuildPending();
}

void UISystem::LateUpdate() { UpdateCanvases(); }

void UISystem::PreRender() {
  EnsurePass();
  ++renderSerial_;
  LayoutRebuilder::RebuildPending();
}

void UISystem::PrepareForCamera(Canvas* c) {
  // When two cameras draw the same canvas, the first refreshes it and the second returns here.
  if (c->geomSerial_ == renderSerial_) return;
  c->geomSerial_ = renderSerial_;
  c->RefreshUnit(true);
}

void UISystem::BuildOverlay() {
  built_ = false;
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return;
  overlayOrder_.clear();
  for (Canvas* c : Canvas::allCanvases()) {
    // Reset before the filters, so canvases left out of the overlay end with -1.
    c->set_renderOrder(-1);
    if (!c->isActiveAndEnabled() || c->sortingCanvas() != c) continue;
    Canvas* root = c->rootCanvas();
    RenderMode mode = root->renderMode();
    if (mode == RenderMode::WorldSpace) continue;
    if (mode == RenderMode::ScreenSpaceCamera) {
      Camera* cam = root->worldCamera();
      if (cam && cam->isActiveAndEnabled()) continue;  // its camera draws it
    }
    // A camera-space canvas whose camera is missing or inactive also gets here and is drawn as
    // overlay.
    overlayOrder_.push_back(c);
  }
  StableOrder(overlayOrder_.begin(), overlayOrder_.end(), [](const Canvas* a, const Canvas* b) {
    int la = SortingLayers::OrderOf(a->sortingLayerID()), lb = SortingLayers::OrderOf(b->sortingLayerID());
    // The layer outranks the order: layer position 0 with order 10 comes before position 1 with
    // order 0.
    if (la != lb) return la < lb;
    return a->sortingOrder() < b->sortingOrder();
  });
  list_.Clear();
  const int h = g->height();
  for (size_t i = 0; i < overlayOrder_.size(); ++i) {
    Canvas* c = overlayOrder_[i];
    c->set_renderOrder(int(i));
    c->RefreshUnit(true);
    c->EmitOverlay(list_, h);
  }
  // Needs the complete list, so it follows the loop over all canvases.
  list_.LeaveOutCovered();
  // The overlay is drawn over every camera: its opaque rectangles hide what they drew there.
  covers_.clear();
  list_.AppendCovers(covers_);
  for (const SDL_Rect& r : covers_) g->AddFrameCover(r);
  built_ = true;
}

void UISystem::DrawOverlay() {
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return;
  // Covers a draw that was not preceded by a successful build; the flag is then cleared so the
  // next frame builds afresh.
  if (!built_) BuildOverlay();
  built_ = false;
  list_.Flush(g->renderer());
  list_.Clear();
}

}  // namespace eng
