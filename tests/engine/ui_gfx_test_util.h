// Shared helpers of the UI graphics and layout tests: an engine with a root canvas, UI objects,
// and reading rects and pixels back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

using namespace eng;

/// An engine (headless, deterministic) with one overlay root canvas "Canvas" scaled to 1080x1920.
class UIFixture : public ::testing::Test {
 protected:
  void StartEngine(VideoMode video, int w = 1080, int h = 1920) {
    EngineOptions o;
    o.video = video;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = w;
    o.height = h;
    engine = std::make_unique<Engine>(o);
    if (engine->graphics()) engine->graphics()->clearColor = Color::black();
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    canvas = go->AddComponent<Canvas>();
    scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 1;
  }
  void TearDown() override { engine.reset(); }

  RectTransform* rootRect() const { return canvas->rectTransform(); }

  /// A child object with a RectTransform: size and anchored position, anchors and pivot centred.
  static RectTransform* Node(const std::string& name, RectTransform* parent, Vector2 size, Vector2 pos = {}) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->set_sizeDelta(size);
    rt->set_anchoredPosition(pos);
    return rt;
  }
  static Image* AddImage(RectTransform* rt, Color c = Color::white(), std::shared_ptr<Sprite> s = nullptr) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->set_color(c);
    if (s) img->set_sprite(std::move(s));
    return img;
  }

  /// Rect of `child` relative to its parent's top-left corner: x right, y down (as layouts place).
  static Rect FromTopLeft(RectTransform* child) {
    auto* parent = dynamic_cast<RectTransform*>(child->parent());
    Rect pr = parent->rect();
    Rect cr = child->rect();
    Vector3 lp = child->localPosition();
    float x = lp.x + cr.xMin() - pr.xMin();
    float yTop = pr.yMax() - (lp.y + cr.yMax());
    return {x, yTop, cr.width, cr.height};
  }

  Bitmap Frame() {
    engine->Tick();
    Bitmap img;
    if (engine->graphics()) {
      EXPECT_TRUE(engine->graphics()->ReadFrame(img));
    }
    return img;
  }

  std::unique_ptr<Engine> engine;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
};

inline ::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float eps = 0.01f) {
  if (std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps && std::fabs(got.width - want.width) <= eps &&
      std::fabs(got.height - want.height) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << " x " << got.height
                                       << ") want (" << want.x << ", " << want.y << ", " << want.width << " x "
                                       << want.height << ")";
}

}  // namespace uitest
