// TextRenderer: text placed in the world (a board label, a floating number), drawn by cameras.
//
// What it draws is its text mesh (textInfo()): per atlas page, four vertices per visible character
// (bottom-left, top-left, top-right, bottom-right) in local units, with texture coordinates and
// colours, plus a record per character (visible, page, first vertex, baseline). The mesh is
// regenerated from the layout when a field changed (checked in the late update and before
// drawing) or on ForceMeshUpdate, and every regeneration is announced to the text-changed
// listeners. Code may edit the mesh and push it with UpdateVertexData; the edit is drawn until the
// next regeneration.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace eng {

/// One atlas page of a text mesh.
struct TextMeshInfo {
  Texture* texture = nullptr;
  std::vector<Vector3> vertices;  // local units
  std::vector<Vector2> uvs0;      // bottom-left origin
  std::vector<Color32> colors32;
};

struct TextMeshCharacterInfo {
  char32_t character = 0;
  /// Drawn: on a shown line, not markup, with ink.
  bool isVisible = false;
  /// The page (index in meshInfo) and first vertex of its quad; meaningful when visible.
  int materialReferenceIndex = 0;
  int vertexIndex = 0;
  /// Local y of the character's baseline.
  float baseLine = 0;
};

struct TextMeshTextInfo {
  int characterCount = 0;
  std::vector<TextMeshCharacterInfo> characterInfo;
  std::vector<TextMeshInfo> meshInfo;
};

class TextRenderer : public Renderer {
  ENG_COMPONENT(TextRenderer)
 public:
  /// Sets the text and marks the properties changed.
  void SetText(const std::string& t) {
    text = t;
    havePropertiesChanged = true;
  }
  /// Set to have the mesh regenerated at the next late update or draw (SetText sets it).
  bool havePropertiesChanged = false;
  /// Regenerates the layout and the mesh now (dropping edits) and tells the text-changed listeners.
  void ForceMeshUpdate();
  /// The mesh as it stands (edits included).
  const TextMeshTextInfo& textInfo() const { return textInfo_; }
  TextMeshTextInfo& textInfo() { return textInfo_; }
  /// Draws the mesh as edited.
  void UpdateVertexData();
  /// Box around every shown character (local units).
  Rect textBounds() { return layout().textBounds(); }
  /// Pushes since creation (UpdateVertexData calls).
  int vertexPushCount() const { return pushes_; }
  /// Listeners told about every mesh regeneration of any text renderer. Returns an id.
  static int AddTextChangedListener(std::function<void(Object*)> f);
  static void RemoveTextChangedListener(int id);

  void LateUpdate() override;

  std::string text;
  std::shared_ptr<Font> font;  // null = the default family
  int fontSize = 32;           // pixels of the glyph raster
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Color::white();
  /// Which point of the rect sits on the object's origin, and how lines align inside it.
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Layout box in world units (wrapping width, truncation height).
  Vector2 rectSize{5, 1};
  /// World units per glyph pixel.
  float characterSize = 0.01f;
  float lineSpacing = 1.0f;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;

  /// The current layout (rebuilt when any field changed since the last call).
  const TextLayout& layout();
  Bounds bounds() const override;
  void Collect(RenderContext& ctx) override;

  template <class B>
  static void Reflect(B& b) {
    Renderer::Reflect(b);
    b.Field("text", &TextRenderer::text);
    b.Field("font", &TextRenderer::font);
    b.Field("fontSize", &TextRenderer::fontSize);
    b.Field("fontStyle", &TextRenderer::fontStyle);
    b.Field("color", &TextRenderer::color);
    b.Field("alignment", &TextRenderer::alignment);
    b.Field("rectSize", &TextRenderer::rectSize);
    b.Field("characterSize", &TextRenderer::characterSize);
    b.Field("lineSpacing", &TextRenderer::lineSpacing);
    b.Field("richText", &TextRenderer::richText);
    b.Field("horizontalOverflow", &TextRenderer::horizontalOverflow);
    b.Field("verticalOverflow", &TextRenderer::verticalOverflow);
  }

 private:
  TextSettings Settings() const;
  bool Changed(const TextSettings& s) const;
  /// Rebuilds layout and mesh when forced or changed; true when it did.
  bool Regenerate(bool force);
  void BuildMesh();
  TextLayout layout_;
  TextMeshTextInfo textInfo_;
  std::vector<TextMeshInfo> drawn_;
  int pushes_ = 0;
  std::string builtText_;
  TextSettings built_;
  Font* builtFont_ = nullptr;
  bool everBuilt_ = false;
  std::shared_ptr<Font> defaultFont_;
};

}  // namespace eng
