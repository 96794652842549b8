/*
 * Bends glyph quads by lifting each one to a curve and turning it to the curve's slope. Both
 * components regenerate the mesh first, so every warp starts from flat vertices and never adds to
 * an earlier one, then bend it through the shared helpers. VYQStyledWarpText does this on events:
 * enabling, a reported text change or the start of the typewriter, whose routines then animate
 * from a copy of the hidden, warped mesh. VYQWarpStyledText does it from a single routine that
 * compares the current settings with those of its last pass.
 */
#include "ui/text/vyq_text_warp.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/time.h"
#include "engine/ui/rect_transform.h"

using eng::Keyframe;
using eng::Matrix4x4;
using eng::Quaternion;
using eng::Vector2;
using eng::Vector3;

namespace {

/// Rotation (degrees about z) of a slope vector: arccos of its normalised x, mirrored below.
float SlopeAngle(Vector2 slope) {
  Vector2 n = slope.normalized();
  // Rounding can push a normalised x slightly past 1, where acos would return NaN, hence the
  // clamp. The factor turns radians into degrees.
  float angle = std::acos(std::clamp(n.x, -1.0f, 1.0f)) * 57.29578f;
  // arccos cannot tell up from down, so the sign of y decides: (1, 1) gives 45 and (1, -1) gives
  // 315. A level slope gives 360, the same rotation as 0.
  return n.y > 0 ? angle : 360 - angle;
}

/// Bends one character's quad: moves it to the origin, applies `m`, moves it back.
void BendQuad(std::vector<Vector3>& verts, int v, float mid, float baseline, const Matrix4x4& m) {
  // The pivot is the middle of the glyph on its baseline, so tall and short letters tilt about the
  // same line of text.
  for (int q = 0; q < 4; ++q) {
    Vector3& p = verts[size_t(v + q)];
    p = m.MultiplyPoint3x4({p.x - mid, p.y - baseline, p.z});
    p.x += mid;
    p.y += baseline;
  }
}

// Guards the raw indexing of four consecutive entries in vertices, colours and texture
// coordinates: vertexIndex 8 needs at least 12 entries in each. Callers must check this before
// they index meshInfo by the character.
bool HasQuad(const eng::TextMeshTextInfo& info, const eng::TextMeshCharacterInfo& c) {
  if (c.materialReferenceIndex < 0 || c.materialReferenceIndex >= int(info.meshInfo.size())) return false;
  const eng::TextMeshInfo& m = info.meshInfo[size_t(c.materialReferenceIndex)];
  return c.vertexIndex >= 0 && size_t(c.vertexIndex) + 4 <= m.vertices.size() &&
         size_t(c.vertexIndex) + 4 <= m.colors32.size() && size_t(c.vertexIndex) + 4 <= m.uvs0.size();
}

}  // namespace

// ---- VYQStyledWarpText ---------------------------------------------------------------------------

VYQStyledWarpText::VYQStyledWarpText()
    : VertexCurve(DefaultVertexCurve()), ScaleCurve(eng::AnimationCurve::EaseInOut(0, 0, 1, 1)) {}

// An arch from 0 up to 0.25 and back to 0; with a YCurveScaling of 100 the middle key lifts a
// glyph by 25 units.
eng::AnimationCurve VYQStyledWarpText::DefaultVertexCurve() {
  eng::AnimationCurve c{Keyframe(0, 0, 0, 30, 0, 0.01f), Keyframe(0.5f, 0.25f), Keyframe(1, 0, -30, 0, 0.01f, 0)};
  return c;
}

void VYQStyledWarpText::Awake() {
  if (!mTextComponent) mTextComponent = eng::Ref<eng::TextRenderer>(GetComponent<eng::TextRenderer>());
}

void VYQStyledWarpText::OnEnable() {
  ApplyWarp(false);
  // Registration is static and reports every text renderer, which is why OnTextChanged filters by
  // object. The id check prevents a second registration.
  if (!listener_) listener_ = eng::TextRenderer::AddTextChangedListener([this](eng::Object* o) { OnTextChanged(o); });
}

void VYQStyledWarpText::OnDisable() {
  // The listener goes first; otherwise the regeneration below could be reported back and warp the
  // text again.
  if (listener_) eng::TextRenderer::RemoveTextChangedListener(listener_);
  listener_ = 0;
  if (mTextComponent) mTextComponent->ForceMeshUpdate();  // back to the flat text
}

void VYQStyledWarpText::Reset() {
  mTextComponent = eng::Ref<eng::TextRenderer>(GetComponent<eng::TextRenderer>());
  VertexCurve = DefaultVertexCurve();
  VertexCurve.preWrapMode = eng::WrapMode::Once;
  VertexCurve.postWrapMode = eng::WrapMode::Once;
  ApplyWarp(false);
}

void VYQStyledWarpText::OnTextChanged(eng::Object* changed) {
  auto* t = dynamic_cast<eng::TextRenderer*>(changed);
  if (!t || !mTextComponent || t != mTextComponent.get() || mIsForceUpdatingMesh) return;
  ApplyWarp(false);
}

float VYQStyledWarpText::BoxWidth() const {
  if (auto* rt = dynamic_cast<eng::RectTransform*>(transform())) return rt->rect().width;
  return mTextComponent ? mTextComponent->rectSize.x : 0;
}

void VYQStyledWarpText::ApplyWarp(bool hide) {
  eng::TextRenderer* text = mTextComponent.get();
  if (!text) return;
  // Regenerating raises the change event OnTextChanged listens to; the flag stops it from calling
  // back in here. Each way out below must clear it, or later text changes would be ignored.
  mIsForceUpdatingMesh = true;
  text->havePropertiesChanged = true;
  text->ForceMeshUpdate();
  eng::TextMeshTextInfo& info = text->textInfo();
  if (info.characterInfo.empty() || info.characterCount == 0) {
    mIsForceUpdatingMesh = false;
    return;
  }
  const eng::Color32 colour(text->color);
  // Only alpha is zeroed, and the pop-in later puts the text's alpha back.
  eng::Color32 hidden = colour;
  if (hide) hidden.a = 0;
  const float W = BoxWidth();
  for (const eng::TextMeshCharacterInfo& c : info.characterInfo) {
    if (!c.isVisible || !HasQuad(info, c)) continue;
    eng::TextMeshInfo& mesh = info.meshInfo[size_t(c.materialReferenceIndex)];
    const int v = c.vertexIndex;
    // Vertices 0 and 2 are opposite corners, so their mean is the middle of the glyph.
    const Vector3 p0 = mesh.vertices[size_t(v)], p2 = mesh.vertices[size_t(v + 2)];
    const float mid = (p0.x + p2.x) / 2;
    // The curve is sampled 5% of the glyph width to either side of the middle. With W = 200, mid =
    // 50 and a glyph 20 wide, d is 1 and the samples lie at 0.745 and 0.755.
    const float d = std::fabs(p0.x - p2.x) * 0.05f;
    const float y0 = VertexCurve.Evaluate(((W / 2) + (mid - d)) / W);
    const float y1 = VertexCurve.Evaluate(((W / 2) + (mid + d)) / W);
    // The slope is in local units on both axes. For d = 1, curve values of 0.20 and 0.21 at
    // scaling 100 give the vector (2, 1), about 26.6 degrees.
    const float rot = SlopeAngle({2 * d, (y1 - y0) * YCurveScaling});
    const Matrix4x4 m = Matrix4x4::TRS({0, y0 * YCurveScaling, 0}, Quaternion::Euler(0, 0, rot), Vector3::one());
    BendQuad(mesh.vertices, v, mid, c.baseLine, m);
    if (hide)
      for (int q = 0; q < 4; ++q) mesh.colors32[size_t(v + q)] = hidden;
    text->UpdateVertexData();
  }
  mIsForceUpdatingMesh = false;
}

// The text is warped and hidden before the routine starts, because Typewriter copies that mesh a
// frame later. Pop-ins left from an earlier run would go on writing vertices from their old copy.
void VYQStyledWarpText::PlayTypewriter() {
  ApplyWarp(true);
  if (mTypewriterCoroutine) {
    StopCoroutine(mTypewriterCoroutine);
    StopAllCoroutines();  // the running pop-ins too
  }
  if (!isActiveAndEnabled()) return;
  mTypewriterCoroutine = StartCoroutine(Typewriter());
}

eng::Routine VYQStyledWarpText::Typewriter() {
  co_await eng::NextFrame{};
  eng::TextRenderer* text = mTextComponent.get();
  if (!text) co_return;
  // The mesh as ApplyWarp(true) left it: warped and transparent.
  std::vector<eng::TextMeshInfo> cached = text->textInfo().meshInfo;
  // Copies, so the order and length of the reveal stay fixed even if the text changes meanwhile.
  std::vector<eng::TextMeshCharacterInfo> chars = text->textInfo().characterInfo;
  const int count = text->textInfo().characterCount;
  const eng::Color32 oc(text->color);
  const eng::WaitForSecondsRealtime interval(PlayInterval);
  int showIndex = 0;
  while (showIndex < count) {
    if (size_t(showIndex) < chars.size() && chars[size_t(showIndex)].isVisible) {
      // Pop-ins are started, not awaited, so they overlap: with a Duration of 0.15 and a
      // PlayInterval of 0.075 about two run at once.
      StartCoroutine(TypewriterAnim(cached, oc, showIndex));
      co_await interval;
      ++showIndex;
    } else {
      ++showIndex;
      co_await eng::NextFrame{};
    }
  }
}

// cached is taken by value on purpose: Typewriter can finish while the last pop-ins still run, and
// a reference into its frame would then dangle.
eng::Routine VYQStyledWarpText::TypewriterAnim(std::vector<eng::TextMeshInfo> cached, eng::Color32 oc, int showIndex) {
  float timePassed = 0;
  bool colourSet = false;
  while (timePassed < Duration) {
    // Read before the time advances, so the first frame shows the start of the curve.
    const float s = ScaleCurve.Evaluate(eng::Mathf::Clamp01(timePassed / Duration));
    timePassed += eng::Time::deltaTime();
    // Text and mesh info are fetched again each frame, since either may have changed or gone
    // during the wait; a character that no longer fits the copy ends its pop-in.
    eng::TextRenderer* text = mTextComponent.get();
    if (!text) co_return;
    eng::TextMeshTextInfo& info = text->textInfo();
    if (size_t(showIndex) >= info.characterInfo.size()) co_return;  // the text changed under us
    const eng::TextMeshCharacterInfo& c = info.characterInfo[size_t(showIndex)];
    if (!c.isVisible || !HasQuad(info, c) || size_t(c.materialReferenceIndex) >= cached.size()) co_return;
    const eng::TextMeshInfo& from = cached[size_t(c.materialReferenceIndex)];
    if (size_t(c.vertexIndex) + 4 > from.vertices.size()) co_return;
    eng::TextMeshInfo& live = info.meshInfo[size_t(c.materialReferenceIndex)];
    const int v = c.vertexIndex;
    const Vector2 centre{(from.vertices[size_t(v)].x + from.vertices[size_t(v + 2)].x) / 2,
                         (from.vertices[size_t(v)].y + from.vertices[size_t(v + 2)].y) / 2};
    for (int q = 0; q < 4; ++q) {
      const Vector3& p = from.vertices[size_t(v + q)];
      // Scales from the cached position, not last frame's, so the factors don't compound: centre
      // 10, vertex 14 and s = 0.5 give 12.
      live.vertices[size_t(v + q)] = {(p.x - centre.x) * s + centre.x, (p.y - centre.y) * s + centre.y, p.z};
      live.uvs0[size_t(v + q)] = from.uvs0[size_t(v + q)];
      // Colours are written in the first frame only. The cached colour is transparent, so alpha
      // comes from the text's colour.
      if (!colourSet) {
        eng::Color32 col = from.colors32[size_t(v + q)];
        col.a = oc.a;
        live.colors32[size_t(v + q)] = col;
      }
    }
    colourSet = true;
    text->UpdateVertexData();
    co_await eng::NextFrame{};
  }
}

// ---- VYQWarpStyledText ---------------------------------------------------------------------------

VYQWarpStyledText::VYQWarpStyledText()
    : vertexCurve{Keyframe(0, 0), Keyframe(0.25f, 2), Keyframe(0.5f, 0), Keyframe(0.75f, 2), Keyframe(1, 0)} {}

void VYQWarpStyledText::Awake() { textMesh = eng::Ref<eng::TextRenderer>(GetComponent<eng::TextRenderer>()); }

void VYQWarpStyledText::Start() { StartWarp(); }

void VYQWarpStyledText::OnEnable() {
  if (started()) StartWarp();  // the first start warps from Start
}

// Stops the old loop first, so that two loops never bend the same mesh. On an inactive component
// the loop is stopped and not restarted.
void VYQWarpStyledText::StartWarp() {
  if (warpRoutine.IsRunning()) StopCoroutine(warpRoutine);
  if (!isActiveAndEnabled()) return;
  warpRoutine = StartCoroutine(WarpText());
}

eng::Routine VYQWarpStyledText::WarpText() {
  eng::TextRenderer* text = textMesh.get();
  if (!text) co_return;
  vertexCurve.preWrapMode = eng::WrapMode::Once;
  vertexCurve.postWrapMode = eng::WrapMode::Once;
  activeCurveScale = curveScale * 10;
  text->havePropertiesChanged = true;
  float oldCurveScale = activeCurveScale;
  eng::AnimationCurve oldCurve = CopyCurve(vertexCurve);
  std::string oldText;
  bool first = true;
  // A curve with fewer than two keys compares as 0.
  auto secondKey = [](const eng::AnimationCurve& c) { return c.length() > 1 ? c[1].value : 0.0f; };
  // The first pass skips the poll and warps at once. The poll condition also refreshes
  // activeCurveScale: raising curveScale from 1 to 2 makes it 20 against the old 10, which ends
  // the wait with the new scale already in place.
  for (;;) {
    // Poll once a frame. The text's own late update may regenerate a changed text before this
    // loop sees the flag, so a different text counts as a change too.
    while (!first && !text->havePropertiesChanged && text->text == oldText &&
           oldCurveScale == (activeCurveScale = curveScale * 10) && secondKey(oldCurve) == secondKey(vertexCurve)) {
      co_await eng::NextFrame{};
      text = textMesh.get();
      if (!text) co_return;
    }
    first = false;
    // Remembered before the mesh is rebuilt, so a change made during the wait at the end of the
    // pass still differs at the next poll.
    oldCurveScale = activeCurveScale;
    oldCurve = CopyCurve(vertexCurve);
    oldText = text->text;
    text->ForceMeshUpdate();
    ++regenerations;
    eng::TextMeshTextInfo& info = text->textInfo();
    if (info.characterCount == 0) continue;
    const eng::Rect bounds = text->textBounds();
    const float minX = bounds.xMin(), maxX = bounds.xMax();
    const int n = std::min(info.characterCount, int(info.characterInfo.size()));
    for (int i = 0; i < n; ++i) {
      const eng::TextMeshCharacterInfo& c = info.characterInfo[size_t(i)];
      if (!c.isVisible || !HasQuad(info, c)) continue;
      eng::TextMeshInfo& mesh = info.meshInfo[size_t(c.materialReferenceIndex)];
      const int v = c.vertexIndex;
      const float mid = (mesh.vertices[size_t(v)].x + mesh.vertices[size_t(v + 2)].x) / 2;
      // Position over the text's bounds, not the box. With bounds from -100 to 100 and mid = 50,
      // x0 is 0.75 and x1 is 0.7501.
      const float x0 = (mid - minX) / (maxX - minX);
      const float x1 = x0 + 0.0001f;
      const float y0 = vertexCurve.Evaluate(x0) * activeCurveScale;
      const float y1 = vertexCurve.Evaluate(x1) * activeCurveScale;
      // Maps x1 back to local units, so the run matches the rise: 0.7501 * 200 - 100 - 50 = 0.02.
      const float rot = SlopeAngle({x1 * (maxX - minX) + minX - mid, y1 - y0});
      const Matrix4x4 m = Matrix4x4::TRS({0, y0, 0}, Quaternion::Euler(0, 0, rot), Vector3::one());
      BendQuad(mesh.vertices, v, mid, c.baseLine, m);
    }
    text->UpdateVertexData();
    co_await eng::WaitForSeconds(0.025f);
    // The text may have been destroyed during the wait, so the pointer is fetched again before the
    // poll reads it.
    text = textMesh.get();
    if (!text) co_return;
  }
}
