// UISystem: the frame loop's part of the UI. Added on first use by the first canvas.
//
// LateUpdate (after the components' LateUpdate and the tweens): root canvases are placed for the
// screen or their camera, then the pending layouts are rebuilt (once per frame). PreRender: layouts
// queued since then. The Graphics pass (order kOverlayPassOrder) draws the screen-space overlay
// canvases after every camera, by sorting layer and order; their list is built before the cameras
// draw, so the cameras leave out what its opaque rectangles hide.
#pragma once

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/runtime/system.h"

namespace eng {

class Canvas;
class Graphics;

class UISystem : public EngineSystem {
 public:
  static constexpr int kOverlayPassOrder = 100;

  UISystem();
  ~UISystem() override;
  /// The running engine's UI system, created on first call (null without an engine).
  static UISystem* Get();
  /// Null when none was created yet (no canvas has been enabled).
  static UISystem* Find();

  int order() const override { return 50; }
  void LateUpdate() override;
  void PreRender() override;

  /// Places roots and rebuilds layouts (what LateUpdate does).
  void UpdateCanvases();
  /// Builds the overlay canvases' list and hands its opaque rectangles to Graphics as frame covers
  /// (the pass's prepare step, before the cameras).
  void BuildOverlay();
  /// Draws the overlay canvases into the current target (the Graphics pass); builds them first when
  /// the prepare step did not run this frame.
  void DrawOverlay();
  /// Builds a camera-drawn canvas' geometry once per drawn frame (cameras sharing it reuse it).
  void PrepareForCamera(Canvas* c);
  /// Overlay sorting units in the order they were last drawn.
  const std::vector<Canvas*>& overlayOrder() const { return overlayOrder_; }

 private:
  void EnsurePass();
  std::vector<Canvas*> overlayOrder_;
  DrawList list_;
  std::vector<SDL_Rect> covers_;
  bool built_ = false;  // list_ holds this frame's overlay, not drawn yet
  Graphics* passOwner_ = nullptr;
  int passId_ = 0;
  uint64_t renderSerial_ = 1;
};

}  // namespace eng
