// Fonts found through fontconfig (or opened from a file) and their glyph caches.
//
// A Font is one typeface; a FontFace is that typeface at one pixel size and style, with its glyphs
// rasterised on first use into atlas pages (shelf packing; a new page when one is full). The pages
// and the glyphs are shared by every face: a face that draws a few labels fills a corner of a page,
// and copies of a font at the same size draw the same glyphs once.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"

namespace eng {

class Texture;
struct SharedTtf;
class GlyphAtlas;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphInfo {
  char32_t codepoint = 0;
  bool provided = false;  // the font has this character
  float advance = 0;      // pixels
  /// Bitmap quad relative to the pen on the baseline, y up: left, bottom, right, top (pixels).
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  /// Atlas page holding the bitmap; null for glyphs without ink (space).
  Texture* page = nullptr;
  /// Texture coordinates of the bitmap (top-left origin): top-left and bottom-right.
  Vector2 uvTopLeft, uvBottomRight;
};

class FontFace {
 public:
  /// `ttf` is the opened file face, shared with the other sizes and styles of the same file;
  /// `ttfStyle` the TTF_STYLE_* flags this face draws with.
  FontFace(std::shared_ptr<SharedTtf> ttf, int pixelSize, FontStyle style, int ttfStyle);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  int pixelSize() const { return size_; }
  FontStyle style() const { return style_; }
  /// Pixels above the baseline (positive), below it (negative), and between baselines.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return lineHeight_; }

  /// Glyph with its bitmap in an atlas page (rasterised on first request). The reference stays valid.
  const GlyphInfo& Glyph(char32_t cp);
  /// Advance only; never rasterises.
  float Advance(char32_t cp);
  bool HasCharacter(char32_t cp);

  /// The atlas pages, shared with every other face.
  const std::vector<std::unique_ptr<Texture>>& pages() const;
  /// Glyphs rasterised at this face's file, size and style (by any face).
  int glyphCount() const { return int(glyphs_->size()); }

 private:
  /// The shared face switched to this size and style.
  TTF_Font* Use();
  std::shared_ptr<SharedTtf> ttf_;
  int size_;
  FontStyle style_;
  int ttfStyle_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  int pageSize_ = 512;  // the largest page this face opens
  std::shared_ptr<GlyphAtlas> atlas_;
  std::unordered_map<char32_t, GlyphInfo>* glyphs_ = nullptr;  // the atlas's table for this face
  std::unordered_map<char32_t, float> advances_;
};

class Font : public Asset {
 public:
  static constexpr const char* kDefaultFamily = "Noto Sans CJK SC";

  /// The default family; never null while fontconfig finds any font at all.
  static std::shared_ptr<Font> Default();
  /// By family name through fontconfig, cached. Falls back to the default family (with a warning)
  /// when the family is not installed; null only when no font can be opened.
  static std::shared_ptr<Font> FromFamily(const std::string& family);
  /// A font file (".ttf", ".otf", ".ttc" with a face index). Null with a log line when unreadable.
  static std::shared_ptr<Font> FromFile(const std::string& file, int faceIndex = 0);
  /// fontconfig lookup: the file and face index (FC_INDEX) of the best match for the family.
  /// `exact` tells whether the match has that family name. False when fontconfig finds nothing.
  static bool Locate(const std::string& family, bool bold, std::string& file, int& index, bool* exact = nullptr);

  /// Same typeface, no faces opened yet.
  std::shared_ptr<Font> Copy() const;

  const std::string& family() const { return family_; }
  const std::string& file() const { return file_; }
  int faceIndex() const { return index_; }

  /// The face at a pixel size (clamped to 1..400) and style, opened on first use.
  FontFace* GetFace(int pixelSize, FontStyle style = FontStyle::Normal);
  bool HasCharacter(char32_t cp) { return GetFace(16)->HasCharacter(cp); }
  /// Rasterises the glyphs of a UTF-8 text so later layouts find them ready.
  void RequestCharactersInTexture(const std::string& utf8, int pixelSize, FontStyle style = FontStyle::Normal);
  /// Glyph info of one character; false when the font lacks it.
  bool GetCharacterInfo(char32_t cp, GlyphInfo& out, int pixelSize, FontStyle style = FontStyle::Normal);
  /// Open faces (for stats and tests).
  int faceCount() const { return int(faces_.size()); }

 private:
  std::string family_, file_, boldFile_;
  int index_ = 0, boldIndex_ = -1;
  std::unordered_map<int, std::unique_ptr<FontFace>> faces_;  // key: size * 4 + style
};

/// Decodes one code point of UTF-8 at i (advancing i); malformed bytes give U+FFFD.
char32_t DecodeUtf8(const std::string& s, size_t& i);

void RegisterFontLoader();

}  // namespace eng
