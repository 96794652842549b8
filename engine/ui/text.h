// Text: a UI graphic that lays out and draws text in its rect.
//
// Glyphs are rasterised at fontSize x pixelsPerUnit (the canvas scale factor), so text stays sharp
// on any screen. The layout records (cachedTextGenerator) are in layout pixels: local units times
// pixelsPerUnit, origin at the pivot, y up. The mesh has one quad (4 vertices: top-left, top-right,
// bottom-right, bottom-left; two triangles) per character of the text up to the last shown line,
// rich-text tags included as invisible quads, so character i owns vertices 4i..4i+3.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace eng {

class Text : public MaskableGraphic, public ILayoutElement {
  ENG_COMPONENT(Text)
 public:
  const std::string& text() const { return text_; }
  void set_text(const std::string& t);
  /// The font (null: the default family).
  const std::shared_ptr<Font>& font() const { return font_; }
  void set_font(std::shared_ptr<Font> f);
  int fontSize() const { return fontSize_; }
  void set_fontSize(int s);
  FontStyle fontStyle() const { return fontStyle_; }
  void set_fontStyle(FontStyle s);
  float lineSpacing() const { return lineSpacing_; }
  void set_lineSpacing(float v);
  bool supportRichText() const { return richText_; }
  void set_supportRichText(bool v);
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a);
  /// Kept for prefabs; lines align by their advance widths.
  bool alignByGeometry = false;
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void set_horizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void set_verticalOverflow(VerticalWrapMode m);
  bool resizeTextForBestFit() const { return bestFit_; }
  void set_resizeTextForBestFit(bool v);
  int resizeTextMinSize() const { return minSize_; }
  void set_resizeTextMinSize(int v);
  int resizeTextMaxSize() const { return maxSize_; }
  void set_resizeTextMaxSize(int v);

  /// Layout pixels per local unit: the canvas' scale factor (1 without a canvas).
  float pixelsPerUnit() const;
  /// The layout of what is drawn (rebuilt first when dirty). Records are in layout pixels.
  const TextLayout& cachedTextGenerator();
  /// The layout used for preferred sizes: the rect's width, unbounded height, no best fit.
  const TextLayout& cachedTextGeneratorForLayout() const;
  /// Layout settings for a box of `extents` local units (in layout pixels, as the layouts use).
  TextSettings GetGenerationSettings(Vector2 extents) const;
  /// The font drawn with (the default family when none is set).
  Font* fontInUse() const;

  Texture* mainTexture() const override;
  Texture* PageTexture(int page) const override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  /// Widest line without wrapping.
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  /// Height of all lines wrapped to the current width.
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  template <class B>
  static void Reflect(B& b) {
    MaskableGraphic::Reflect(b);
    b.template Property<std::string>(
        "text", [](const Text& t) { return t.text_; }, [](Text& t, const std::string& v) { t.set_text(v); });
    b.template Property<std::shared_ptr<Font>>(
        "font", [](const Text& t) { return t.font_; }, [](Text& t, const std::shared_ptr<Font>& f) { t.set_font(f); });
    b.template Property<int>(
        "fontSize", [](const Text& t) { return t.fontSize_; }, [](Text& t, const int& v) { t.set_fontSize(v); });
    b.template Property<FontStyle>(
        "fontStyle", [](const Text& t) { return t.fontStyle_; }, [](Text& t, const FontStyle& v) { t.set_fontStyle(v); });
    b.template Property<float>(
        "lineSpacing", [](const Text& t) { return t.lineSpacing_; }, [](Text& t, const float& v) { t.set_lineSpacing(v); });
    b.template Property<bool>(
        "supportRichText", [](const Text& t) { return t.richText_; },
        [](Text& t, const bool& v) { t.set_supportRichText(v); });
    b.template Property<TextAnchor>(
        "alignment", [](const Text& t) { return t.alignment_; }, [](Text& t, const TextAnchor& v) { t.set_alignment(v); });
    b.Field("alignByGeometry", &Text::alignByGeometry);
    b.template Property<HorizontalWrapMode>(
        "horizontalOverflow", [](const Text& t) { return t.hOverflow_; },
        [](Text& t, const HorizontalWrapMode& v) { t.set_horizontalOverflow(v); });
    b.template Property<VerticalWrapMode>(
        "verticalOverflow", [](const Text& t) { return t.vOverflow_; },
        [](Text& t, const VerticalWrapMode& v) { t.set_verticalOverflow(v); });
    b.template Property<bool>(
        "resizeTextForBestFit", [](const Text& t) { return t.bestFit_; },
        [](Text& t, const bool& v) { t.set_resizeTextForBestFit(v); });
    b.template Property<int>(
        "resizeTextMinSize", [](const Text& t) { return t.minSize_; },
        [](Text& t, const int& v) { t.set_resizeTextMinSize(v); });
    b.template Property<int>(
        "resizeTextMaxSize", [](const Text& t) { return t.maxSize_; },
        [](Text& t, const int& v) { t.set_resizeTextMaxSize(v); });
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool NeedsRebuild() const override;
  /// Adds one quad per character of `layout` up to the first one cut by truncation (tags included,
  /// as invisible quads), in local units: layout pixels divided by `pixelsPerUnit`, v flipped for
  /// the atlas. Each glyph's atlas page is added to `pages` once (255 at most; later ones draw
  /// with page 0) and its index set on the quad's vertices.
  static void AddGlyphQuads(VertexHelper& vh, const TextLayout& layout, float pixelsPerUnit,
                            std::vector<Texture*>& pages);

 private:
  void Changed();
  template <class T>
  void Set(T& field, const T& v) {
    if (field == v) return;
    field = v;
    Changed();
  }

  std::string text_;
  std::shared_ptr<Font> font_;
  mutable std::shared_ptr<Font> defaultFont_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  float lineSpacing_ = 1;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int minSize_ = 10, maxSize_ = 40;

  TextLayout layout_;
  float builtPpu_ = 0;
  std::vector<Texture*> pages_;
  // Preferred-size layout and what it was built for.
  mutable TextLayout forLayout_;
  mutable bool forLayoutValid_ = false;
  mutable float forLayoutWidth_ = -1, forLayoutPpu_ = 0;
};

}  // namespace eng
