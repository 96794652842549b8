#include "engine/text/text_renderer.h"

#include "engine/render/material.h"
#include "engine/scene/game_object.h"

namespace eng {

TextSettings TextRenderer::Settings() const {
  TextSettings s;
  s.font = font ? font.get() : defaultFont_.get();
  s.fontSize = fontSize;
  s.fontStyle = fontStyle;
  s.lineSpacing = lineSpacing;
  s.richText = richText;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.color = color;
  float cs = characterSize > 0 ? characterSize : 0.01f;
  Vector2 pivot = AnchorPivot(alignment);
  s.rect = {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y};
  s.scale = cs;
  return s;
}

bool TextRenderer::Changed(const TextSettings& s) const {
  const TextSettings& b = built_;
  return !everBuilt_ || builtText_ != text || s.font != b.font || s.fontSize != b.fontSize || s.fontStyle != b.fontStyle ||
         s.lineSpacing != b.lineSpacing || s.richText != b.richText || s.alignment != b.alignment ||
         s.horizontalOverflow != b.horizontalOverflow || s.verticalOverflow != b.verticalOverflow || s.color != b.color ||
         !(s.rect == b.rect) || s.scale != b.scale;
}

const TextLayout& TextRenderer::layout() {
  if (!font && !defaultFont_) defaultFont_ = Font::Default();
  TextSettings s = Settings();
  if (Changed(s)) {
    layout_.Build(text, s);
    builtText_ = text;
    built_ = s;
    everBuilt_ = true;
  }
  return layout_;
}

Bounds TextRenderer::bounds() const {
  Rect r = layout_.textBounds();
  Bounds local{{r.center().x, r.center().y, 0}, {r.width * 0.5f, r.height * 0.5f, 0}};
  return TransformBounds(transform()->localToWorldMatrix(), local);
}

void TextRenderer::Collect(RenderContext& ctx) {
  if (text.empty()) return;
  const TextLayout& lay = layout();
  if (lay.visibleCharacterCount() == 0) return;
  const Material* mat = sharedMaterials.empty() || !sharedMaterials[0] ? Material::DefaultSprite().get()
                                                                       : sharedMaterials[0].get();
  Color tint = mat->tint();
  const Matrix4x4& model = transform()->localToWorldMatrix();
  Projector pj = ctx.MakeProjector(model);
  float depth = pj.Depth({0, 0, 0});
  if (depth < ctx.nearClip || depth > ctx.farClip) return;
  MarkVisible();
  RenderContext::SortKey key = KeyFor(mat);
  const auto& verts = lay.vertices();
  const auto& pages = lay.pages();
  const int n = lay.characterCount();
  // One item per atlas page (usually one), quads in text order.
  static thread_local std::vector<int> idx;
  for (int first = 0; first < n; ++first) {
    Texture* page = pages[size_t(first)];
    if (!page) continue;
    bool seen = false;
    for (int k = 0; k < first && !seen; ++k) seen = pages[size_t(k)] == page;
    if (seen) continue;
    idx.clear();
    for (int k = first; k < n; ++k) {
      if (pages[size_t(k)] != page) continue;
      int base;
      DrawVertex* v = ctx.AllocVertices(4, base);
      for (int q = 0; q < 4; ++q) {
        const DrawVertex& src = verts[size_t(k) * 4 + size_t(q)];
        Vector3 p = pj.Apply({src.position.x, src.position.y, 0});
        Color c = Color(src.color) * tint;
        v[q] = {{p.x, p.y}, Color32(c), src.uv};
      }
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    ctx.AddItem(key, depth, mat->Resolve(page), mat->blend(), idx.data(), int(idx.size()));
  }
}

}  // namespace eng
