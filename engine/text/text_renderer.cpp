/*
 * Turns the renderer's fields into layout settings, rebuilds the layout and mesh when those
 * settings differ from the last build, and projects the mesh into the draw list. Regenerate is the
 * gate that the late update, layout() and drawing go through. The mesh exists twice: textInfo_ is
 * the copy callers may edit, drawn_ is the one Collect reads, and Regenerate and UpdateVertexData
 * copy the first over the second. The listener list is shared by all text renderers.
 */
#include "engine/text/text_renderer.h"

#include <algorithm>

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
  // A zero or negative size falls back to 0.01, so the layout is handed a positive scale.
  float cs = characterSize > 0 ? characterSize : 0.01f;
  Vector2 pivot = AnchorPivot(alignment);
  // Puts the anchor on the local origin: MiddleCenter with a 5 by 1 rect starts the box at (-2.5,
  // -0.5).
  s.rect = {-pivot.x * rectSize.x, -pivot.y * rectSize.y, rectSize.x, rectSize.y};
  s.scale = cs;
  return s;
}

// Compares what Settings fills in; the best-fit fields are left out because they keep their
// defaults. A setting added there must be added here too, or changing it alone would not rebuild
// the mesh.
bool TextRenderer::Changed(const TextSettings& s) const {
  const TextSettings& b = built_;
  return !everBuilt_ || builtText_ != text || s.font != b.font || s.fontSize != b.fontSize || s.fontStyle != b.fontStyle ||
         s.lineSpacing != b.lineSpacing || s.richText != b.richText || s.alignment != b.alignment ||
         s.horizontalOverflow != b.horizontalOverflow || s.verticalOverflow != b.verticalOverflow || s.color != b.color ||
         !(s.rect == b.rect) || s.scale != b.scale;
}

namespace {
struct TextChangedListener {
  int id;
  std::function<void(Object*)> f;
};
std::vector<TextChangedListener>& TextChangedListeners() {
  static std::vector<TextChangedListener> v;
  return v;
}
// Starts at 1 because 0 is the id returned for an empty function.
int nextTextChangedId = 1;
}  // namespace

int TextRenderer::AddTextChangedListener(std::function<void(Object*)> f) {
  if (!f) return 0;
  int id = nextTextChangedId++;
  TextChangedListeners().push_back({id, std::move(f)});
  return id;
}

// The entry is only emptied here; the next regeneration that rebuilds erases it. An unknown id
// changes nothing.
void TextRenderer::RemoveTextChangedListener(int id) {
  auto& v = TextChangedListeners();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->id == id) {
      it->f = nullptr;  // removed while the listeners run: skipped, erased afterwards
      break;
    }
}

bool TextRenderer::Regenerate(bool force) {
  if (!font && !defaultFont_) defaultFont_ = Font::Default();
  TextSettings s = Settings();
  if (!force && !havePropertiesChanged && !Changed(s)) return false;
  layout_.Build(text, s);
  builtText_ = text;
  built_ = s;
  everBuilt_ = true;
  // Cleared before the listeners run, like the built state above, so a listener that calls
  // layout() without changing a field does not start another rebuild.
  havePropertiesChanged = false;
  BuildMesh();
  // Copied before the listeners run, so mesh edits made by a listener need UpdateVertexData to be
  // drawn.
  drawn_ = textInfo_.meshInfo;
  // Copy first: a listener may add or remove listeners.
  std::vector<std::function<void(Object*)>> calls;
  for (auto& l : TextChangedListeners())
    if (l.f) calls.push_back(l.f);
  for (auto& f : calls) f(this);
  auto& v = TextChangedListeners();
  v.erase(std::remove_if(v.begin(), v.end(), [](const TextChangedListener& l) { return !l.f; }), v.end());
  return true;
}

// Sorts the visible quads into one mesh per atlas page. Invisible characters keep their record but
// add no vertices, so vertexIndex differs from the layout's 4i: in "a b" on one page, b is
// character 2 but its quad starts at vertex 4, not 8.
void TextRenderer::BuildMesh() {
  const auto& chars = layout_.characters();
  const auto& lines = layout_.lines();
  const auto& verts = layout_.vertices();
  const auto& pages = layout_.pages();
  textInfo_.characterCount = int(chars.size());
  textInfo_.characterInfo.assign(chars.size(), {});
  textInfo_.meshInfo.clear();
  for (size_t i = 0; i < chars.size(); ++i) {
    const TextCharInfo& c = chars[i];
    TextMeshCharacterInfo& info = textInfo_.characterInfo[i];
    info.character = c.codepoint;
    if (c.line >= 0 && c.line < int(lines.size())) info.baseLine = lines[size_t(c.line)].topY - lines[size_t(c.line)].ascent;
    Texture* page = i < pages.size() ? pages[i] : nullptr;
    info.isVisible = c.visible && page != nullptr;
    if (!info.isVisible) continue;
    int m = 0;
    while (m < int(textInfo_.meshInfo.size()) && textInfo_.meshInfo[size_t(m)].texture != page) ++m;
    if (m == int(textInfo_.meshInfo.size())) textInfo_.meshInfo.push_back({page, {}, {}, {}});
    TextMeshInfo& mesh = textInfo_.meshInfo[size_t(m)];
    info.materialReferenceIndex = m;
    info.vertexIndex = int(mesh.vertices.size());
    // The layout's quad is top-left, top-right, bottom-right, bottom-left.
    for (int q : {3, 0, 1, 2}) {
      const DrawVertex& d = verts[i * 4 + size_t(q)];
      mesh.vertices.push_back({d.position.x, d.position.y, 0});
      // Flips v to a bottom-left origin; Collect flips it back, so 0.25 is stored as 0.75 and
      // drawn as 0.25.
      mesh.uvs0.push_back({d.uv.x, 1.0f - d.uv.y});
      mesh.colors32.push_back(d.color);
    }
  }
}

const TextLayout& TextRenderer::layout() {
  Regenerate(false);
  return layout_;
}

void TextRenderer::ForceMeshUpdate() { Regenerate(true); }

void TextRenderer::UpdateVertexData() {
  drawn_ = textInfo_.meshInfo;
  ++pushes_;
}

void TextRenderer::LateUpdate() { Regenerate(false); }

// Uses the layout as last built, without checking for changed fields; the box is flat in z before
// the transform is applied.
Bounds TextRenderer::bounds() const {
  Rect r = layout_.textBounds();
  Bounds local{{r.center().x, r.center().y, 0}, {r.width * 0.5f, r.height * 0.5f, 0}};
  return TransformBounds(transform()->localToWorldMatrix(), local);
}

void TextRenderer::Collect(RenderContext& ctx) {
  if (text.empty()) return;
  Regenerate(false);
  if (drawn_.empty()) return;
  const Material* mat = sharedMaterials.empty() || !sharedMaterials[0] ? Material::DefaultSprite().get()
                                                                       : sharedMaterials[0].get();
  Color tint = mat->tint();
  const Matrix4x4& model = transform()->localToWorldMatrix();
  Projector pj = ctx.MakeProjector(model);
  float depth = pj.Depth({0, 0, 0});
  // The depth is that of the object's origin, so the text is dropped or sorted as a whole, not per
  // character.
  if (depth < ctx.nearClip || depth > ctx.farClip) return;
  MarkVisible();
  RenderContext::SortKey key = KeyFor(mat);
  // One item per atlas page (usually one), quads in text order.
  static thread_local std::vector<int> idx;
  for (const TextMeshInfo& mesh : drawn_) {
    if (!mesh.texture) continue;
    idx.clear();
    // Edited arrays may differ in length: the shortest counts, rounded down to whole quads, so 11
    // vertices, 10 uvs and 12 colours draw 8 vertices.
    const size_t n = std::min({mesh.vertices.size(), mesh.uvs0.size(), mesh.colors32.size()}) / 4 * 4;
    for (size_t k = 0; k < n; k += 4) {
      int base;
      DrawVertex* v = ctx.AllocVertices(4, base);
      for (size_t q = 0; q < 4; ++q) {
        const Vector3& p0 = mesh.vertices[k + q];
        Vector3 p = pj.Apply({p0.x, p0.y, p0.z});
        Color c = Color(mesh.colors32[k + q]) * tint;
        v[q] = {{p.x, p.y}, Color32(c), {mesh.uvs0[k + q].x, 1.0f - mesh.uvs0[k + q].y}};
      }
      // bottom-left, top-left, top-right, bottom-right
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!idx.empty()) ctx.AddItem(key, depth, mat->Resolve(mesh.texture), mat->blend(), idx.data(), int(idx.size()));
  }
}

}  // namespace eng
