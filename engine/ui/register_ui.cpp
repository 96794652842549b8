/*
 * Enters the UI component types in the type registry under their string names and installs one
 * listener for sprite atlases that arrive late. The listener looks up the canvases and their
 * graphics when it is called, so it holds no component pointers between calls.
 */
#include "engine/render/sprite_atlas_manager.h"
#include "engine/scene/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"

namespace eng {

// UI components that prefabs may name (controls and event components register their own).
void RegisterUITypes() {
  // The strings are the names prefabs use, so changing one breaks the prefabs that contain it.
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Canvas>("Canvas");
  r.RegisterComponent<CanvasCameraRenderer>("CanvasCameraRenderer");
  r.RegisterComponent<CanvasScaler>("CanvasScaler");
  r.RegisterComponent<CanvasGroup>("CanvasGroup");
  r.RegisterComponent<Image>("Image");
  r.RegisterComponent<RawImage>("RawImage");
  r.RegisterComponent<Text>("Text");
  r.RegisterComponent<Shadow>("Shadow");
  r.RegisterComponent<Outline>("Outline");
  r.RegisterComponent<RectMask2D>("RectMask2D");
  r.RegisterComponent<Mask>("Mask");
  r.RegisterComponent<LayoutElement>("LayoutElement");
  r.RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  r.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  r.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  r.RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
  // Images showing a late-bound sprite redraw when its atlas arrives.
  SpriteAtlasManager::SetBoundListener([](const std::string& tag) {
    // Only an Image whose override sprite carries the arriving tag is marked dirty; an image
    // waiting for another atlas, or without an override sprite, is left alone.
    for (Canvas* canvas : Canvas::allCanvases())
      for (Graphic* g : GraphicRegistry::GetGraphicsForCanvas(canvas))
        if (auto* image = dynamic_cast<Image*>(g))
          if (image->overrideSprite() && image->overrideSprite()->lateAtlasTag == tag) image->SetAllDirty();
  });
}

}  // namespace eng
