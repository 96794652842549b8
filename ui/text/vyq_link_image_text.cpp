/*
 * Turns tagged text into a mesh, picture children and clickable link boxes. SetVerticesDirty runs
 * the tag scan first: BuildDisplayText strips the link tags and records each link's vertex range,
 * then UpdateInlineImages matches pooled images to the picture tags. OnPopulateMesh later lays out
 * that same display text, so the recorded numbers index its vertices; it places the pictures and
 * derives the link boxes. Clicks are tested against those boxes, so a link answers only after a
 * mesh build.
 */
#include "ui/text/vyq_link_image_text.h"

#include <algorithm>
#include <cstdlib>
// GCC 12 reports maybe-uninitialized members inside std::regex's own state machine when built with
// the sanitizers; the warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "engine/assets/asset.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/vertex_helper.h"

using eng::Vector2;

namespace {
// std::regex has no single-line mode: [\s\S] stands for "any character, line breaks too".
const std::regex& QuadPattern() {
  // Spacing must match exactly, down to the blank before the closing slash. "48", ".5" and "50%"
  // are accepted as numbers, "48." is not.
  static const std::regex re(R"(<quad name=([\s\S]+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
  return re;
}
const std::regex& HrefPattern() {
  // The lazy link text ends at the first closing tag, so two links in one text stay two matches.
  // The target cannot contain blanks.
  static const std::regex re(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
  return re;
}
// One buffer shared by all instances, to reuse its memory. BuildDisplayText clears it on entry and
// returns a copy.
std::string& SharedBuilder() {
  static std::string b;
  return b;
}
/// Code points in the UTF-8 bytes [0, n).
int CodePoints(const std::string& s, size_t n) {
  int count = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts once.
  for (size_t i = 0; i < n && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++count;
  return count;
}
int CodePoints(const std::string& s) { return CodePoints(s, s.size()); }
/// The size attribute as a number. A percentage keeps its number: it is what the layout reserves
/// for the placeholder box, so picture and box always agree.
float ParseSize(const std::string& text) { return float(std::atof(text.c_str())); }
}  // namespace

VYQLinkImageText::VYQLinkImageText() = default;

std::string VYQLinkImageText::BuildDisplayText(const std::string& raw) {
  std::string& b = SharedBuilder();
  b.clear();
  links.clear();
  size_t cursor = 0;
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), HrefPattern()); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const size_t start = size_t(m.position(0));
    b.append(raw, cursor, start - cursor);
    HrefInfo info;
    // Counted in the output, not in raw, so tags already stripped don't shift the range. "Hi <a
    // href=shop>here</a>" gives before = 3, firstVertex = 12 and lastVertex = (3 + 4) * 4 - 1 =
    // 27.
    const int before = CodePoints(b);
    const std::string linkText = m.str(2);
    info.firstVertex = before * 4;
    info.lastVertex = (before + CodePoints(linkText)) * 4 - 1;
    info.target = m.str(1);
    links.push_back(std::move(info));
    b += linkText;
    cursor = start + size_t(m.length(0));
  }
  // The tail after the last link, or the whole text when there is none.
  b.append(raw, cursor, std::string::npos);
  return b;
}

void VYQLinkImageText::UpdateInlineImages() {
  displayText = BuildDisplayText(text());
  imageVertexIndices.clear();
  for (auto it = std::sregex_iterator(displayText.begin(), displayText.end(), QuadPattern());
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // The fourth vertex of the tag's first character: a tag after "ab" gives 2 * 4 + 3 = 11.
    imageVertexIndices.push_back(CodePoints(displayText, size_t(m.position(0))) * 4 + 3);
    // Pool slot n serves the n-th tag, so empty references are removed before slots are counted.
    std::erase_if(imagePool, IsNullImage);
    // An empty pool first adopts the images already among the active direct children, so existing
    // pictures are reused instead of duplicated.
    if (imagePool.empty()) {
      for (eng::GameObject* child : gameObject()->children())
        if (child->activeInHierarchy())
          if (auto* img = child->GetComponent<eng::Image>()) imagePool.push_back(img);
    }
    if (imagePool.size() < imageVertexIndices.size()) {
      eng::GameObject* go = eng::GameObject::Create("Image", transform());
      go->set_layer(gameObject()->layer());
      auto* rt = go->AddComponent<eng::RectTransform>();
      rt->set_localPosition({0, 0, 0});
      rt->set_localRotation(eng::Quaternion::identity());
      rt->set_localScale(eng::Vector3::one());
      auto* img = go->AddComponent<eng::Image>();
      // Lets a click on the picture reach the text, which may have a link there.
      img->set_raycastTarget(false);
      imagePool.push_back(img);
    }
    eng::Image* img = imagePool[imageVertexIndices.size() - 1].get();
    if (!img) continue;
    const std::string name = m.str(1);
    const float size = ParseSize(m.str(2));
    // The sprite is looked up again only when the name differs, since this runs on every dirtying.
    if (!img->sprite() || img->sprite()->name() != name) {
      std::shared_ptr<eng::Sprite> s;
      if (spriteLoader) s = spriteLoader(name);
      else s = eng::Assets::Load<eng::Sprite>("Assets/GameMain/VYQResources/Modules/Common/Atlas/Common.spriteatlas#" + name);
      img->set_sprite(s);
    }
    if (auto* rt = img->GetComponent<eng::RectTransform>()) rt->set_sizeDelta({size, size});
    img->set_enabled(true);
  }
  for (size_t i = imageVertexIndices.size(); i < imagePool.size(); ++i)
    if (eng::Image* img = imagePool[i].get()) img->set_enabled(false);
}

void VYQLinkImageText::SetVerticesDirty() {
  if (!updating) {
    updating = true;  // a new image child must not start this again
    UpdateInlineImages();
    updating = false;
  }
  // A nested call skips the tag scan but still reaches the base.
  eng::Text::SetVerticesDirty();
}

// Vertex positions depend on the pixel density, so a mesh built at another one is stale.
bool VYQLinkImageText::NeedsRebuild() const { return builtPpu != pixelsPerUnit(); }

eng::Texture* VYQLinkImageText::mainTexture() const { return pages.empty() ? nullptr : pages[0]; }

eng::Texture* VYQLinkImageText::PageTexture(int page) const {
  return page >= 0 && page < int(pages.size()) ? pages[size_t(page)] : nullptr;
}

void VYQLinkImageText::OnPopulateMesh(eng::VertexHelper& vh) {
  vh.Clear();
  const float ppu = pixelsPerUnit();
  builtPpu = ppu;
  pages.clear();
  eng::RectTransform* rt = rectTransform();
  const Vector2 extents = rt ? rt->rect().size() : Vector2{};
  displayLayout.Build(displayText, GetGenerationSettings(extents));
  AddGlyphQuads(vh, displayLayout, ppu, pages);

  const int count = vh.currentVertCount();
  const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  for (size_t i = 0; i < imageVertexIndices.size() && i < imagePool.size(); ++i) {
    const int vi = imageVertexIndices[i];
    eng::Image* img = imagePool[i].get();
    // The layout may have produced fewer vertices than the tag's index; such a picture keeps its
    // old position.
    if (!img || vi >= count) continue;
    eng::UIVertex corner;
    vh.PopulateUIVertex(corner, vi);
    if (auto* irt = img->GetComponent<eng::RectTransform>()) {
      const Vector2 size = irt->sizeDelta();
      irt->set_anchorMin(pivot);  // anchored positions then share the mesh's origin (the pivot)
      irt->set_anchorMax(pivot);
      // Shifts by half the size, so a centre-pivoted picture extends right and up from the corner:
      // size 48 at (10, -20) is centred at (34, 4).
      irt->set_anchoredPosition({corner.position.x + size.x / 2, corner.position.y + size.y / 2});
    }
    eng::UIVertex first;
    vh.PopulateUIVertex(first, vi - 3);
    // All four vertices end up on the first one's position, so the placeholder quad has no area
    // and draws nothing.
    eng::UIVertex collapsed = corner;
    collapsed.position = first.position;
    vh.SetUIVertex(collapsed, vi);
    vh.SetUIVertex(collapsed, vi - 1);
    vh.SetUIVertex(collapsed, vi - 2);
  }
  if (!imageVertexIndices.empty()) imageVertexIndices.clear();

  for (HrefInfo& link : links) {
    link.boxes.clear();
    // A link that starts beyond the built vertices keeps no box and can't be clicked.
    if (link.firstVertex >= count) continue;
    eng::UIVertex v;
    vh.PopulateUIVertex(v, link.firstVertex);
    float xMin = v.position.x, yMin = v.position.y, xMax = xMin, yMax = yMin;
    for (int k = link.firstVertex; k < link.lastVertex && k < count; ++k) {
      vh.PopulateUIVertex(v, k);
      const Vector2 p{v.position.x, v.position.y};
      // A vertex left of the current box is taken as a wrap: with a box spanning x 120 to 200, a
      // vertex at 0 closes it and starts the next.
      if (p.x < xMin) {
        link.boxes.push_back(eng::Rect::MinMax(xMin, yMin, xMax, yMax));
        xMin = xMax = p.x;
        yMin = yMax = p.y;
      } else {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
      }
    }
    // Closes the box still open. A link with empty text gets a zero-size box, which the half-open
    // click test never hits.
    link.boxes.push_back(eng::Rect::MinMax(xMin, yMin, xMax, yMax));
  }
}

float VYQLinkImageText::preferredHeight() const {
  const float ppu = pixelsPerUnit();
  eng::RectTransform* rt = rectTransform();
  const float width = rt ? rt->rect().width : 0;
  // Measures in a separate layout with practically unlimited height, leaving the drawn layout
  // untouched. The result is divided by the pixel density to get local units.
  eng::TextSettings s = GetGenerationSettings({width, 1e6f});
  s.verticalOverflow = eng::VerticalWrapMode::Overflow;
  s.resizeTextForBestFit = false;
  eng::TextLayout layout;
  layout.Build(displayText, s);
  return layout.preferredHeight() / ppu;
}

bool VYQLinkImageText::ClickAtLocalPoint(Vector2 p) {
  for (const HrefInfo& link : links)
    for (const eng::Rect& box : link.boxes)
      if (p.x >= box.xMin() && p.x < box.xMax() && p.y >= box.yMin() && p.y < box.yMax()) {
        const std::string target = link.target;  // a listener may change the text
        onHrefClick.Invoke(target);
        // Stops at once, because the listener may have rebuilt the links being iterated.
        return true;
      }
  return false;
}

void VYQLinkImageText::OnPointerClick(eng::PointerEventData& e) {
  Vector2 local;
  if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), e.position,
                                                                     e.pressEventCamera(), local))
    return;
  ClickAtLocalPoint(local);
}
