// Text layout against measurements taken from the font itself: wrapping by script, alignment,
// truncation, best fit, rich tags and the per-character records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

using namespace eng;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = Font::Default();
    ASSERT_TRUE(font_) << "the default font family must be installed";
    face_ = font_->GetFace(kSize);
  }
  float Adv(const std::u32string& s) {
    float w = 0;
    for (char32_t c : s) w += face_->Advance(c);
    return w;
  }
  TextSettings Settings(float w, float h) {
    TextSettings s;
    s.font = font_.get();
    s.fontSize = kSize;
    s.rect = {0, 0, w, h};
    return s;
  }
  // The text of each line, as code points.
  static std::vector<std::u32string> Lines(const TextLayout& l) {
    std::vector<std::u32string> out;
    const auto& ch = l.characters();
    for (size_t i = 0; i < l.lines().size(); ++i) {
      int a = l.lines()[i].startCharIdx;
      int b = i + 1 < l.lines().size() ? l.lines()[i + 1].startCharIdx : int(ch.size());
      std::u32string s;
      for (int k = a; k < b; ++k)
        if (ch[size_t(k)].visible) s += ch[size_t(k)].codepoint;
      out.push_back(s);
    }
    return out;
  }
  static constexpr int kSize = 32;
  std::shared_ptr<Font> font_;
  FontFace* face_ = nullptr;
  TextLayout layout_;
};

}  // namespace

TEST_F(TextLayoutTest, WrapsEachScriptByItsOwnRule) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string widthOf;  // the rect is this wide (+1 px)
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      // English and Korean: word by word.
      {"latin words", "aaa bbb ccc", U"aaa bbb", {U"aaa bbb ", U"ccc"}},
      {"korean keeps the word whole", "한국어 텍스트", U"한국어 텍", {U"한국어 ", U"텍스트"}},
      {"korean button label", "게임을 멈춰요", U"게임을 멈춰", {U"게임을 ", U"멈춰요"}},
      {"korean word with digits", "보상 12개", U"보상 12", {U"보상 ", U"12개"}},
      {"korean word with latin", "회원 VIP전용", U"회원 VIP전", {U"회원 ", U"VIP전용"}},
      {"korean word with a mark", "좋아요! 다음", U"좋아요! 다", {U"좋아요! ", U"다음"}},
      {"korean word inside tags", "<b>한국어</b> <color=#FF0000>텍스트</color>", U"한국어 텍", {U"한국어 ", U"텍스트"}},
      // Chinese and Japanese: between characters, not before closing or after opening marks.
      {"chinese breaks anywhere", "中文中文中文", U"中文中", {U"中文中", U"文中文"}},
      {"closing mark never starts a line", "中文中。文", U"中文中", {U"中文", U"中。文"}},
      {"full-width comma stays behind", "中文中，文", U"中文中", {U"中文", U"中，文"}},
      {"opening mark never ends a line", "中文「中文」", U"中文「", {U"中文", U"「中", U"文」"}},
      {"closing quote after the word", "点击「开始」。", U"点击「开始", {U"点击「开", U"始」。"}},
      {"latin word inside chinese", "点击Play开始", U"点击Pla", {U"点击", U"Play开", U"始"}},
      {"japanese kana", "ゲームを始める。", U"ゲームを始める", {U"ゲームを始め", U"る。"}},
      {"long vowel mark stays behind", "ゲームをプレー", U"ゲームをプレ", {U"ゲームをプ", U"レー"}},
      {"small kana stays behind", "アチャ", U"アチ", {U"ア", U"チャ"}},
      // Words wider than the line are still cut, wherever they overflow.
      {"long word is cut", "abcdefgh", U"abcd", {U"abcd", U"efgh"}},
      {"long word after a short one", "ab abcdefgh", U"abcd", {U"ab ", U"abcd", U"efgh"}},
      {"long korean word is cut", "멈춰요멈춰요", U"멈춰요멈", {U"멈춰요멈", U"춰요"}},
      {"explicit newline", "ab\ncd", U"abcdefgh", {U"ab\n", U"cd"}},
      {"mixed latin and cjk", "OK中文", U"OK中", {U"OK中", U"文"}},
  };
  for (const Case& c : cases) {
    TextSettings s = Settings(Adv(c.widthOf) + 1, 1000);
    layout_.Build(c.text, s);
    EXPECT_EQ(Lines(layout_), c.lines) << c.name;
  }
}

TEST_F(TextLayoutTest, BestFitShrinksAWordRatherThanCuttingIt) {
  // A two-line label at its largest size would cut the one word in two; it must shrink to one line.
  struct Case {
    const char* name;
    std::string text;
    std::u32string word;
  };
  const Case cases[] = {
      {"korean", "멈춰요", U"멈춰요"},
      {"english", "Continue", U"Continue"},
  };
  for (const Case& c : cases) {
    TextSettings s = Settings(Adv(c.word) + 1, face_->lineHeight() * 4);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 60;
    layout_.Build(c.text, s);
    EXPECT_EQ(layout_.lineCount(), 1) << c.name;
    EXPECT_GE(layout_.fontSizeUsed(), kSize - 1) << c.name;
    EXPECT_LE(layout_.fontSizeUsed(), kSize + 1) << c.name;
    EXPECT_EQ(layout_.visibleCharacterCount(), int(c.word.size())) << c.name;
  }
  // With no size small enough the word is still cut at the smallest one, never hidden.
  TextSettings s = Settings(Adv(U"멈") / 2, 1000);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = kSize;
  s.resizeTextMaxSize = 60;
  layout_.Build("멈춰요", s);
  EXPECT_EQ(layout_.fontSizeUsed(), kSize);
  EXPECT_EQ(layout_.lineCount(), 3);
}

TEST_F(TextLayoutTest, OverflowKeepsOneLineAndPreferredSizesAreMeasured) {
  TextSettings s = Settings(50, 1000);
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  layout_.Build("hello world 你好", s);
  EXPECT_EQ(layout_.lineCount(), 1);
  EXPECT_NEAR(layout_.preferredWidth(), Adv(U"hello world 你好"), 0.01f);
  EXPECT_NEAR(layout_.preferredHeight(), face_->lineHeight(), 0.01f);

  s.horizontalOverflow = HorizontalWrapMode::Wrap;
  s.rect.width = Adv(U"world ") + 1;
  s.lineSpacing = 1.5f;
  layout_.Build("hello world 你好", s);
  EXPECT_EQ(layout_.lineCount(), 3);
  EXPECT_NEAR(layout_.preferredWidth(), Adv(U"hello world 你好"), 0.01f) << "preferred width ignores wrapping";
  EXPECT_NEAR(layout_.preferredHeight(), 3 * face_->lineHeight() * 1.5f, 0.01f);
  EXPECT_NEAR(layout_.lines()[1].topY - layout_.lines()[2].topY, face_->lineHeight() * 1.5f, 0.01f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRect) {
  const float W = 400, H = 300;
  const float w = Adv(U"Ab中"), h = face_->lineHeight();
  struct Case {
    TextAnchor a;
    float x, top;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, H},
      {TextAnchor::UpperCenter, std::round((W - w) / 2), H},
      {TextAnchor::UpperRight, W - w, H},
      {TextAnchor::MiddleLeft, 0, H - std::round((H - h) / 2)},
      {TextAnchor::MiddleCenter, std::round((W - w) / 2), H - std::round((H - h) / 2)},
      {TextAnchor::LowerRight, W - w, h},
  };
  for (const Case& c : cases) {
    TextSettings s = Settings(W, H);
    s.rect = {-100, -50, W, H};  // offset rect: positions are in its local space
    s.alignment = c.a;
    layout_.Build("Ab中", s);
    ASSERT_EQ(layout_.characterCount(), 3);
    EXPECT_NEAR(layout_.characters()[0].cursorPos.x, -100 + c.x, 0.51f) << int(c.a);
    EXPECT_NEAR(layout_.lines()[0].topY, -50 + c.top, 0.51f) << int(c.a);
    EXPECT_NEAR(layout_.characters()[1].cursorPos.x - layout_.characters()[0].cursorPos.x, face_->Advance('A'), 0.01f);
  }
}

TEST_F(TextLayoutTest, TruncateDropsLinesThatDoNotFit) {
  TextSettings s = Settings(Adv(U"aaa") + 1, face_->lineHeight() * 2 + 2);
  layout_.Build("aaa aaa ccc", s);
  EXPECT_EQ(layout_.lineCount(), 2);
  const auto& ch = layout_.characters();
  EXPECT_TRUE(ch[4].visible);   // second word
  EXPECT_FALSE(ch[8].visible);  // 'c' on the dropped third line
  EXPECT_EQ(layout_.visibleCharacterCount(), 8);
  EXPECT_NEAR(layout_.preferredHeight(), face_->lineHeight() * 3, 0.01f) << "preferred height counts every line";

  s.verticalOverflow = VerticalWrapMode::Overflow;
  layout_.Build("aaa aaa ccc", s);
  EXPECT_EQ(layout_.lineCount(), 3);
  EXPECT_TRUE(layout_.characters()[8].visible);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  const std::string text = "这是一个需要自动缩放的长文本，用来测试最佳尺寸。";
  TextSettings s = Settings(300, 120);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 8;
  s.resizeTextMaxSize = 60;
  layout_.Build(text, s);
  int used = layout_.fontSizeUsed();
  EXPECT_GT(used, 8);
  EXPECT_LT(used, 60);
  EXPECT_LE(layout_.preferredHeight(), 120.01f);
  EXPECT_EQ(layout_.visibleCharacterCount(), int(std::u32string(U"这是一个需要自动缩放的长文本，用来测试最佳尺寸。").size()));

  // One pixel larger would not fit.
  TextSettings bigger = s;
  bigger.resizeTextForBestFit = false;
  bigger.fontSize = used + 1;
  TextLayout probe;
  probe.Build(text, bigger);
  EXPECT_GT(probe.preferredHeight(), 120.0f);

  // A short text grows to the maximum.
  layout_.Build("短", s);
  EXPECT_EQ(layout_.fontSizeUsed(), 60);
}

TEST_F(TextLayoutTest, RichTagsColourAndSizeWithoutTakingSpace) {
  TextSettings s = Settings(1000, 500);
  s.color = {1, 1, 1, 0.5f};
  layout_.Build("a<color=#FF0000>b</color><size=64>c</size><b>d</b>", s);
  const auto& ch = layout_.characters();
  ASSERT_EQ(ch.size(), std::string("a<color=#FF0000>b</color><size=64>c</size><b>d</b>").size());
  auto at = [&](char32_t cp) {
    for (size_t i = 0; i < ch.size(); ++i)
      if (ch[i].codepoint == cp && ch[i].visible) return int(i);
    return -1;
  };
  int a = at('a'), b = at('b'), c = at('c'), d = at('d');
  ASSERT_GE(a, 0);
  ASSERT_GE(d, 0);
  EXPECT_EQ(layout_.visibleCharacterCount(), 4);
  EXPECT_TRUE(ch[1].isTag);
  EXPECT_EQ(ch[1].charWidth, 0);
  EXPECT_EQ(ch[size_t(b)].vertexIndex, 4 * b);
  const auto& v = layout_.vertices();
  EXPECT_EQ(v.size(), ch.size() * 4);
  EXPECT_EQ(v[size_t(a) * 4].color, (Color32{255, 255, 255, 128}));
  EXPECT_EQ(v[size_t(b) * 4].color, (Color32{255, 0, 0, 128})) << "tag colour keeps the text's alpha";
  EXPECT_EQ(v[size_t(c) * 4].color.g, 255) << "colour ends at </color>";
  // Tags take no room: b starts where a ends.
  EXPECT_NEAR(ch[size_t(b)].cursorPos.x - ch[size_t(a)].cursorPos.x, face_->Advance('a'), 0.01f);
  EXPECT_NEAR(ch[size_t(c)].charWidth, font_->GetFace(64)->Advance('c'), 0.01f);
  EXPECT_GE(ch[size_t(d)].charWidth, font_->GetFace(kSize, FontStyle::Bold)->Advance('d') - 0.01f);
  // Unknown or broken tags are plain text.
  layout_.Build("<u>x</u> <color=nope>y", s);
  EXPECT_EQ(layout_.visibleCharacterCount(), int(std::string("<u>x</u> <color=nope>y").size()));

  s.richText = false;
  layout_.Build("<b>x</b>", s);
  EXPECT_EQ(layout_.visibleCharacterCount(), 8);
}

TEST_F(TextLayoutTest, QuadTagReservesAPlaceholderBox) {
  TextSettings s = Settings(1000, 500);
  layout_.Build("a<quad name=coin size=40 width=1.5 />b", s);
  const auto& ch = layout_.characters();
  ASSERT_TRUE(ch[1].isQuad);
  EXPECT_TRUE(ch[1].visible);
  EXPECT_NEAR(ch[1].charWidth, 60, 0.01f);
  const DrawVertex* q = &layout_.vertices()[4];
  EXPECT_NEAR(q[1].position.x - q[0].position.x, 60, 0.01f);
  EXPECT_NEAR(q[0].position.y - q[3].position.y, 40, 0.01f);
  EXPECT_EQ(q[0].color.a, 0) << "the owner draws the image, not the text";
  size_t b = ch.size() - 1;
  EXPECT_NEAR(ch[b].cursorPos.x - ch[0].cursorPos.x, face_->Advance('a') + 60, 0.01f);
}

TEST_F(TextLayoutTest, GlyphQuadsPointIntoTheAtlas) {
  TextSettings s = Settings(1000, 500);
  layout_.Build("中A", s);
  const auto& pages = layout_.pages();
  // Pages are shared by every face, so glyphs laid out by earlier tests in this process may have
  // filled a page: each glyph is checked against the page it names.
  for (size_t g = 0; g < 2; ++g) {
    Texture* page = pages[g];
    ASSERT_NE(page, nullptr) << g;
    const DrawVertex* v = layout_.vertices().data() + 4 * g;
    // The quad's pixel size matches its uv span on the page.
    float qw = v[1].position.x - v[0].position.x, uw = (v[1].uv.x - v[0].uv.x) * float(page->width());
    EXPECT_NEAR(qw, uw, 0.01f) << g;
    // The page holds ink where the glyph's uv centre is.
    Vector2 mid = (v[0].uv + v[2].uv) * 0.5f;
    int ink = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        ink += page->GetPixel(int(mid.x * page->width()) + dx, page->height() - 1 - int(mid.y * page->height()) + dy).a > 128;
    EXPECT_GT(ink, 0) << g;
  }
}

TEST_F(TextLayoutTest, ManyGlyphsOpenMorePages) {
  FontFace* f = font_->GetFace(100);
  std::string text;
  for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) {
    char buf[4] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F)), 0};
    text += buf;
  }
  font_->RequestCharactersInTexture(text, 100);
  EXPECT_GE(f->pages().size(), 2u);
  GlyphInfo first, last;
  ASSERT_TRUE(font_->GetCharacterInfo(0x4E00, first, 100));
  ASSERT_TRUE(font_->GetCharacterInfo(0x4E00 + 199, last, 100));
  EXPECT_NE(first.page, last.page);
  // Pages start small and grow as the atlas fills, never past the face's full size (1024 at 100 px)
  // nor shrinking; each glyph's uv is on its own page.
  const auto& pages = f->pages();
  EXPECT_EQ(pages.front()->width(), 256);
  for (size_t i = 1; i < pages.size(); ++i) {
    EXPECT_GE(pages[i]->width(), pages[i - 1]->width()) << i;
    EXPECT_LE(pages[i]->width(), 1024) << i;
  }
  EXPECT_GT(pages.back()->width(), 256) << "200 large glyphs should not stay on the smallest pages";
  for (const GlyphInfo* g : {&first, &last})
    EXPECT_NEAR((g->uvBottomRight.x - g->uvTopLeft.x) * float(g->page->width()), g->x1 - g->x0, 0.01f);
}

TEST_F(TextLayoutTest, AFewDigitsOfALargeFaceTakeASmallPage) {
  // A board counter: ten bold digits at 64 px once held a 1024 px page (4 MB, twice with the device copy).
  // The pages are shared by every face, so count the ones these digits open.
  FontFace* f = font_->GetFace(66, FontStyle::Bold);
  const size_t before = f->pages().size();
  font_->RequestCharactersInTexture("0123456789", 66, FontStyle::Bold);
  ASSERT_LE(f->pages().size(), before + 1);
  ASSERT_FALSE(f->pages().empty());
  if (f->pages().size() > before) {
    EXPECT_EQ(f->pages().back()->width(), 256);
    EXPECT_EQ(f->pages().back()->height(), 256);
  }
}

TEST_F(TextLayoutTest, FacesAndCopiesShareGlyphPages) {
  // A screen's labels in a handful of sizes and both weights: each face once opened a page of its
  // own for a few glyphs.
  const std::string label = "Level 309 Coins 1250";
  const std::vector<std::pair<int, FontStyle>> faces{{27, FontStyle::Bold}, {33, FontStyle::Bold}, {40, FontStyle::Normal},
                                                     {44, FontStyle::Normal}, {50, FontStyle::Bold}, {56, FontStyle::Bold}};
  const size_t pagesBefore = face_->pages().size();
  for (const auto& [size, style] : faces) font_->RequestCharactersInTexture(label, size, style);
  // Six faces, at most two new pages (each face used to open its own); the pages are shared with
  // the fixture's face, so count from what it had.
  ASSERT_LE(face_->pages().size(), pagesBefore + 2);

  // Glyphs of any face never overlap another's on a shared page (a pixel of padding each).
  struct Box {
    const Texture* page;
    RectInt ink;
    int size;
  };
  std::vector<Box> boxes;
  for (const auto& [size, style] : faces)
    for (char c : std::string("LCo9")) {
      GlyphInfo g;
      ASSERT_TRUE(font_->GetCharacterInfo(char32_t(c), g, size, style));
      const float w = float(g.page->width());
      const RectInt r{int(std::lround(g.uvTopLeft.x * w)), int(std::lround(g.uvTopLeft.y * w)),
                      int(std::lround((g.uvBottomRight.x - g.uvTopLeft.x) * w)),
                      int(std::lround((g.uvBottomRight.y - g.uvTopLeft.y) * w))};
      for (const Box& o : boxes) {
        if (o.page != g.page) continue;
        EXPECT_FALSE(r.x < o.ink.x + o.ink.width + 1 && o.ink.x < r.x + r.width + 1 && r.y < o.ink.y + o.ink.height + 1 &&
                     o.ink.y < r.y + r.height + 1)
            << c << " at " << size << " overlaps a glyph at " << o.size;
      }
      boxes.push_back({g.page, r, size});
    }

  // A copy of the font (another asset path naming the same family) draws the same glyphs at the
  // same size: found, not rasterised again.
  auto copy = font_->Copy();
  GlyphInfo mine, theirs;
  ASSERT_TRUE(font_->GetCharacterInfo('L', mine, 44));
  const int before = font_->GetFace(44)->glyphCount();
  ASSERT_TRUE(copy->GetCharacterInfo('L', theirs, 44));
  EXPECT_EQ(theirs.page, mine.page);
  EXPECT_EQ(theirs.uvTopLeft.x, mine.uvTopLeft.x);
  EXPECT_EQ(theirs.uvTopLeft.y, mine.uvTopLeft.y);
  EXPECT_EQ(copy->GetFace(44)->glyphCount(), before);
  EXPECT_EQ(font_->GetFace(44)->glyphCount(), before);
}

TEST(TextUtf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string cps;
  };
  const Case cases[] = {
      {"a\xE4\xB8\xAD", U"a中"},
      {"\xFF" "b", U"\uFFFDb"},
      {"\xE4\xB8", U"\uFFFD\uFFFD"},       // truncated sequence
      {"\xC0\x80", U"\uFFFD\uFFFD"},       // overlong
      {"\xED\xA0\x80", U"\uFFFD"},         // surrogate
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    for (size_t i = 0; i < c.bytes.size();) got += DecodeUtf8(c.bytes, i);
    EXPECT_EQ(got, c.cps);
  }
}

TEST(TextFonts, FamiliesResolveThroughFontconfig) {
  std::string file;
  int index = -1;
  bool exact = false;
  ASSERT_TRUE(Font::Locate(Font::kDefaultFamily, false, file, index, &exact));
  EXPECT_TRUE(exact);
  EXPECT_NE(file.find(".ttc"), std::string::npos);
  EXPECT_GE(index, 0);
  auto f = Font::FromFamily("Noto Sans CJK KR");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->family(), "Noto Sans CJK KR");
  // An unknown family falls back to the default instead of failing.
  auto missing = Font::FromFamily("No Such Family 123");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->family(), Font::kDefaultFamily);
}

TEST(TextFonts, SizesAndStylesOfOneFileMeasureAsIfOpenedAlone) {
  // Faces of one font file share the opened file; each must still measure and draw at its own size
  // and style however the requests interleave, across copies of the font, and after one goes away.
  auto font = Font::Default();
  ASSERT_TRUE(font);
  auto copy = font->Copy();
  struct Case {
    Font* font;
    int size;
    FontStyle style;
    int ttfStyle;  // what a face opened alone would draw with (the default family has a real bold)
  };
  const Case cases[] = {
      {font.get(), 18, FontStyle::Normal, 0},
      {copy.get(), 64, FontStyle::Normal, 0},
      {font.get(), 64, FontStyle::Italic, TTF_STYLE_ITALIC},
      {copy.get(), 31, FontStyle::Normal, 0},
      {font.get(), 120, FontStyle::Normal, 0},
  };
  const char32_t chars[] = {U'W', U'g', U'字', U'M'};
  auto check = [&](const Case& c, char32_t ch) {
    TTF_Font* alone = TTF_OpenFontIndex(c.font->file().c_str(), c.size, c.font->faceIndex());
    ASSERT_TRUE(alone);
    TTF_SetFontStyle(alone, c.ttfStyle);
    TTF_SetFontHinting(alone, TTF_HINTING_LIGHT);
    int minx, maxx, miny, maxy, adv;
    ASSERT_EQ(TTF_GlyphMetrics32(alone, Uint32(ch), &minx, &maxx, &miny, &maxy, &adv), 0);
    FontFace* f = c.font->GetFace(c.size, c.style);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ascent(), float(TTF_FontAscent(alone))) << c.size;
    EXPECT_EQ(f->lineHeight(), float(TTF_FontLineSkip(alone))) << c.size;
    EXPECT_EQ(f->Advance(ch), float(adv)) << c.size << " " << uint32_t(ch);
    const GlyphInfo& g = f->Glyph(ch);
    EXPECT_EQ(g.advance, float(adv)) << c.size << " " << uint32_t(ch);
    // The ink is cropped from the drawn bitmap, so it sits within a pixel or two of the metrics.
    EXPECT_NEAR(g.y1 - g.y0, float(maxy - miny), 2.5f) << c.size << " " << uint32_t(ch);
    TTF_CloseFont(alone);
  };
  for (char32_t ch : chars)
    for (const Case& c : cases) check(c, ch);
  // The copy's faces go; the font's own faces keep their sizes.
  copy.reset();
  for (const Case& c : cases)
    if (c.font == font.get()) check(c, U'Q');
}
