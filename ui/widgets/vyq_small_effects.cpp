/*
 * Applies decorative effects to UI objects: shine settings, a curve-driven move, a mirrored mesh
 * and a drawing order. Flash settings go into a material clone at Awake, and OnValidate later
 * writes them to whatever material the image then holds. A curve move is armed by Play and
 * advanced by Update until its time reaches 1, while the mirror rewrites the vertices whenever
 * ModifyMesh runs.
 */
#include "ui/widgets/vyq_small_effects.h"

#include <cmath>

#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

// ---- VYQFlashEffect ----

void VYQFlashEffect::Apply(eng::Material& m) const {
  m.SetFloat("_Angle", _range);
  m.SetFloat("_Width", _width);
  m.SetInt("_Interval", _interval);
  m.SetFloat("_Duration", _duration);
  m.SetColor("_FlowColor", _flowColor);
}

// Cloning keeps these values out of the shared _material; without a material or an image nothing
// changes.
void VYQFlashEffect::Awake() {
  image = GetComponent<eng::Image>();
  if (!_material || !image) return;
  std::shared_ptr<eng::Material> own = _material->Clone();  // each image owns its copy
  Apply(*own);
  image->set_material(own);
}

// Does nothing until Awake has stored the image. A different _material assigned after Awake is not
// picked up here.
void VYQFlashEffect::OnValidate() {
  eng::Image* img = image.get();
  if (!_material || !img || !img->material()) return;
  Apply(*img->material());
  img->SetMaterialDirty();
}

// ---- VYQCurveAnimation ----

void VYQCurveAnimation::SetCurveKeys(bool xAxis, const std::vector<eng::Keyframe>& keys) {
  (xAxis ? mAniCurveX : mAniCurveY).set_keys(keys);
}

// Restarts from the object's present position, even in mid-move; the earlier move's callback is
// then replaced and does not run.
void VYQCurveAnimation::Play(eng::Vector3 target, std::function<void()> callback) {
  time = 0;
  playing = true;
  startPosition = transform()->localPosition();
  endPosition = target;
  onFinished = std::move(callback);
}

void VYQCurveAnimation::Update() {
  if (!playing) return;
  // Curve time, not seconds: at speed 2 a frame of 0.1 s adds 0.2, so a move lasts about half a
  // second.
  time += eng::Time::deltaTime() * speed;
  const float x = mAniCurveX.length() > 0
                      ? startPosition.x + mAniCurveX.Evaluate(time) * std::fabs(endPosition.x - startPosition.x)
                      : 0.0f;
  const float y = mAniCurveY.length() > 0
                      ? startPosition.y + mAniCurveY.Evaluate(time) * std::fabs(endPosition.y - startPosition.y)
                      : 0.0f;
  transform()->set_localPosition({x, y, 0});
  // Tested after the position is written, so the last frame still places the object, at a time
  // that may pass 1 (0.9 + 0.2 gives 1.1).
  if (time >= 1) {
    playing = false;
    if (onFinished) onFinished();
  }
}

// ---- Flip ----

void Flip::set_FlipType(EFlipType t) {
  m_FlipType = t;
  Refresh();
}

void Flip::ModifyMesh(eng::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  eng::Graphic* g = graphic();
  auto* rt = g ? g->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt) return;
  vh.GetUIVertexStream(vertexCache);
  const eng::Vector2 pivot = rt->rect().center();
  for (eng::UIVertex& v : vertexCache) {
    switch (m_FlipType) {
      // Keeps the distance to the centre: with pivot.x 50, x 20 becomes 100 - 20 = 80.
      case EFlipType::Horizontal: v.position.x = 2 * pivot.x - v.position.x; break;
      case EFlipType::Vertical: v.position.y = 2 * pivot.y - v.position.y; break;
      case EFlipType::HorizontalAndVertical:
        v.position.x = 2 * pivot.x - v.position.x;
        v.position.y = 2 * pivot.y - v.position.y;
        break;
    }
  }
  // The old triangles must go first, or the graphic would be drawn both plain and mirrored.
  vh.Clear();
  vh.AddUIVertexTriangleStream(vertexCache);
  vertexCache.clear();
}

// ---- VYQUIDepth ----

void VYQUIDepth::Start() {
  // The order is applied once, so changing the field after Start has no effect by itself.
  if (isUI) {
    auto* canvas = GetComponent<eng::Canvas>();
    if (!canvas) {
      canvas = gameObject()->AddComponent<eng::Canvas>();
      gameObject()->AddComponent<eng::GraphicRaycaster>();
    }
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(sortingOrder);
    return;
  }
  std::vector<eng::Renderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  for (eng::Renderer* r : renderers) r->sortingOrder = sortingOrder;
}

// ---- VYQSimpleTweenAnimation, VYQWrapColorUtility ----

void VYQSimpleTweenAnimation::Open(eng::Transform*) { VYQDebug::LogD("Open In VYQSimpleTweenAnimation"); }

// WrapColor("Hi", "FF0000") gives "<color=#FF0000>Hi</color>"; the text goes in unescaped.
std::string VYQWrapColorUtility::WrapColor(const std::string& text, const std::string& color) {
  return VYQString::Format("<color=#{0}>{1}</color>", color, text);
}
