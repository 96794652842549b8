/*
 * Lays out text and turns it into a mesh, keeping two separate layouts. One is built with the mesh
 * at the rectangle's real size; the other is built on demand to answer preferred-size queries.
 * Both get their settings from GetGenerationSettings in layout pixels, and results are divided by
 * pixelsPerUnit to return to local units. Property changes go through Set, which calls Changed
 * only when the value differs.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace eng {

void Text::Changed() {
  // The preferred-size cache compares only width and scale, so a change of text or style must
  // invalidate it explicitly.
  forLayoutValid_ = false;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::set_text(const std::string& t) { Set(text_, t); }
void Text::set_font(std::shared_ptr<Font> f) { Set(font_, f); }
// Clamping comes before the comparison in Set, so asking for 500 when 400 is stored changes
// nothing.
void Text::set_fontSize(int s) { Set(fontSize_, std::clamp(s, 0, 400)); }
void Text::set_fontStyle(FontStyle s) { Set(fontStyle_, s); }
void Text::set_lineSpacing(float v) { Set(lineSpacing_, v); }
void Text::set_supportRichText(bool v) { Set(richText_, v); }
void Text::set_alignment(TextAnchor a) { Set(alignment_, a); }
void Text::set_horizontalOverflow(HorizontalWrapMode m) { Set(hOverflow_, m); }
void Text::set_verticalOverflow(VerticalWrapMode m) { Set(vOverflow_, m); }
void Text::set_resizeTextForBestFit(bool v) { Set(bestFit_, v); }
void Text::set_resizeTextMinSize(int v) { Set(minSize_, std::clamp(v, 0, 300)); }
void Text::set_resizeTextMaxSize(int v) { Set(maxSize_, std::clamp(v, 1, 300)); }

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  // The result is above zero even for a zero or negative canvas scale, so callers can divide by
  // it.
  return s > 0 ? s : 1.0f;
}

Font* Text::fontInUse() const {
  if (font_) return font_.get();
  // The shared pointer is kept in a member so that the raw pointer returned stays valid after this
  // call.
  if (!defaultFont_) defaultFont_ = Font::Default();
  return defaultFont_.get();
}

TextSettings Text::GetGenerationSettings(Vector2 extents) const {
  const float ppu = pixelsPerUnit();
  TextSettings s;
  s.font = fontInUse();
  // Size 14 at scale 1.5 gives 21. The limits apply after scaling, so size 0 still becomes 1, and
  // 300 at scale 2 stops at 400.
  s.fontSize = std::clamp(int(std::lround(float(fontSize_) * ppu)), 1, 400);
  s.fontStyle = fontStyle_;
  s.lineSpacing = lineSpacing_;
  s.richText = richText_;
  s.alignment = alignment_;
  s.horizontalOverflow = hOverflow_;
  s.verticalOverflow = vOverflow_;
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = std::max(1, int(std::lround(float(minSize_) * ppu)));
  s.resizeTextMaxSize = std::max(1, int(std::lround(float(maxSize_) * ppu)));
  s.color = color();
  Vector2 pivot{0.5f, 0.5f};
  if (RectTransform* rt = rectTransform()) pivot = rt->pivot();
  // Places the pivot at the origin: extents 200 x 50 with a centred pivot at scale 2 give x -200,
  // y -50, width 400, height 100.
  s.rect = {-pivot.x * extents.x * ppu, -pivot.y * extents.y * ppu, extents.x * ppu, extents.y * ppu};
  s.scale = 1.0f;
  return s;
}

// builtPpu_ starts at 0, which pixelsPerUnit never returns, so text that has not been built yet
// reports true.
bool Text::NeedsRebuild() const { return builtPpu_ != pixelsPerUnit(); }

const TextLayout& Text::cachedTextGenerator() {
  Rebuild();
  return layout_;
}

const TextLayout& Text::cachedTextGeneratorForLayout() const {
  const float ppu = pixelsPerUnit();
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width : 0;
  // Width and scale can change without passing through Changed, so they are compared on each
  // query.
  if (!forLayoutValid_ || forLayoutWidth_ != width || forLayoutPpu_ != ppu) {
    TextSettings s = GetGenerationSettings({width, 0});
    s.rect.height = 1e7f;
    // The box spans y from -1e7 to 0, which keeps its top edge at the origin while leaving the
    // height practically unbounded.
    s.rect.y = -1e7f;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    // Best fit would pick the font size from the box, but here the box is what is being measured.
    s.resizeTextForBestFit = false;
    s.alignment = TextAnchor::UpperLeft;
    forLayout_.Build(text_, s);
    forLayoutValid_ = true;
    forLayoutWidth_ = width;
    forLayoutPpu_ = ppu;
  }
  return forLayout_;
}

float Text::preferredWidth() const { return cachedTextGeneratorForLayout().preferredWidth() / pixelsPerUnit(); }
float Text::preferredHeight() const { return cachedTextGeneratorForLayout().preferredHeight() / pixelsPerUnit(); }

Texture* Text::mainTexture() const { return pages_.empty() ? nullptr : pages_[0]; }

Texture* Text::PageTexture(int page) const {
  return page >= 0 && page < int(pages_.size()) ? pages_[size_t(page)] : nullptr;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const float ppu = pixelsPerUnit();
  builtPpu_ = ppu;
  // Page indexes in the vertices refer to this list, so it is rebuilt together with the mesh.
  pages_.clear();
  RectTransform* rt = rectTransform();
  Vector2 extents = rt ? rt->rect().size() : Vector2{};
  // Built even for empty text, so the layout does not keep the records of the previous string.
  layout_.Build(text_, GetGenerationSettings(extents));
  if (text_.empty()) return;
  AddGlyphQuads(vh, layout_, ppu, pages_);
}

void Text::AddGlyphQuads(VertexHelper& vh, const TextLayout& layout, float pixelsPerUnit,
                         std::vector<Texture*>& pages) {
  const auto& chars = layout.characters();
  const auto& verts = layout.vertices();
  const auto& charPages = layout.pages();
  // Characters of lines cut by truncation are not in the mesh: the first such character ends it.
  int n = int(chars.size());
  for (int i = 0; i < int(chars.size()); ++i)
    if (!chars[size_t(i)].visible && !chars[size_t(i)].isTag) {
      // Tags are invisible too but must not end the mesh. If the first cut character has index 7,
      // seven quads or 28 vertices are added.
      n = i;
      break;
    }
  const float inv = 1.0f / pixelsPerUnit;
  for (int i = 0; i < n; ++i) {
    Texture* page = charPages[size_t(i)];
    uint8_t pageIndex = 0;
    if (page) {
      auto it = std::find(pages.begin(), pages.end(), page);
      if (it == pages.end()) {
        if (pages.size() < 255) {
          pages.push_back(page);
          pageIndex = uint8_t(pages.size() - 1);
        }
      } else {
        pageIndex = uint8_t(it - pages.begin());
      }
    }
    // Read before the four vertices are added, so the triangles index this quad even when the
    // helper already holds others.
    const int base = vh.currentVertCount();
    for (int q = 0; q < 4; ++q) {
      const DrawVertex& d = verts[size_t(i) * 4 + size_t(q)];
      UIVertex v;
      v.position = {d.position.x * inv, d.position.y * inv, 0};
      v.color = d.color;
      v.uv0 = {d.uv.x, 1.0f - d.uv.y, 0, 0};
      v.page = pageIndex;
      vh.AddVert(v);
    }
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base + 2, base + 3, base);
  }
}

}  // namespace eng
