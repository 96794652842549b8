/*
 * Serves the logical frame's metrics from one process-wide record, whose size Engine sets from its
 * options at start-up.
 */
#include "engine/runtime/screen.h"

#include "engine/render/graphics.h"

namespace eng {

namespace {
Screen::State gScreen;
}

Screen::State& Screen::state() { return gScreen; }
int Screen::width() { return gScreen.width; }
int Screen::height() { return gScreen.height; }
float Screen::dpi() { return gScreen.dpi; }
Rect Screen::safeArea() {
  // Until safeAreaSet is true, the whole frame counts as safe and follows later size changes.
  return gScreen.safeAreaSet ? gScreen.safeArea : Rect(0, 0, float(gScreen.width), float(gScreen.height));
}
ScreenOrientation Screen::orientation() { return gScreen.orientation; }
void Screen::set_orientation(ScreenOrientation o) { gScreen.orientation = o; }
void Screen::SetResolution(int w, int h) {
  if (w <= 0 || h <= 0) return;
  gScreen.width = w;
  gScreen.height = h;
  if (Graphics* g = Graphics::Current()) g->SetLogicalSize(w, h);
}

}  // namespace eng
