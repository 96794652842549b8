// Glyphs of a text-mesh text (eng::TextRenderer) bent along a curve.
//
// VYQStyledWarpText warps its text once per change of the text, along VertexCurve over the width
// of its box (0 the left edge, 1 the right edge; centred texts), and can reveal the warped text
// character by character with a pop-in scale (PlayTypewriter): one character every PlayInterval
// real seconds, each growing over Duration seconds of game time; characters without ink (spaces)
// cost one frame each. A second PlayTypewriter stops the first and its running pop-ins.
//
// VYQWarpStyledText re-warps its text in a loop, every 0.025 s, whenever the text, curveScale or
// the second key of vertexCurve changed, along the curve over the text's bounds.
//
// Main thread; both run routines of their component.
#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/text/text_renderer.h"

class VYQStyledWarpText : public eng::Component {
  ENG_COMPONENT(VYQStyledWarpText)
 public:
  VYQStyledWarpText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Editor reset: the text of this object, the default arch (clamped at both ends), a warp.
  void Reset();

  /// A text change reported by the renderer: re-warps this component's text unless it is the
  /// component's own regeneration.
  void OnTextChanged(eng::Object* changed);
  /// Regenerates the mesh and bends every visible character; `hide` makes them transparent.
  void ApplyWarp(bool hide);
  /// Warps the text hidden, then pops the characters in one after the other.
  void PlayTypewriter();

  static eng::AnimationCurve DefaultVertexCurve();

  eng::Ref<eng::TextRenderer> mTextComponent;
  /// True while the component itself regenerates the mesh.
  bool mIsForceUpdatingMesh = false;
  /// Height of the warp over the normalised width.
  eng::AnimationCurve VertexCurve;
  /// Curve value multiplier, in the text's local units.
  float YCurveScaling = 100;
  eng::RoutineHandle mTypewriterCoroutine;
  /// Scale of a character over its pop-in time.
  eng::AnimationCurve ScaleCurve;
  /// Pop-in time of one character, seconds of game time.
  float Duration = 0.15f;
  /// Delay between two characters, real seconds.
  float PlayInterval = 0.075f;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("mTextComponent", &VYQStyledWarpText::mTextComponent);
    b.Field("VertexCurve", &VYQStyledWarpText::VertexCurve);
    b.Field("YCurveScaling", &VYQStyledWarpText::YCurveScaling);
    b.Field("ScaleCurve", &VYQStyledWarpText::ScaleCurve);
    b.Field("Duration", &VYQStyledWarpText::Duration);
    b.Field("PlayInterval", &VYQStyledWarpText::PlayInterval);
  }

 private:
  eng::Routine Typewriter();
  eng::Routine TypewriterAnim(std::vector<eng::TextMeshInfo> cached, eng::Color32 oc, int showIndex);
  float BoxWidth() const;
  int listener_ = 0;
};

class VYQWarpStyledText : public eng::Component {
  ENG_COMPONENT(VYQWarpStyledText)
 public:
  VYQWarpStyledText();

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  /// Restarts the warp loop.
  void StartWarp();
  static eng::AnimationCurve CopyCurve(const eng::AnimationCurve& curve) { return eng::AnimationCurve(curve.keys()); }

  eng::Ref<eng::TextRenderer> textMesh;
  eng::AnimationCurve vertexCurve;
  float curveScale = 1;
  /// curveScale x 10 while running.
  float activeCurveScale = 10;
  eng::RoutineHandle warpRoutine;
  /// Passes that regenerated the mesh (for tests and stats).
  int regenerations = 0;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("vertexCurve", &VYQWarpStyledText::vertexCurve);
    b.Field("curveScale", &VYQWarpStyledText::curveScale);
  }

 private:
  eng::Routine WarpText();
};
