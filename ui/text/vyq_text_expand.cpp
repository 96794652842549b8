/*
 * Rewrites a UI text's triangle stream during mesh building. VYQTextExpand::ModifyMesh copies the
 * text's layout and stream into members, runs the gradient, spacing and underline passes over them
 * and hands the stream back; the helpers read those members, so they are only meaningful inside a
 * pass. The order matters: the gradient measures glyph boxes before spacing moves them, and
 * underline quads are appended last, untinted and unmoved, so GetCharOffset and LineY must repeat
 * the spacing arithmetic. VYQTextOutline picks its material when enabled and grows the triangles
 * in its own ModifyMesh, through one buffer shared by all outlines.
 */
#include "ui/text/vyq_text_expand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using eng::Color;
using eng::UIVertex;
using eng::Vector2;

// ---- VYQTextExpand -------------------------------------------------------------------------------

void VYQTextExpand::Awake() {
  text = eng::Ref<eng::Text>(GetComponent<eng::Text>());
  // The callback captures this, so it must not outlive the component; OnDestroy unregisters it. An
  // id of 0 stands for no registration.
  if (text) dirtyCallback_ = text->RegisterDirtyMaterialCallback([this] { RequestFillGlyph(); });
}

void VYQTextExpand::OnDestroy() {
  if (text && dirtyCallback_) text->UnregisterDirtyCallback(dirtyCallback_);
  dirtyCallback_ = 0;
  eng::BaseMeshEffect::OnDestroy();
}

// RequestFillGlyph and GetFillUV both take the size from here, so the lookup asks for the very
// glyph that was requested. Font size 14 at 1.5 pixels per unit gives 21; the result is never
// below 1.
int VYQTextExpand::FontPixelSize() const {
  // Glyphs are rasterised at the font size times the canvas scale.
  return std::max(1, int(std::lround(float(text->fontSize()) * text->pixelsPerUnit())));
}

void VYQTextExpand::RequestFillGlyph() {
  if (!text) return;
  if (eng::Font* f = text->fontInUse()) f->RequestCharactersInTexture("*", FontPixelSize(), text->fontStyle());
}

// Also sets fillPage, which AddUnderline reads along with the returned point. Without a glyph the
// page stays 0.
Vector2 VYQTextExpand::GetFillUV() {
  fillPage = 0;
  eng::Font* f = text ? text->fontInUse() : nullptr;
  eng::GlyphInfo g;
  if (!f || !f->GetCharacterInfo(U'*', g, FontPixelSize(), text->fontStyle()) || !g.page) {
    eng::Log::Warning("GetCharacterInfo failed");
    return {0, 0};
  }
  // Turns the glyph's texture pointer into the page index a vertex stores. The index must fit in a
  // uint8_t, hence the bound; the search ends at the first missing page.
  for (int p = 0; p < 255; ++p) {
    eng::Texture* t = text->PageTexture(p);
    if (!t) break;
    if (t == g.page) {
      fillPage = uint8_t(p);
      break;
    }
  }
  // The average of the four corners; the glyph box has a top-left origin, meshes a bottom-left one.
  Vector2 mid = (g.uvTopLeft + g.uvBottomRight) * 0.5f;
  // A box from 0.2 to 0.3 below the top has its middle at 0.25, which becomes 0.75 from the
  // bottom.
  return {mid.x, 1.0f - mid.y};
}

int VYQTextExpand::GetLineOfChar(int c) const {
  const int L = int(lines.size());
  for (int k = 0; k + 1 < L; ++k)
    if (lines[size_t(k)].startCharIdx <= c && c < lines[size_t(k + 1)].startCharIdx) return k;
  if (L > 0 && c >= lines[size_t(L - 1)].startCharIdx && c < int(characters.size())) return L - 1;
  return -1;
}

// Left edge of a character in layout units. spacingTerm is letterSpacing times the index of the
// line's first character, so the added shift counts from the line start as in the spacing pass:
// spacing 2, line start 10 and c = 13 give 26 - 20 = 6.
float VYQTextExpand::GetCharOffset(int c, float spacingTerm) const {
  float x = characters[size_t(c)].cursorPos.x / ppu;
  if (useSpacing) x += letterSpacing * float(c) - spacingTerm;
  return x;
}

// Height of the underline before the raise. underlineDrop is divided by ppu with the line metrics,
// while raise and thickness are applied afterwards in layout units. Top 40, height 20, no drop and
// ppu 2 give 10 at the bottom of the line, or 15 at its middle. The lineSpacing term matches the
// shift the glyphs of line k received.
float VYQTextExpand::LineY(int k) const {
  const eng::TextLineInfo& l = lines[size_t(k)];
  float y = (l.topY - (underlineAtMiddle ? l.height * 0.5f : l.height) - underlineDrop) / ppu;
  if (useSpacing) y += lineSpacing * float(k);
  return y;
}

void VYQTextExpand::AddUnderline(int c0, int c1, float spacingTerm, float lineY) {
  if (c0 < 0 || c1 >= int(characters.size())) return;
  // textChars is filled only when this option is on. A line holding nothing but its break shrinks
  // to c1 < c0 and draws nothing.
  if (underlineSkipLineBreak && c1 < int(textChars.size()) && textChars[size_t(c1)] == U'\n') --c1;
  if (c1 < c0) return;
  const float left = GetCharOffset(c0, spacingTerm);
  const float right = GetCharOffset(c1, spacingTerm) + characters[size_t(c1)].charWidth / ppu;
  const float top = lineY + (useUnderlineRaise ? underlineRaise : 0.0f);
  const float bottom = top - underlineThickness;
  const Vector2 corners[6] = {{left, top}, {right, top}, {right, bottom}, {left, top}, {right, bottom}, {left, bottom}};
  const eng::Color32 colour(underlineColor);
  // All six vertices share one texture point, so the quad is filled evenly with that texel times
  // the underline colour.
  for (int i = 0; i < 6; ++i) {
    UIVertex v;
    v.position = {corners[i].x, corners[i].y, 0};
    v.color = colour;
    v.uv0 = {fillUV.x, fillUV.y, 0, 0};
    v.page = fillPage;
    quadBuffer[i] = v;
  }
  vertices.insert(vertices.end(), quadBuffer, quadBuffer + 6);
}

void VYQTextExpand::ModifyMesh(eng::VertexHelper& vh) {
  // Each early return leaves the mesh as it came, because vh is not touched until the stream is
  // taken out below.
  if (!isActiveAndEnabled() || !text) return;
  if (!useGradient && !useSpacing && !useUnderline) return;
  eng::RectTransform* rt = text->rectTransform();
  if (!rt || rt->rect().width <= 0 || rt->rect().height <= 0) return;

  const eng::TextLayout& layout = text->cachedTextGenerator();
  characters = layout.characters();
  lines = layout.lines();
  visibleCount = layout.visibleCharacterCount();
  // ppu is a divisor in GetCharOffset and LineY, so a scale of zero or less is replaced by 1.
  ppu = text->pixelsPerUnit() > 0 ? text->pixelsPerUnit() : 1.0f;
  textChars.clear();
  if (useUnderline && underlineSkipLineBreak)
    for (const auto& c : characters) textChars.push_back(c.codepoint);
  vh.GetUIVertexStream(vertices);
  // The edited stream is added back at the end; without the clear the original glyphs would be
  // drawn as well.
  vh.Clear();
  const int count = int(vertices.size());

  if (useGradient || useSpacing) {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
      // The box is measured once for the whole text, or again at every sixth vertex for one
      // character. This pass changes colours only, so the box stays valid for all vertices it
      // covers.
      if (i == 0 || (gradientPerCharacter && i % 6 == 0)) {
        const int from = i, to = gradientPerCharacter ? std::min(i + 6, count) : count;
        minX = maxX = vertices[size_t(from)].position.x;
        minY = maxY = vertices[size_t(from)].position.y;
        for (int j = from; j < to; ++j) {
          const eng::Vector3& p = vertices[size_t(j)].position;
          minX = std::min(minX, p.x);
          maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y);
          maxY = std::max(maxY, p.y);
        }
      }
      const float width = maxX - minX, height = maxY - minY;
      UIVertex& v = vertices[size_t(i)];
      // Position within the box, 0 at the bottom and 1 at the top, then shifted by the offset. For
      // a box from 10 to 30, y = 25 and an offset of 0.1 give 0.85. A flat box counts as position
      // 0.
      const float tv = eng::Mathf::Clamp01((height > 0 ? (v.position.y - minY) / height : 0) + gradientOffsetVertical);
      const float th = eng::Mathf::Clamp01((width > 0 ? (v.position.x - minX) / width : 0) + gradientOffsetHorizontal);
      // The colours in 8-bit channels, as they are stored.
      const Color top = eng::Color32(topColor), bottom = eng::Color32(bottomColor);
      const Color l = eng::Color32(leftColor), r = eng::Color32(rightColor);
      const Color vertical = bottom + (top - bottom) * tv;
      const Color horizontal = l + (r - l) * th;
      const Color c = Color(v.color);
      // Both gradients multiply the text's own colour and alpha, so white gradient colours leave
      // it unchanged and a faded text stays faded.
      v.color = eng::Color32(Color{c.r * vertical.r * horizontal.r, c.g * vertical.g * horizontal.g,
                                   c.b * vertical.b * horizontal.b, c.a * vertical.a * horizontal.a});
    }
  }

  if (useSpacing) {
    int n = 0;
    for (int f = 0; f + 5 < count; f += 6) {
      const int c = f / 6;
      const int g = GetLineOfChar(c);
      // n counts quads since the line start. With lines starting at 0 and 5 and a letterSpacing of
      // 2, quad 3 moves by 6 and quad 5 by 0.
      if (g >= 0 && lines[size_t(g)].startCharIdx == c) n = 0;
      else if (f > 0) ++n;
      for (int j = f; j < f + 6; ++j) {
        vertices[size_t(j)].position.x += letterSpacing * float(n);
        vertices[size_t(j)].position.y += lineSpacing * float(g);
      }
    }
  }

  if (useUnderline && !lines.empty()) {
    // Must come before any AddUnderline, which copies fillUV and fillPage into the quads.
    fillUV = GetFillUV();
    const int L = int(lines.size());
    auto firstOf = [&](int k) { return lines[size_t(k)].startCharIdx; };
    if (!underlineRangesOnly) {
      for (int k = 0; k < L; ++k) {
        const int start = firstOf(k);
        // end is exclusive. Starts 0 and 5 with 8 visible characters give the underlines 0 to 4
        // and 5 to 7.
        const int end = k + 1 < L ? firstOf(k + 1) : visibleCount;
        if (end > start) AddUnderline(start, end - 1, letterSpacing * float(start), LineY(k));
      }
    } else {
      for (const eng::Vector2Int& range : underlineRanges) {
        // Sorts the range and clips it to the visible characters: (9, 3) with 8 visible becomes 3
        // to 7. A range wholly below zero gives hi < 0, which has no line and is skipped.
        const int lo = std::max(0, std::min(range.x, range.y));
        if (lo >= visibleCount) continue;
        const int hi = std::min(std::max(range.x, range.y), visibleCount - 1);
        const int k0 = GetLineOfChar(lo), k1 = GetLineOfChar(hi);
        if (k0 < 0 || k1 < 0) continue;
        if (k0 == k1) {
          AddUnderline(lo, hi, letterSpacing * float(firstOf(k0)), LineY(k0));
          continue;
        }
        // One quad per line: starts 0, 5, 9 and the range 3 to 10 give 3-4, 5-8 and 9-10. The
        // spacing term uses the line's first character even where the range begins later, since
        // the glyphs were shifted from there.
        for (int k = k0; k <= k1; ++k) {
          const int first = firstOf(k);
          const int last = k + 1 < L ? firstOf(k + 1) - 1 : visibleCount - 1;
          AddUnderline(k == k0 ? lo : first, k == k1 ? hi : last, letterSpacing * float(first), LineY(k));
        }
      }
    }
  }

  vh.AddUIVertexTriangleStream(vertices);
}

// ---- VYQTextOutline ------------------------------------------------------------------------------

std::vector<UIVertex>& VYQTextOutline::streamBuffer() {
  // One buffer serves every outline component, so its contents hold only within a single
  // ModifyMesh call.
  static std::vector<UIVertex> buffer;
  return buffer;
}

std::unordered_map<std::string, std::shared_ptr<eng::Material>>& VYQTextOutline::materialCache() {
  // The map is allocated once and never destroyed, so references to it stay valid during static
  // destruction at exit.
  static auto* cache = new std::unordered_map<std::string, std::shared_ptr<eng::Material>>();
  return *cache;
}

void VYQTextOutline::OnEnable() {
  eng::BaseMeshEffect::OnEnable();
  EnableShaderChannels();
  ApplyOutlineMaterial();
  if (eng::Graphic* g = graphic()) g->SetVerticesDirty();
}

// Dirtying the vertices has the mesh built again without this effect, which removes the growth
// along with the material.
void VYQTextOutline::OnDisable() {
  if (eng::Graphic* g = graphic()) {
    g->set_material(nullptr);
    g->SetVerticesDirty();
  }
  eng::BaseMeshEffect::OnDisable();
}

void VYQTextOutline::EnableShaderChannels() {
  eng::Graphic* g = graphic();
  eng::Canvas* canvas = g ? g->canvas() : nullptr;
  if (!canvas) return;
  const int wanted = eng::AdditionalCanvasShaderChannels::TexCoord1 | eng::AdditionalCanvasShaderChannels::TexCoord2;
  // The new bits are ORed in, so channels that others enabled stay on.
  if ((canvas->additionalShaderChannels() & wanted) != wanted)
    canvas->set_additionalShaderChannels(canvas->additionalShaderChannels() | wanted);
}

namespace {
/// A colour as the engine prints colours: "RGBA(1.000, 0.500, 0.000, 1.000)".
std::string ColorText(const Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}
}  // namespace

void VYQTextOutline::ApplyOutlineMaterial() {
  eng::Graphic* g = graphic();
  if (!g) return;
  if (outlineWidth == 0 || !isActiveAndEnabled()) {
    g->set_material(nullptr);
    return;
  }
  // The key holds three decimals per channel, so colours that differ by less can share a material.
  // Width 2 ends the key in "|2".
  const std::string key = ColorText(outlineColor) + "|" + std::to_string(outlineWidth);
  auto& cache = materialCache();
  if (auto it = cache.find(key); it != cache.end()) appliedMaterial = it->second;
  if (outlineMaterial && !appliedMaterial) {
    auto m = eng::Material::Create(outlineMaterial->shader(), "TextOutline " + key);
    m->SetColor("_OutlineColor", outlineColor);
    m->SetFloat("_OutlineWidth", float(outlineWidth));
    cache[key] = m;
    appliedMaterial = m;
  }
  if (appliedMaterial) g->set_material(appliedMaterial);
}

void VYQTextOutline::ModifyMesh(eng::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  std::vector<UIVertex>& stream = streamBuffer();
  vh.GetUIVertexStream(stream);
  BuildOutlineMesh(stream);
  vh.Clear();
  vh.AddUIVertexTriangleStream(stream);
}

// Each triangle is handled alone, yet both halves of an upright quad grow alike because they have
// the same bounding box and so the same centre. The corner at p[1] must be the right angle, so
// that the edges to p[0] and p[2] are sides and not the diagonal.
void VYQTextOutline::BuildOutlineMesh(std::vector<UIVertex>& stream) const {
  const Vector2 right{1, 0}, up{0, 1};
  const float w = float(outlineWidth);
  for (size_t i = 0; i + 2 < stream.size(); i += 3) {
    UIVertex* v[3] = {&stream[i], &stream[i + 1], &stream[i + 2]};
    Vector2 p[3], t[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = {v[k]->position.x, v[k]->position.y};
      t[k] = {v[k]->uv0.x, v[k]->uv0.y};
    }
    const Vector2 centre{(std::min({p[0].x, p[1].x, p[2].x}) + std::max({p[0].x, p[1].x, p[2].x})) * 0.5f,
                         (std::min({p[0].y, p[1].y, p[2].y}) + std::max({p[0].y, p[1].y, p[2].y})) * 0.5f};
    Vector2 edgeX, edgeY, uvX, uvY;
    // The edge closer to horizontal becomes edgeX. For (0,0), (0,10), (10,10) that is p[2] - p[1],
    // and the texture edges are chosen to match.
    if (std::fabs(Vector2::Dot((p[1] - p[0]).normalized(), right)) >
        std::fabs(Vector2::Dot((p[2] - p[1]).normalized(), right))) {
      edgeX = p[1] - p[0];
      edgeY = p[2] - p[1];
      uvX = t[1] - t[0];
      uvY = t[2] - t[1];
    } else {
      edgeX = p[2] - p[1];
      edgeY = p[1] - p[0];
      uvX = t[2] - t[1];
      uvY = t[1] - t[0];
    }
    const Vector2 uvMin = Vector2::Min(Vector2::Min(t[0], t[1]), t[2]);
    const Vector2 uvMax = Vector2::Max(Vector2::Max(t[0], t[1]), t[2]);
    const float lx = edgeX.magnitude(), ly = edgeY.magnitude();
    // The signs undo the direction in which an edge happens to run, so both triangles move their
    // coordinates outwards. Width 2 on an edge of length 10 that spans 0.1 of the texture moves
    // the right corner by 0.02, whether the edge points right or left. The texture edges are
    // vectors, so a glyph stored rotated is followed too.
    const float sx = Vector2::Dot(edgeX, right) > 0 ? 1.0f : -1.0f;
    const float sy = Vector2::Dot(edgeY, up) > 0 ? 1.0f : -1.0f;
    for (int k = 0; k < 3; ++k) {
      const float dx = p[k].x > centre.x ? w : -w;
      const float dy = p[k].y > centre.y ? w : -w;
      v[k]->position.x += dx;
      v[k]->position.y += dy;
      Vector2 uv = t[k];
      // A degenerate edge (an invisible quad) has no texture direction to follow.
      if (lx > 0) uv += uvX * (dx * sx / lx);
      if (ly > 0) uv += uvY * (dy * sy / ly);
      // Kept inside the texture: the renderer refuses a whole draw list with a coordinate outside
      // 0..1, and the outline shader limits sampling to the ungrown box anyway.
      v[k]->uv0 = {eng::Mathf::Clamp01(uv.x), eng::Mathf::Clamp01(uv.y), 0, 0};
      v[k]->uv1 = {uvMin.x, uvMin.y, 0, 0};
      v[k]->uv2 = {uvMax.x, uvMax.y, 0, 0};
    }
  }
}
