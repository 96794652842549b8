// TextLayout: lays out UTF-8 text (rich tags, wrapping, alignment, best fit) into one quad of four
// vertices per character, with per-character and per-line records. Used by world texts now and by
// UI texts.
//
// Coordinates are the caller's local units with y up: the layout box is `rect` and one font pixel
// is `scale` units. Character indices count code points of the source text, tags included (a tag's
// characters are invisible, zero-width records), so index i always has vertices 4i..4i+3.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/reflect.h"
#include "engine/text/font.h"

namespace eng {

class Texture;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// Pivot of an anchor (0..1, y up): UpperLeft = (0, 1), MiddleCenter = (0.5, 0.5).
Vector2 AnchorPivot(TextAnchor a);

struct TextSettings {
  Font* font = nullptr;  // null = the default family
  int fontSize = 14;     // pixels
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10, resizeTextMaxSize = 40;
  Color color = Color::white();
  Rect rect{0, 0, 100, 100};  // layout box, local units, y up (x, y = bottom-left)
  float scale = 1.0f;         // local units per font pixel
};

struct TextCharInfo {
  char32_t codepoint = 0;
  /// Pen position at the character's start: x, and the top of its line (local units).
  Vector2 cursorPos;
  float charWidth = 0;  // advance, local units (0 for tags)
  int line = 0;
  bool visible = false;  // on a shown line and not markup
  bool isTag = false;
  bool isQuad = false;  // an inline-image placeholder (<quad .../>)
  int vertexIndex = 0;  // 4 * index
};

struct TextLineInfo {
  int startCharIdx = 0;
  float height = 0;  // local units, spacing included
  float topY = 0;    // local y of the line's top
  float ascent = 0;  // baseline is topY - ascent
};

class TextLayout {
 public:
  /// Lays out `text`; reuses buffers (no allocation once warmed up for texts of that length).
  void Build(const std::string& text, const TextSettings& settings);

  const std::vector<TextCharInfo>& characters() const { return chars_; }
  const std::vector<TextLineInfo>& lines() const { return lines_; }
  /// Four per character (top-left, top-right, bottom-right, bottom-left), local units, y up.
  /// Characters without ink have a degenerate transparent quad.
  const std::vector<DrawVertex>& vertices() const { return verts_; }
  /// Atlas page of each character's quad (null = nothing to draw).
  const std::vector<Texture*>& pages() const { return pages_; }

  int characterCount() const { return int(chars_.size()); }
  int lineCount() const { return int(lines_.size()); }
  int visibleCharacterCount() const { return visibleCount_; }
  /// Size used after best fit.
  int fontSizeUsed() const { return fontSizeUsed_; }
  /// Widest line without wrapping, and total height wrapped to the rect's width (local units).
  float preferredWidth() const { return preferredWidth_; }
  float preferredHeight() const { return preferredHeight_; }
  /// Box around every shown character (local units).
  Rect textBounds() const { return bounds_; }

 private:
  struct Run {
    char32_t cp;
    int size;
    FontStyle style;
    Color32 color;
    bool tag, quad, newline;
    float quadSize, quadWidth;
  };
  struct Line {
    int start, end;  // [start, end)
    float width;     // pixels, trailing spaces excluded
    float ascent, descent, height;
  };
  void Parse(const std::string& text, const TextSettings& s, int baseSize);
  float RunAdvance(const Run& r, Font* font) const;
  /// Breaks runs_ into lines_ at `wrapWidth` pixels (<= 0: no wrapping). True when a word wider
  /// than the line had to be cut inside.
  bool BreakLines(Font* font, float wrapWidth, std::vector<Line>& out);
  void LineMetrics(Font* font, Line& l, float spacing, int baseSize) const;

  std::vector<Run> runs_;
  std::vector<Line> work_;
  std::vector<float> adv_;
  std::vector<TextCharInfo> chars_;
  std::vector<TextLineInfo> lines_;
  std::vector<DrawVertex> verts_;
  std::vector<Texture*> pages_;
  std::vector<std::pair<Color32, int>> colorStack_;
  int visibleCount_ = 0;
  int fontSizeUsed_ = 0;
  float preferredWidth_ = 0, preferredHeight_ = 0;
  Rect bounds_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
               {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})
ENG_ENUM_NAMES(eng::HorizontalWrapMode, {"Wrap", 0}, {"Overflow", 1})
ENG_ENUM_NAMES(eng::VerticalWrapMode, {"Truncate", 0}, {"Overflow", 1})
ENG_ENUM_NAMES(eng::FontStyle, {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3})
