// Mesh effects beside a UI text, rewritten each time the text's mesh is rebuilt.
//
// VYQTextExpand adds up to three passes: a four-colour gradient (per character or over the whole
// text), extra letter and line spacing, and underlines or strike-throughs drawn as solid quads
// under every line or under chosen character ranges. The underline quads sample the middle of the
// font's "*" glyph, which the component keeps in the glyph texture.
//
// VYQTextOutline prepares the mesh for an outline material: every glyph quad grows by the outline
// width, its texture coordinates follow, and channels 1 and 2 carry the glyph's ungrown texture
// box (minimum, maximum). Texts with equal colour and width share one material.
//
// Both assume six stream vertices per character record (the UI text's quads). Main thread.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class VYQTextExpand : public eng::BaseMeshEffect {
  ENG_COMPONENT(VYQTextExpand)
 public:
  bool useGradient = false;
  bool gradientPerCharacter = true;
  float gradientOffsetVertical = 0;
  float gradientOffsetHorizontal = 0;
  eng::Color topColor = eng::Color::white();
  eng::Color bottomColor = eng::Color::white();
  eng::Color leftColor = eng::Color::white();
  eng::Color rightColor = eng::Color::white();
  bool useSpacing = false;
  float letterSpacing = 0;
  float lineSpacing = 0;
  bool useUnderline = false;
  bool underlineSkipLineBreak = true;
  float underlineThickness = 1.5f;
  float underlineRaise = 0.75f;
  bool useUnderlineRaise = true;
  float underlineDrop = 0;
  eng::Color underlineColor = eng::Color::white();
  bool underlineAtMiddle = false;
  bool underlineRangesOnly = false;
  /// Inclusive character ranges, either order.
  std::vector<eng::Vector2Int> underlineRanges;

  void Awake() override;
  void OnDestroy() override;
  void ModifyMesh(eng::VertexHelper& vh) override;

  /// Keeps "*" in the font's glyph texture at the text's size and style.
  void RequestFillGlyph();
  /// Middle of the "*" glyph's texture box (bottom-left origin); (0, 0) with the warning
  /// "GetCharacterInfo failed" when the font lacks it.
  eng::Vector2 GetFillUV();

  template <class B>
  static void Reflect(B& b) {
    eng::BaseMeshEffect::Reflect(b);
    b.Field("useGradient", &VYQTextExpand::useGradient);
    b.Field("gradientPerCharacter", &VYQTextExpand::gradientPerCharacter);
    b.Field("gradientOffsetVertical", &VYQTextExpand::gradientOffsetVertical);
    b.Field("gradientOffsetHorizontal", &VYQTextExpand::gradientOffsetHorizontal);
    b.Field("topColor", &VYQTextExpand::topColor);
    b.Field("bottomColor", &VYQTextExpand::bottomColor);
    b.Field("leftColor", &VYQTextExpand::leftColor);
    b.Field("rightColor", &VYQTextExpand::rightColor);
    b.Field("useSpacing", &VYQTextExpand::useSpacing);
    b.Field("letterSpacing", &VYQTextExpand::letterSpacing);
    b.Field("lineSpacing", &VYQTextExpand::lineSpacing);
    b.Field("useUnderline", &VYQTextExpand::useUnderline);
    b.Field("underlineSkipLineBreak", &VYQTextExpand::underlineSkipLineBreak);
    b.Field("underlineThickness", &VYQTextExpand::underlineThickness);
    b.Field("underlineRaise", &VYQTextExpand::underlineRaise);
    b.Field("useUnderlineRaise", &VYQTextExpand::useUnderlineRaise);
    b.Field("underlineDrop", &VYQTextExpand::underlineDrop);
    b.Field("underlineColor", &VYQTextExpand::underlineColor);
    b.Field("underlineAtMiddle", &VYQTextExpand::underlineAtMiddle);
    b.Field("underlineRangesOnly", &VYQTextExpand::underlineRangesOnly);
    b.Field("underlineRanges", &VYQTextExpand::underlineRanges);
  }

 private:
  int GetLineOfChar(int c) const;
  float GetCharOffset(int c, float spacingTerm) const;
  float LineY(int k) const;
  void AddUnderline(int c0, int c1, float spacingTerm, float lineY);
  int FontPixelSize() const;

  eng::Ref<eng::Text> text;
  int dirtyCallback_ = 0;
  // Working state, refilled at every pass.
  std::vector<eng::TextCharInfo> characters;
  std::vector<eng::TextLineInfo> lines;
  std::vector<char32_t> textChars;
  std::vector<eng::UIVertex> vertices;
  int visibleCount = 0;
  float ppu = 1;
  eng::Vector2 fillUV;
  uint8_t fillPage = 0;
  eng::UIVertex quadBuffer[6];
};

class VYQTextOutline : public eng::BaseMeshEffect {
  ENG_COMPONENT(VYQTextOutline)
 public:
  eng::Color outlineColor = eng::Color::white();
  /// In layout units; 0 takes the material off.
  int outlineWidth = 0;
  /// Template whose shader draws the outline.
  std::shared_ptr<eng::Material> outlineMaterial;
  /// The material this component put on the text.
  std::shared_ptr<eng::Material> appliedMaterial;

  void OnEnable() override;
  void OnDisable() override;
  void ModifyMesh(eng::VertexHelper& vh) override;

  /// Adds texture coordinate channels 1 and 2 to the text's canvas.
  void EnableShaderChannels();
  /// Takes the shared material of this colour and width (made from the template when new).
  void ApplyOutlineMaterial();
  /// Grows the glyph quads of a triangle stream and records their texture boxes.
  void BuildOutlineMesh(std::vector<eng::UIVertex>& stream) const;

  /// Materials by "colour|width", shared by every outline.
  static std::unordered_map<std::string, std::shared_ptr<eng::Material>>& materialCache();

  template <class B>
  static void Reflect(B& b) {
    eng::BaseMeshEffect::Reflect(b);
    b.Field("outlineColor", &VYQTextOutline::outlineColor);
    b.Field("outlineWidth", &VYQTextOutline::outlineWidth);
    b.Field("outlineMaterial", &VYQTextOutline::outlineMaterial);
  }

 private:
  static std::vector<eng::UIVertex>& streamBuffer();
};
