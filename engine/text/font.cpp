/*
 * Turns font names and UTF-8 text into glyph bitmaps packed in shared texture pages. A Font holds
 * a file and face index, found through fontconfig or given directly, and hands out one FontFace
 * per pixel size and style. FontFace::Glyph rasterizes a character with SDL_ttf on first use,
 * crops it, asks GlyphAtlas for room and records its metrics and texture coordinates. Faces share
 * the opened TTF_Font, whose size and style Use() must set before it is queried, as well as the
 * atlas and its glyph tables. None of this state is locked, so calls belong on one thread.
 */
#include "engine/text/font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/text/glyph_page.h"

namespace eng {

// Decodes the character at byte i, which must be below s.size(), and moves i past it; malformed
// input yields U+FFFD. Every path advances i by at least one byte, which is what ends the loop in
// RequestCharactersInTexture.
char32_t DecodeUtf8(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
  if (n < 0 || i + size_t(n) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = c & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
  for (int k = 1; k <= n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((cc & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the bytes after it are decoded afresh: 0xE2 followed by
      // "AB" gives U+FFFD, then A and B.
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += size_t(n) + 1;
  // Rejects overlong forms, values past U+10FFFF and surrogates. By now i has passed the whole
  // sequence, so it yields a single U+FFFD.
  if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFD;
  return cp;
}

// ---- FontFace -----------------------------------------------------------------------------------

// One FreeType face per font file and index, shared by every size and style: opening a face per
// size cost a file open and its tables each time. Sizes switch on use (single-threaded).
struct SharedTtf {
  TTF_Font* font = nullptr;
  std::string path;
  int index = 0;
  const FontFace* current = nullptr;  // whose size and style the face is set to
  ~SharedTtf() {
    if (font && TTF_WasInit()) TTF_CloseFont(font);
  }
};

// The pages every face writes its glyphs into, and the glyphs by file, size and style. Each face
// once opened a 256 px page of its own (256 KB, twice with the device copy) for a few labels; a
// board's sixteen faces held sixteen. Lives while any face does.
class GlyphAtlas {
 public:
  // The static reference is weak, so once the last face is gone the next one starts with an empty
  // atlas and rasterizes its glyphs again.
  static std::shared_ptr<GlyphAtlas> Shared() {
    static auto* live = new std::weak_ptr<GlyphAtlas>();
    auto a = live->lock();
    if (!a) {
      a = std::make_shared<GlyphAtlas>();
      *live = a;
    }
    return a;
  }

  /// The glyphs drawn from this file at this size and style; the table and its entries stay put.
  std::unordered_map<char32_t, GlyphInfo>* Table(const std::string& path, int index, int size, int ttfStyle) {
    return &tables_[std::make_tuple(path, index, size, ttfStyle)];
  }

  /// Room for a w x h block. A new page is at most `largest` pixels square: pages start small and
  /// grow only as the atlas fills (every kPagesPerSize pages), so a few labels in several faces share
  /// small pages and a face that draws a few digits (a board counter) never opens a megapixel page.
  bool Place(int w, int h, int largest, int& page, int& x, int& y) {
    // False means the block cannot fit even on the largest page allowed; Glyph then keeps the
    // metrics without a bitmap.
    if (w > largest || h > largest) return false;
    // First fit over the shelves of all pages. A block must be no taller than the shelf yet fill
    // roughly three quarters of it, which limits wasted rows: a 20-row shelf takes heights 14 to
    // 20, as 14 * 4 = 56 = 20 * 3 - 4.
    for (Shelf& s : shelves_)
      if (h <= s.height && h * 4 >= s.height * 3 - 4 && s.x + w <= pages_[size_t(s.page)]->width()) {
        page = s.page;
        x = s.x;
        y = s.y;
        s.x += w;
        return true;
      }
    // New shelf on the last page, or a new page.
    const int last = pages_.empty() ? 0 : pages_.back()->width();
    // New shelves go only on the last page; earlier pages keep filling through the shelves they
    // already have. The width test covers a block wider than a small last page.
    if (pages_.empty() || pageFill_.back() + h > last || w > last) {
      // The first four pages start from 256, the next four from 512, then four from 1024, and
      // later ones from 2048. The side doubles until the block fits and is capped at largest.
      int side = std::min(largest, kFirstPageSize << std::min<size_t>(pages_.size() / kPagesPerSize, 3));
      while (side < w || side < h) side *= 2;
      side = std::min(side, largest);
      pages_.push_back(std::make_unique<GlyphPage>(side));
      pageFill_.push_back(0);
    }
    const int p = int(pages_.size()) - 1;
    shelves_.push_back({p, pageFill_.back(), h, w});
    pageFill_.back() += h;
    page = p;
    x = 0;
    y = shelves_.back().y;
    return true;
  }

  GlyphPage* PageAt(int page) const { return static_cast<GlyphPage*>(pages_[size_t(page)].get()); }
  const std::vector<std::unique_ptr<Texture>>& pages() const { return pages_; }

 private:
  static constexpr int kFirstPageSize = 256;
  static constexpr size_t kPagesPerSize = 4;
  struct Shelf {
    int page, y, height, x;
  };
  std::vector<Shelf> shelves_;
  std::vector<int> pageFill_;  // next free row of each page
  std::vector<std::unique_ptr<Texture>> pages_;
  std::map<std::tuple<std::string, int, int, int>, std::unordered_map<char32_t, GlyphInfo>> tables_;
};

FontFace::FontFace(std::shared_ptr<SharedTtf> ttf, int size, FontStyle style, int ttfStyle)
    : ttf_(std::move(ttf)), size_(size), style_(style), ttfStyle_(ttfStyle) {
  TTF_Font* font = Use();
  ascent_ = float(TTF_FontAscent(font));
  descent_ = float(TTF_FontDescent(font));
  lineHeight_ = float(TTF_FontLineSkip(font));
  // This caps the pages the face may open and is not their actual side: a 30 px face allows up to
  // 512 but may still start a 256 page.
  pageSize_ = size <= 24 ? 256 : size <= 48 ? 512 : size <= 120 ? 1024 : 2048;
  atlas_ = GlyphAtlas::Shared();
  // A raw pointer into the atlas; it stays valid because atlas_ keeps the atlas alive.
  glyphs_ = atlas_->Table(ttf_->path, ttf_->index, size_, ttfStyle_);
}

FontFace::~FontFace() {
  // Use() reads current->size_, so a destroyed face must not stay recorded there. Null also makes
  // the next Use() set the size again.
  if (ttf_->current == this) ttf_->current = nullptr;
}

TTF_Font* FontFace::Use() {
  if (ttf_->current != this) {
    // Both calls drop the face's own glyph cache, so only when they change something.
    if (TTF_GetFontStyle(ttf_->font) != ttfStyle_) TTF_SetFontStyle(ttf_->font, ttfStyle_);
    if (!ttf_->current || ttf_->current->size_ != size_) TTF_SetFontSize(ttf_->font, size_);
    ttf_->current = this;
  }
  return ttf_->font;
}

bool FontFace::HasCharacter(char32_t cp) { return TTF_GlyphIsProvided32(Use(), Uint32(cp)) != 0; }

// Looks in the rasterized glyphs, then in advances_, and only then asks SDL_ttf, so measuring text
// takes no atlas room. A failed query is remembered as 0.
float FontFace::Advance(char32_t cp) {
  auto g = glyphs_->find(cp);
  if (g != glyphs_->end()) return g->second.advance;
  auto it = advances_.find(cp);
  if (it != advances_.end()) return it->second;
  int minx, maxx, miny, maxy, adv = 0;
  if (TTF_GlyphMetrics32(Use(), Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  advances_[cp] = float(adv);
  return float(adv);
}

const std::vector<std::unique_ptr<Texture>>& FontFace::pages() const { return atlas_->pages(); }

// Rasterizes on the first request and afterwards returns the stored entry. A character without
// ink, such as a space, is stored too, with its advance but no bitmap. References stay valid as
// the table grows, since unordered_map does not move its elements.
const GlyphInfo& FontFace::Glyph(char32_t cp) {
  auto it = glyphs_->find(cp);
  if (it != glyphs_->end()) return it->second;
  GlyphInfo g;
  g.codepoint = cp;
  g.provided = TTF_GlyphIsProvided32(Use(), Uint32(cp)) != 0;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(Use(), Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = float(adv);
  if (maxx > minx && maxy > miny) {
    SDL_Surface* s = TTF_RenderGlyph32_Blended(Use(), Uint32(cp), SDL_Color{255, 255, 255, 255});
    SDL_Surface* conv = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (conv) {
      SDL_LockSurface(conv);
      // Crop to the ink so pages hold only what is drawn.
      int bx0 = conv->w, by0 = conv->h, bx1 = -1, by1 = -1;
      for (int y = 0; y < conv->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch);
        for (int x = 0; x < conv->w; ++x)
          if ((row[x] >> 24) != 0) {
            bx0 = std::min(bx0, x);
            bx1 = std::max(bx1, x);
            by0 = std::min(by0, y);
            by1 = std::max(by1, y);
          }
      }
      int page, px, py;
      // The ink is bx1 - bx0 + 1 wide, so + 3 leaves one pixel free on each side: columns 2 to 9
      // are 8 wide and ask for 10. Writing at px + 1, py + 1 keeps that border, so filtered
      // sampling does not pick up a neighbour.
      if (bx1 >= bx0 && atlas_->Place(bx1 - bx0 + 3, by1 - by0 + 3, pageSize_, page, px, py)) {
        int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
        GlyphPage* tex = atlas_->PageAt(page);
        std::vector<uint8_t> ink(size_t(bw) * size_t(bh));
        for (int y = 0; y < bh; ++y) {
          const uint32_t* row =
              reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + size_t(by0 + y) * conv->pitch);
          for (int x = 0; x < bw; ++x) ink[size_t(y) * size_t(bw) + size_t(x)] = uint8_t(row[bx0 + x] >> 24);
        }
        tex->WriteAlpha(px + 1, py + 1, bw, bh, ink.data(), bw);
        // A negative minx means the surface starts left of the pen: minx -2 with ink from column 0
        // gives -2, while minx 3 with ink from column 3 gives 3.
        float left = float(std::min(0, minx) + bx0);
        // Surface row 0 lies at the ascent and y grows upward from the baseline: ascent 20, first
        // ink row 5 and 12 rows give y1 = 15 and y0 = 3.
        float top = ascent_ - float(by0);
        g.x0 = left;
        g.x1 = left + float(bw);
        g.y1 = top;
        g.y0 = top - float(bh);
        g.page = tex;
        float inv = 1.0f / float(tex->width());
        g.uvTopLeft = {float(px + 1) * inv, float(py + 1) * inv};
        g.uvBottomRight = {float(px + 1 + bw) * inv, float(py + 1 + bh) * inv};
      }
      SDL_UnlockSurface(conv);
      SDL_FreeSurface(conv);
    }
  }
  return glyphs_->emplace(cp, g).first->second;
}

// ---- Font ---------------------------------------------------------------------------------------

namespace {
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error(std::string("cannot start the font renderer: ") + TTF_GetError());
    return false;
  }
  return true;
}

std::map<std::string, std::shared_ptr<Font>>& FamilyCache() {
  // Allocated once and not freed, so cached fonts are not destroyed during static teardown.
  static auto* m = new std::map<std::string, std::shared_ptr<Font>>();
  return *m;
}

// The opened face of a file and index, while any FontFace (of any Font copy) still uses it.
std::shared_ptr<SharedTtf> OpenShared(const std::string& path, int index, int pixelSize) {
  static auto* open = new std::map<std::pair<std::string, int>, std::weak_ptr<SharedTtf>>();
  auto key = std::make_pair(path, index);
  auto it = open->find(key);
  if (it != open->end())
    if (auto live = it->second.lock()) return live;
  // pixelSize is only the opening size; Use() sets the size each face needs.
  TTF_Font* tf = TTF_OpenFontIndex(path.c_str(), pixelSize, index);
  if (!tf) return nullptr;
  TTF_SetFontHinting(tf, TTF_HINTING_LIGHT);
  auto shared = std::make_shared<SharedTtf>();
  shared->font = tf;
  shared->path = path;
  shared->index = index;
  (*open)[key] = shared;
  return shared;
}
}  // namespace

// Asks fontconfig for the closest font, which may belong to another family when the requested one
// is not installed. Success therefore only means that a file was found; exact tells whether the
// family, and for bold the weight, really matched. The outputs are written only on success.
bool Font::Locate(const std::string& family, bool bold, std::string& file, int& index, bool* exact) {
  if (!FcInit()) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* f = nullptr;
  int idx = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f;
  if (ok) {
    // The string belongs to match, so it is copied before the pattern is destroyed.
    file = reinterpret_cast<const char*>(f);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
    index = idx;
    if (exact) {
      *exact = false;
      FcChar8* fam = nullptr;
      // A font may list several family names; one equal name is enough, and the comparison is
      // case-sensitive.
      for (int k = 0; FcPatternGetString(match, FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        if (fam && family == reinterpret_cast<const char*>(fam)) *exact = true;
      if (*exact && bold) {
        int w = 0;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &w) == FcResultMatch && w < FC_WEIGHT_DEMIBOLD) *exact = false;
      }
    }
  }
  FcPatternDestroy(match);
  return ok;
}

std::shared_ptr<Font> Font::FromFile(const std::string& file, int faceIndex) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Error("font file missing: " + file);
    return nullptr;
  }
  if (!EnsureTtf()) return nullptr;
  // The probe proves that the file opens and supplies the family name; its size of 16 does not
  // affect later faces.
  TTF_Font* probe = TTF_OpenFontIndex(file.c_str(), 16, faceIndex);
  if (!probe) {
    Log::Error("cannot open font " + file + " face " + std::to_string(faceIndex) + ": " + TTF_GetError());
    return nullptr;
  }
  auto f = std::make_shared<Font>();
  const char* fam = TTF_FontFaceFamilyName(probe);
  f->family_ = fam ? fam : "";
  f->file_ = file;
  f->index_ = faceIndex;
  f->set_name(f->family_);
  TTF_CloseFont(probe);
  return f;
}

std::shared_ptr<Font> Font::FromFamily(const std::string& family) {
  auto& cache = FamilyCache();
  auto it = cache.find(family);
  if (it != cache.end()) return it->second;
  std::string file;
  int index = 0;
  bool exact = false;
  std::shared_ptr<Font> f;
  if (Locate(family, false, file, index, &exact)) {
    // Default() comes back here with kDefaultFamily, which this test lets through to the other
    // branch, so the recursion ends.
    if (!exact && family != kDefaultFamily) {
      Log::Warning("font family '" + family + "' is not installed, using " + kDefaultFamily);
      f = Default();
    } else {
      if (!exact) Log::Warning(std::string("font family '") + family + "' not found, using " + file);
      f = FromFile(file, index);
      if (f) {
        std::string bf;
        int bi = 0;
        bool bexact = false;
        // A bold file counts only if it is a true match and differs from the regular face;
        // otherwise GetFace synthesizes bold.
        if (Locate(family, true, bf, bi, &bexact) && bexact && (bf != file || bi != index)) {
          f->boldFile_ = bf;
          f->boldIndex_ = bi;
        }
      }
    }
  } else {
    Log::Error("fontconfig found no font for '" + family + "'");
  }
  // Stored under the requested name, so a substituted family warns only once. Failures are not
  // stored and are tried again.
  if (f) cache[family] = f;
  return f;
}

std::shared_ptr<Font> Font::Default() { return FromFamily(kDefaultFamily); }

// The faces are not copied: the new Font builds its own on demand, which reuse the opened file and
// glyph tables through their path and index.
std::shared_ptr<Font> Font::Copy() const {
  auto f = std::make_shared<Font>();
  f->family_ = family_;
  f->file_ = file_;
  f->index_ = index_;
  f->boldFile_ = boldFile_;
  f->boldIndex_ = boldIndex_;
  f->set_name(name());
  return f;
}

FontFace* Font::GetFace(int pixelSize, FontStyle style) {
  pixelSize = Mathf::Clamp(pixelSize, 1, 400);
  // Four keys per size keep styles apart as long as their values are 0 to 3: size 20 uses 80 to
  // 83.
  int key = pixelSize * 4 + int(style);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  if (!EnsureTtf()) return nullptr;
  bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  bool realBold = bold && boldIndex_ >= 0;
  const std::string& path = realBold ? boldFile_ : file_;
  const int faceIndex = realBold ? boldIndex_ : index_;
  std::shared_ptr<SharedTtf> ttf = OpenShared(path, faceIndex, pixelSize);
  if (!ttf) {
    Log::Error("cannot open font " + path + " at " + std::to_string(pixelSize) + "px: " + TTF_GetError());
    // A styled face that cannot be opened falls back to Normal, which returns null if it fails
    // too, so this recurses at most once.
    if (style != FontStyle::Normal) return GetFace(pixelSize, FontStyle::Normal);
    return nullptr;
  }
  int ttfStyle = (bold && !realBold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  auto face = std::make_unique<FontFace>(std::move(ttf), pixelSize, style, ttfStyle);
  FontFace* raw = face.get();
  faces_.emplace(key, std::move(face));
  return raw;
}

void Font::RequestCharactersInTexture(const std::string& utf8, int pixelSize, FontStyle style) {
  FontFace* f = GetFace(pixelSize, style);
  if (!f) return;
  for (size_t i = 0; i < utf8.size();) f->Glyph(DecodeUtf8(utf8, i));
}

// When the font lacks the character, out is still filled and the result is false; without a face,
// out is left untouched.
bool Font::GetCharacterInfo(char32_t cp, GlyphInfo& out, int pixelSize, FontStyle style) {
  FontFace* f = GetFace(pixelSize, style);
  if (!f) return false;
  out = f->Glyph(cp);
  return out.provided;
}

void RegisterFontLoader() {
  // Font files open directly; a ".font" JSON names a family ({"family": "..."}). A missing file
  // falls back to the default family so text still shows.
  Assets::RegisterLoader(std::type_index(typeid(Font)), {".ttf", ".otf", ".ttc", ".font"},
                         [](const std::string& fs, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           std::error_code ec;
                           std::shared_ptr<Font> base;
                           std::string ext = assetPath.substr(assetPath.find_last_of('.'));
                           if (ext == ".font") {
                             std::ifstream in(fs);
                             std::stringstream ss;
                             ss << in.rdbuf();
                             // Parsing without exceptions gives a discarded value on bad input, so
                             // an unreadable or malformed file ends up with the default family.
                             auto j = nlohmann::json::parse(ss.str(), nullptr, false);
                             std::string fam = Font::kDefaultFamily;
                             if (!j.is_discarded() && j.is_object() && j.contains("family") && j["family"].is_string())
                               fam = j["family"].get<std::string>();
                             else
                               Log::Warning("font '" + assetPath + "': no \"family\", using the default");
                             base = Font::FromFamily(fam);
                           } else if (std::filesystem::is_regular_file(fs, ec)) {
                             // FromFile makes a new object that is not in the family cache, so it
                             // needs no copy. A file that exists but cannot be opened gives null,
                             // not the default.
                             return Font::FromFile(fs, 0);
                           } else {
                             Log::Warning("font '" + assetPath + "' missing, using " + Font::kDefaultFamily);
                             base = Font::Default();
                           }
                           if (!base) return nullptr;
                           // A separate object for this path (the cache names it), same typeface.
                           return base->Copy();
                         });
}

}  // namespace eng
