// TextRenderer: text placed in the world (a board label, a floating number), drawn by cameras.
#pragma once

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace eng {

class TextRenderer : public Renderer {
  ENG_COMPONENT(TextRenderer)
 public:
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
  TextLayout layout_;
  std::string builtText_;
  TextSettings built_;
  Font* builtFont_ = nullptr;
  bool everBuilt_ = false;
  std::shared_ptr<Font> defaultFont_;
};

}  // namespace eng
