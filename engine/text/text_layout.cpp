/*
 * Turns a string with optional rich-text tags into positioned quads, one per code point. Parse
 * makes the runs, BreakLines measures them and groups them into lines, LineMetrics gives each line
 * its height, and Build drives these, repeatedly when it searches for a best-fit size, before
 * placing the vertices. The stages communicate through runs_, adv_ and work_, which must all come
 * from the same pass when placement begins. Tags keep their runs, so an index into runs_ is also
 * the character's index in the output.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/text/line_break.h"

namespace eng {

Vector2 AnchorPivot(TextAnchor a) {
  // Anchors count row by row from the top left, with 1 as the top: 0 gives (0, 1), 4 gives (0.5,
  // 0.5), 8 gives (1, 0).
  int i = int(a);
  return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

namespace {

// Value of key=VALUE inside a tag body ("quad name=x size=40 width=1 /"), "" when absent.
std::string TagValue(const std::string& body, const char* key) {
  std::string k = std::string(key) + "=";
  size_t p = body.find(k);
  // Only the first match counts, and it must open the body or follow a space, so that "width=" is
  // not found inside a longer key.
  if (p == std::string::npos || (p > 0 && body[p - 1] != ' ')) return "";
  p += k.size();
  size_t e = p;
  while (e < body.size() && body[e] != ' ' && body[e] != '/' && body[e] != '>') ++e;
  std::string v = body.substr(p, e - p);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

// Every code point becomes one run carrying the size, style and colour in force there. baseSize
// applies outside size tags only; a size tag is absolute and does not change when best fit tries
// another base size.
void TextLayout::Parse(const std::string& text, const TextSettings& s, int baseSize) {
  runs_.clear();
  Color32 base(s.color);
  std::vector<char32_t> cps;
  cps.reserve(text.size());
  for (size_t i = 0; i < text.size();) cps.push_back(DecodeUtf8(text, i));
  colorStack_.clear();
  std::vector<int> sizeStack;
  int bold = (s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
  int italic = (s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
  auto styleNow = [&] {
    return bold > 0 ? (italic > 0 ? FontStyle::BoldAndItalic : FontStyle::Bold)
                    : (italic > 0 ? FontStyle::Italic : FontStyle::Normal);
  };
  auto colorNow = [&] { return colorStack_.empty() ? base : colorStack_.back().first; };
  auto sizeNow = [&] { return sizeStack.empty() ? baseSize : sizeStack.back(); };

  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    if (s.richText && c == '<') {
      // The search stops at a second '<', so in "<<b>" the first bracket is plain text and the
      // second opens the tag.
      size_t close = i + 1;
      while (close < cps.size() && cps[close] != '>' && cps[close] != '<' && close - i < 200) ++close;
      if (close < cps.size() && cps[close] == '>') {
        std::string body;
        bool ascii = true;
        for (size_t k = i + 1; k < close; ++k) {
          // The cast below cuts a code point to one byte, which could imitate a tag letter; the
          // flag keeps such a body from being matched.
          if (cps[k] > 0x7F) ascii = false;
          body += char(cps[k]);
        }
        bool known = false, quad = false;
        float qs = 0, qw = 1;
        if (ascii) {
          if (body.rfind("color=", 0) == 0) {
            Color col;
            std::string v = body.substr(6);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
            if (TryParseHtmlColor(v, col)) {
              // The text's own alpha still applies inside a colour tag: at 0.5, an opaque tag
              // colour is drawn at 0.5.
              col.a *= s.color.a;
              colorStack_.push_back({Color32(col), int(i)});
              known = true;
            }
          } else if (body == "/color") {
            if (!colorStack_.empty()) colorStack_.pop_back();
            known = true;
          } else if (body == "b") {
            ++bold;
            known = true;
          } else if (body == "/b") {
            // Bold and italic are nesting depths, so "<b><b>x</b>y</b>" keeps y bold. The floor at
            // zero stops a stray closing tag from cancelling a later opening one.
            bold = std::max(0, bold - 1);
            known = true;
          } else if (body == "i") {
            ++italic;
            known = true;
          } else if (body == "/i") {
            italic = std::max(0, italic - 1);
            known = true;
          } else if (body.rfind("size=", 0) == 0) {
            int v = std::atoi(body.c_str() + 5);
            if (v > 0) {
              sizeStack.push_back(std::min(v, 400));
              known = true;
            }
          } else if (body == "/size") {
            if (!sizeStack.empty()) sizeStack.pop_back();
            known = true;
          } else if (body.rfind("quad", 0) == 0 && (body.size() == 4 || body[4] == ' ')) {
            std::string sz = TagValue(body, "size"), wd = TagValue(body, "width");
            qs = sz.empty() ? float(sizeNow()) : float(std::atof(sz.c_str()));
            qw = wd.empty() ? 1.0f : float(std::atof(wd.c_str()));
            known = quad = true;
          }
        }
        // An unrecognised tag, or one with an unusable value such as "size=0", falls through and
        // is shown as ordinary text, starting with its '<'.
        if (known) {
          for (size_t k = i; k <= close; ++k) {
            Run r{cps[k], sizeNow(), styleNow(), colorNow(), true, false, false, 0, 0};
            // The '<' of a quad tag stands for the image and carries its size; the remaining
            // characters become tag runs without width.
            if (quad && k == i) {
              r.tag = false;
              r.quad = true;
              r.quadSize = qs;
              r.quadWidth = qw;
            }
            runs_.push_back(r);
          }
          i = close;
          continue;
        }
      }
    }
    Run r{c, sizeNow(), styleNow(), colorNow(), false, false, c == '\n', 0, 0};
    runs_.push_back(r);
  }
}

// Works from the advance alone, so trying many sizes does not rasterise glyphs. A quad's width is
// a factor of its size: size 40 and width 1.5 give 60 pixels.
float TextLayout::RunAdvance(const Run& r, Font* font) const {
  if (r.tag || r.newline) return 0;
  if (r.quad) return r.quadSize * r.quadWidth;
  FontFace* f = font->GetFace(r.size, r.style);
  return f ? f->Advance(r.cp) : 0;
}

// Greedy wrapping; a wrapWidth of 0 breaks only at newlines. Returns true when some word had to be
// cut. With advances of 10 and a width of 30, "ab cd" overflows at 'c' (30 + 10), breaks at index
// 3 and yields "ab " with width 20, then "cd".
bool TextLayout::BreakLines(Font* font, float wrapWidth, std::vector<Line>& out) {
  out.clear();
  bool cut = false;
  const int n = int(runs_.size());
  auto& adv = adv_;
  adv.resize(size_t(n));
  for (int i = 0; i < n; ++i) adv[size_t(i)] = RunAdvance(runs_[size_t(i)], font);

  auto lineWidth = [&](int a, int b) {  // trailing blanks and the newline hang outside
    int e = b;
    while (e > a && (runs_[size_t(e - 1)].tag || runs_[size_t(e - 1)].newline || IsBreakSpace(runs_[size_t(e - 1)].cp))) --e;
    float w = 0;
    for (int k = a; k < e; ++k) w += adv[size_t(k)];
    return w;
  };
  int start = 0, lastBreak = -1;
  float x = 0;
  int prevInk = -1;  // last non-tag run on this line
  for (int i = 0; i < n; ++i) {
    const Run& r = runs_[size_t(i)];
    if (r.newline) {
      out.push_back({start, i + 1, lineWidth(start, i + 1), 0, 0, 0});
      start = i + 1;
      x = 0;
      lastBreak = -1;
      prevInk = -1;
      continue;
    }
    if (!r.tag && prevInk >= 0) {
      const Run& p = runs_[size_t(prevInk)];
      if (CanBreakBetween(p.cp, r.cp, p.quad || r.quad)) {
        // Break before the tags that precede this character, so they stay with it.
        int b = i;
        while (b > start && runs_[size_t(b - 1)].tag && b - 1 > prevInk) --b;
        lastBreak = b;
      }
    }
    float a = adv[size_t(i)];
    // Blanks never trigger a wrap, as they hang past the edge. Requiring earlier ink on the line
    // puts at least one visible run on each wrapped line, even when a single glyph is wider than
    // wrapWidth.
    if (wrapWidth > 0 && !r.tag && !IsBreakSpace(r.cp) && x + a > wrapWidth + 0.01f && prevInk >= 0) {
      // No break point on the line: the word is wider than the line and is cut where it overflows.
      const bool inside = lastBreak <= start;
      cut = cut || inside;
      int b = inside ? i : lastBreak;
      out.push_back({start, b, lineWidth(start, b), 0, 0, 0});
      start = b;
      x = 0;
      // Runs between the break and i move to the new line, so its width and last visible run are
      // rebuilt from them before run i is added.
      for (int k = b; k < i; ++k) x += adv[size_t(k)];
      lastBreak = -1;
      prevInk = -1;
      for (int k = b; k < i; ++k)
        if (!runs_[size_t(k)].tag) prevInk = k;
    }
    x += a;
    if (!r.tag) prevInk = i;
  }
  // Empty text therefore still gives one line, and text ending in a newline gives an empty last
  // line.
  out.push_back({start, n, lineWidth(start, n), 0, 0, 0});
  return cut;
}

void TextLayout::LineMetrics(Font* font, Line& l, float spacing, int baseSize) const {
  float asc = 0, desc = 0, lh = 0;
  bool any = false;
  for (int k = l.start; k < l.end; ++k) {
    const Run& r = runs_[size_t(k)];
    if (r.tag) continue;
    FontFace* f = font->GetFace(r.size, r.style);
    if (!f) continue;
    // A quad stands on the baseline, so its full size counts as ascent. Descent is negative, hence
    // the min() below.
    asc = std::max(asc, r.quad ? r.quadSize : f->ascent());
    desc = std::min(desc, f->descent());
    lh = std::max(lh, f->lineHeight());
    any = true;
  }
  // A line without visible runs or a newline, such as one holding only tags, takes the height of
  // the base size.
  if (!any) {
    FontFace* f = font->GetFace(baseSize, FontStyle::Normal);
    if (f) {
      asc = f->ascent();
      desc = f->descent();
      lh = f->lineHeight();
    }
  }
  l.ascent = asc;
  l.descent = desc;
  // A quad of 40 with a descent of -4 needs 44 pixels, which wins over a font line height of 18.
  l.height = std::max(lh, asc - desc) * spacing;
}

void TextLayout::Build(const std::string& text, const TextSettings& s) {
  chars_.clear();
  lines_.clear();
  verts_.clear();
  pages_.clear();
  visibleCount_ = 0;
  preferredWidth_ = preferredHeight_ = 0;
  bounds_ = {};
  std::shared_ptr<Font> keep;
  Font* font = s.font;
  if (!font) {
    keep = Font::Default();
    font = keep.get();
  }
  const float scale = s.scale > 0 ? s.scale : 1.0f;
  // Layout runs in font pixels; the rect is divided by scale here and L() multiplies the results
  // back.
  const float W = s.rect.width / scale, H = s.rect.height / scale;
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float spacing = s.lineSpacing > 0 ? s.lineSpacing : 1.0f;
  int size = std::max(1, s.fontSize);
  if (!font) {
    fontSizeUsed_ = size;
    return;
  }

  auto measure = [&](int sz, float& maxW, float& totalH) {
    Parse(text, s, sz);
    const bool cut = BreakLines(font, wrap ? W : 0, work_);
    maxW = 0;
    totalH = 0;
    for (Line& l : work_) {
      LineMetrics(font, l, spacing, sz);
      maxW = std::max(maxW, l.width);
      totalH += l.height;
    }
    return cut;
  };
  if (s.resizeTextForBestFit) {
    int lo = std::max(1, std::min(s.resizeTextMinSize, s.resizeTextMaxSize)), hi = std::max(lo, s.resizeTextMaxSize);
    int best = lo;
    // Binary search for the largest size that fits, assuming that if a size fits, smaller ones do
    // too. For 10 to 20 it tries 15, then 18 if that fits or 12 if not. When nothing fits, best
    // stays at the minimum.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      float mw, th;
      const bool cut = measure(mid, mw, th);
      // A size that cuts a word in two does not fit: the text shrinks until every word has a line.
      bool fits = th <= H + 0.01f && (wrap ? !cut : mw <= W + 0.01f);
      if (fits) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
  }
  fontSizeUsed_ = size;

  float unwrappedW = 0, totalH = 0;
  // The preferred width is that of the text without wrapping, while the preferred height uses the
  // wrapped lines. This pass must precede the final measure(), which leaves runs_, adv_ and work_
  // as the placement below needs them.
  if (wrap) {
    Parse(text, s, size);
    BreakLines(font, 0, work_);
    for (const Line& l : work_) unwrappedW = std::max(unwrappedW, l.width);
  }
  float maxW;
  measure(size, maxW, totalH);
  if (!wrap) unwrappedW = maxW;
  preferredWidth_ = unwrappedW * scale;
  preferredHeight_ = totalH * scale;

  // Lines that fit (truncate drops whole lines that would cross the bottom).
  int shown = int(work_.size());
  float shownH = totalH;
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    float acc = 0;
    shown = 0;
    for (const Line& l : work_) {
      // The first line that does not fit ends the text, even if a later, shorter one would fit.
      if (acc + l.height > H + 0.01f) break;
      acc += l.height;
      ++shown;
    }
    shownH = acc;
  }

  Vector2 pivot = AnchorPivot(s.alignment);
  const float ax = pivot.x, ay = 1.0f - pivot.y;  // 0 = left/top
  float top = -std::round(ay * (H - shownH));      // pixels below the rect's top (y up, so <= 0)
  const size_t n = runs_.size();
  // Tags and truncated lines get entries too, so character k owns vertices k * 4 to k * 4 + 3
  // throughout.
  chars_.resize(n);
  verts_.resize(n * 4);
  pages_.assign(n, nullptr);
  const float ox = s.rect.x, oy = s.rect.yMax();
  auto L = [&](float px, float py) { return Vector2{ox + px * scale, oy + py * scale}; };
  bool anyBounds = false;

  for (int li = 0; li < int(work_.size()); ++li) {
    const Line& ln = work_[size_t(li)];
    const bool lineShown = li < shown;
    float lineTop = top;
    if (lineShown) {
      TextLineInfo info;
      info.startCharIdx = ln.start;
      info.height = ln.height * scale;
      info.topY = oy + lineTop * scale;
      info.ascent = ln.ascent * scale;
      lines_.push_back(info);
    }
    // ln.width leaves out trailing blanks, so they do not shift centred or right-aligned text.
    // Rounding puts the line's start on a whole pixel before scaling.
    float pen = std::round(ax * (W - ln.width));
    float baseline = std::round(lineTop - ln.ascent);
    for (int k = ln.start; k < ln.end; ++k) {
      const Run& r = runs_[size_t(k)];
      TextCharInfo& ci = chars_[size_t(k)];
      ci.codepoint = r.cp;
      ci.cursorPos = L(pen, lineTop);
      ci.charWidth = adv_[size_t(k)] * scale;
      // Characters of dropped lines point at the last shown line, or at 0 when none is shown,
      // which keeps the index from running past the shown lines.
      ci.line = lineShown ? li : std::max(0, shown - 1);
      ci.isTag = r.tag;
      ci.isQuad = r.quad;
      // Blanks and newlines on a shown line count as visible even though they have no ink.
      ci.visible = lineShown && !r.tag;
      ci.vertexIndex = k * 4;
      if (ci.visible) ++visibleCount_;
      DrawVertex* v = &verts_[size_t(k) * 4];
      Vector2 p = L(pen, baseline);
      Color32 clear{r.color.r, r.color.g, r.color.b, 0};
      // Four equal, transparent corners are the default; tags, blanks and hidden characters keep
      // this empty quad at the pen.
      v[0] = v[1] = v[2] = v[3] = {p, clear, {0, 0}};
      if (ci.visible && r.quad) {
        // Placeholder box for an inline image: sits on the baseline, drawn by whoever owns it.
        float w = r.quadSize * r.quadWidth, h = r.quadSize;
        v[0] = {L(pen, baseline + h), clear, {0, 0}};
        v[1] = {L(pen + w, baseline + h), clear, {0, 0}};
        v[2] = {L(pen + w, baseline), clear, {0, 0}};
        v[3] = {L(pen, baseline), clear, {0, 0}};
      } else if (ci.visible && !r.newline) {
        FontFace* f = font->GetFace(r.size, r.style);
        const GlyphInfo* g = f ? &f->Glyph(r.cp) : nullptr;
        if (g && g->page) {
          // Corners run top left, top right, bottom right, bottom left. Positions have y up while
          // texture coordinates start at the top, so y1 pairs with uvTopLeft.
          v[0] = {L(pen + g->x0, baseline + g->y1), r.color, g->uvTopLeft};
          v[1] = {L(pen + g->x1, baseline + g->y1), r.color, {g->uvBottomRight.x, g->uvTopLeft.y}};
          v[2] = {L(pen + g->x1, baseline + g->y0), r.color, g->uvBottomRight};
          v[3] = {L(pen + g->x0, baseline + g->y0), r.color, {g->uvTopLeft.x, g->uvBottomRight.y}};
          pages_[size_t(k)] = g->page;
          Rect q = Rect::MinMax(v[3].position.x, v[3].position.y, v[1].position.x, v[1].position.y);
          // The first glyph sets the bounds outright; merging it with the initial empty rect would
          // pull the origin in.
          if (!anyBounds) {
            bounds_ = q;
            anyBounds = true;
          } else {
            bounds_ = Rect::MinMax(std::min(bounds_.x, q.x), std::min(bounds_.y, q.y), std::max(bounds_.xMax(), q.xMax()),
                                   std::max(bounds_.yMax(), q.yMax()));
          }
        }
      }
      pen += adv_[size_t(k)];
    }
    // Dropped lines leave top where it is, so their characters' positions gather just below the
    // last shown line.
    if (lineShown) top -= ln.height;
  }
}

}  // namespace eng
