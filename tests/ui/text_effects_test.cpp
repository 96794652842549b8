// Text effects on real UI texts and text-mesh texts: the expand passes (untouched when off,
// spacing per character and line, gradients per character or whole text, underline ranges and line
// ends), the outline's grown quads and shared materials, the arch warp and its re-warp on text
// changes, the typewriter's timing, and the warp loop's change detection.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/text/text_renderer.h"
#include "engine/ui/canvas.h"
#include "periphery_fixture.h"
#include "ui/text/vyq_text_expand.h"
#include "ui/text/vyq_text_warp.h"

namespace {

using eng::Vector3;
using MeshVertex = eng::Graphic::MeshVertex;

// Everything hangs under one 1080 x 1920 canvas made in SetUp. The tests change plain fields of an
// effect and read the mesh back through Stream, so most of them need no rendered frame.
class TextEffectsTest : public periphery::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::RectTransform>()->set_sizeDelta({1080, 1920});
    canvas->AddComponent<eng::Canvas>();
  }
  eng::Text* MakeText(const std::string& s, eng::Vector2 size = {800, 400}) {
    auto* go = eng::GameObject::Create("Text", canvas->transform());
    go->AddComponent<eng::RectTransform>()->set_sizeDelta(size);
    auto* t = go->AddComponent<eng::Text>();
    t->set_fontSize(40);
    t->set_text(s);
    return t;
  }
  /// The graphic's triangles as a list of three vertices each.
  static std::vector<MeshVertex> Stream(eng::Graphic* g) {
    // The tests assign effect fields directly, so the mesh is marked dirty here; otherwise Rebuild
    // could keep the vertices of the earlier settings.
    g->SetVerticesDirty();
    g->Rebuild();
    std::vector<MeshVertex> s;
    // Following the indices repeats shared corners, so a character's quad gives six entries in a
    // row. The tests rely on this: entry v belongs to character v / 6.
    for (int i : g->meshIndices()) s.push_back(g->meshVertices()[size_t(i)]);
    return s;
  }
  eng::GameObject* canvas = nullptr;
};

}  // namespace

// ---- expand ------------------------------------------------------------------------------------

TEST_F(TextEffectsTest, ExpandOffLeavesTheMeshAndSpacingMovesCharactersAndLines) {
  eng::Text* t = MakeText("abc\ndef");
  const auto plain = Stream(t);
  // No switch is set on the new component, so the positions must match exactly, without a
  // tolerance.
  auto* fx = t->gameObject()->AddComponent<VYQTextExpand>();
  auto same = Stream(t);
  ASSERT_EQ(same.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(same[i].position, plain[i].position);

  fx->useSpacing = true;
  fx->letterSpacing = 7;
  fx->lineSpacing = -11;
  const auto spaced = Stream(t);
  ASSERT_EQ(spaced.size(), plain.size());
  // Character c at place n of line k moves by (7 n, -11 k): "abc\n" are line 0, "def" line 1.
  const int place[] = {0, 1, 2, 3, 0, 1, 2};
  const int line[] = {0, 0, 0, 0, 1, 1, 1};
  for (size_t v = 0; v < plain.size(); ++v) {
    const size_t c = v / 6;
    // Ends the test before a longer vertex list could read past the seven entries of the tables.
    ASSERT_LT(c, 7u);
    EXPECT_NEAR(spaced[v].position.x - plain[v].position.x, 7.0f * float(place[c]), 1e-3f) << "char " << c;
    EXPECT_NEAR(spaced[v].position.y - plain[v].position.y, -11.0f * float(line[c]), 1e-3f) << "char " << c;
  }
}

TEST_F(TextEffectsTest, GradientPerCharacterOrWholeText) {
  eng::Text* t = MakeText("ab");
  auto* fx = t->gameObject()->AddComponent<VYQTextExpand>();
  fx->useGradient = true;
  fx->topColor = eng::Color(1, 0, 0, 1);
  fx->bottomColor = eng::Color(0, 0, 1, 1);
  auto perChar = Stream(t);
  // Each quad is measured on its own, so "a" and "b" both reach the full top and bottom colours
  // despite their different heights.
  for (size_t c = 0; c < 2; ++c) {
    float minY = 1e9f, maxY = -1e9f;
    for (size_t v = c * 6; v < c * 6 + 6; ++v) {
      minY = std::min(minY, perChar[v].position.y);
      maxY = std::max(maxY, perChar[v].position.y);
    }
    for (size_t v = c * 6; v < c * 6 + 6; ++v) {
      // Exact float comparison works here because maxY was copied from one of these same vertices.
      if (perChar[v].position.y == maxY) {
        EXPECT_EQ(perChar[v].color, (eng::Color32{255, 0, 0, 255})) << c;
      }
      if (perChar[v].position.y == minY) {
        EXPECT_EQ(perChar[v].color, (eng::Color32{0, 0, 255, 255})) << c;
      }
    }
  }
  // One box over the whole text: the shorter "a" does not reach the top colour.
  fx->gradientPerCharacter = false;
  auto whole = Stream(t);
  float topA = -1e9f, topB = -1e9f;
  for (size_t v = 0; v < 6; ++v) topA = std::max(topA, whole[v].position.y);
  for (size_t v = 6; v < 12; ++v) topB = std::max(topB, whole[v].position.y);
  // The check below only means something if "b" is really taller than "a" in the font used.
  ASSERT_LT(topA, topB);
  for (size_t v = 0; v < 6; ++v) {
    // The top colour has red 255 and the bottom colour red 0, so any value under 255 shows that
    // some of the bottom colour is mixed in.
    if (whole[v].position.y == topA) {
      EXPECT_LT(whole[v].color.r, 255) << "the shorter glyph's top is between";
    }
  }
}

TEST_F(TextEffectsTest, UnderlineRangesAndLineEnds) {
  eng::Text* t = MakeText("aaa\nbbb\nccc");
  auto* fx = t->gameObject()->AddComponent<VYQTextExpand>();
  // Counted while the underline is still off. The underline quads are appended after the glyphs,
  // so entries from this index on belong to the underline.
  const size_t chars = Stream(t).size();
  fx->useUnderline = true;
  fx->underlineColor = eng::Color(0, 1, 0, 1);
  // Rebuilds the mesh at each call, so it reflects the settings of that moment; six entries make
  // one quad.
  auto quads = [&] { return (Stream(t).size() - chars) / 6; };
  EXPECT_EQ(quads(), 3u) << "every line underlined";

  fx->underlineRangesOnly = true;
  struct Case {
    const char* what;
    std::vector<eng::Vector2Int> ranges;
    size_t quads;
  };
  // Ranges are character indices with both ends included, and line feeds count: "aaa" is 0 to 2,
  // the feeds are 3 and 7, "bbb" is 4 to 6 and "ccc" is 8 to 10. So {1, 9} splits into 1-2, 4-6
  // and 8-9, and 11 is the first index past the text.
  const Case cases[] = {
      {"a range within a line", {{1, 2}}, 1},
      {"a range over three lines draws three quads", {{1, 9}}, 3},
      {"a range from the visible count on draws nothing", {{11, 20}}, 0},
      {"a line feed alone is skipped", {{3, 3}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fx->underlineRanges = c.ranges;
    EXPECT_EQ(quads(), c.quads);
  }
  fx->underlineSkipLineBreak = false;
  fx->underlineRanges = {{3, 3}};
  EXPECT_EQ(quads(), 1u) << "without skipping, the line feed gets its quad";

  // (5, 2) is the same as (2, 5), and the quads carry the underline colour.
  fx->underlineSkipLineBreak = true;
  // This range crosses the line feed at 3, so it gives one quad for character 2 and another for
  // characters 4 and 5.
  fx->underlineRanges = {{5, 2}};
  auto a = Stream(t);
  fx->underlineRanges = {{2, 5}};
  auto b = Stream(t);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = chars; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, (eng::Color32{0, 255, 0, 255}));
  }
  // The quad is underlineThickness high.
  float minY = 1e9f, maxY = -1e9f;
  for (size_t i = chars; i < chars + 6; ++i) {
    minY = std::min(minY, a[i].position.y);
    maxY = std::max(maxY, a[i].position.y);
  }
  // The test sets no thickness, so 1.5 is the component's default. Only the first underline quad
  // is measured.
  EXPECT_NEAR(maxY - minY, 1.5f, 1e-4f);
}

// ---- outline -----------------------------------------------------------------------------------

TEST_F(TextEffectsTest, OutlineGrowsQuadsAndSharesMaterials) {
  auto tpl = eng::Material::Create(eng::ShaderKind::Outline, "template");
  eng::Text* a = MakeText("Hi");
  eng::Text* b = MakeText("Yo");
  // Taken before the outline is added, as the baseline for the growth measured further down.
  const auto plain = Stream(a);
  auto add = [&](eng::Text* t) {
    auto* o = t->gameObject()->AddComponent<VYQTextOutline>();
    o->outlineMaterial = tpl;
    o->outlineWidth = 3;
    o->outlineColor = eng::Color(0.2f, 0.1f, 0.3f, 1);
    o->set_enabled(false);  // settings set after creation: enable again to apply them
    o->set_enabled(true);
    return o;
  };
  VYQTextOutline* oa = add(a);
  VYQTextOutline* ob = add(b);
  ASSERT_NE(a->material(), nullptr);
  // This compares pointers: both texts must hold the very same material object, not two with equal
  // values.
  EXPECT_EQ(a->material(), b->material()) << "equal colour and width: one material";
  EXPECT_FLOAT_EQ(a->material()->GetFloat("_OutlineWidth"), 3.0f);
  EXPECT_EQ(a->material()->shader(), eng::ShaderKind::Outline);
  // The mask looks at the two lowest bits only; both must be set, and other channels may be on as
  // well.
  EXPECT_EQ(a->canvas()->additionalShaderChannels() & 3, 3) << "texture channels 1 and 2 on the canvas";

  // Each glyph quad grows by the width on every side.
  auto grown = Stream(a);
  // The outline moves the existing corners and adds no quads, so entry v is the same corner in
  // both lists.
  ASSERT_EQ(grown.size(), plain.size());
  for (size_t c = 0; c < 2; ++c) {
    float w0 = -1e9f, w1 = -1e9f;
    for (size_t v = c * 6; v < c * 6 + 6; ++v) {
      w0 = std::max(w0, plain[v].position.x);
      w1 = std::max(w1, grown[v].position.x);
    }
    EXPECT_NEAR(w1 - w0, 3, 1e-3f) << "right edge of char " << c;
  }

  // The new width takes effect only through the disable and enable that follow, as in the add
  // helper.
  oa->outlineWidth = 0;
  oa->set_enabled(false);
  oa->set_enabled(true);
  EXPECT_EQ(a->material(), nullptr) << "width 0 takes the material off";
  ob->set_enabled(false);
  EXPECT_EQ(b->material(), nullptr);
}

TEST_F(TextEffectsTest, OutlineTextureBoxes) {
  // BuildOutlineMesh works on the list passed to it, so this object needs neither a text nor a
  // canvas.
  auto* o = eng::GameObject::Create("Loose")->AddComponent<VYQTextOutline>();
  o->outlineWidth = 2;
  // One quad as two triangles: 10 x 20 units over uv (0.1..0.2, 0.5..0.7).
  auto V = [](float x, float y, float u, float v) {
    eng::UIVertex r;
    r.position = {x, y, 0};
    r.uv0 = {u, v, 0, 0};
    return r;
  };
  std::vector<eng::UIVertex> s = {V(0, 20, 0.1f, 0.7f), V(10, 20, 0.2f, 0.7f), V(10, 0, 0.2f, 0.5f),
                                  V(10, 0, 0.2f, 0.5f), V(0, 0, 0.1f, 0.5f), V(0, 20, 0.1f, 0.7f)};
  o->BuildOutlineMesh(s);
  // Corners move away from the quad's centre by the width of 2, so the top left goes from (0, 20)
  // to (-2, 22).
  EXPECT_NEAR(s[0].position.x, -2, 1e-5f);
  EXPECT_NEAR(s[0].position.y, 22, 1e-5f);
  // The quad covers 0.1 of u over 10 units, or 0.01 per unit, so 2 units of growth move u from 0.2
  // to 0.22. In v it is 0.2 over 20 units, so 0.5 becomes 0.48.
  EXPECT_NEAR(s[1].uv0.x, 0.2f + 0.1f / 10 * 2, 1e-5f) << "uv follows the growth";
  EXPECT_NEAR(s[2].uv0.y, 0.5f - 0.2f / 20 * 2, 1e-5f);
  // uv1 holds the lowest and uv2 the highest corner of the glyph's texture box as it was before
  // the growth, so the original bounds stay available beside the widened uv0.
  EXPECT_NEAR(s[0].uv1.x, 0.1f, 1e-6f);
  EXPECT_NEAR(s[0].uv1.y, 0.5f, 1e-6f);
  EXPECT_NEAR(s[0].uv2.x, 0.2f, 1e-6f);
  EXPECT_NEAR(s[0].uv2.y, 0.7f, 1e-6f);

  // A glyph at the edge of its atlas page keeps its coordinates inside the texture: the renderer
  // drops a whole draw list (every text of the canvas) over one coordinate outside 0..1.
  std::vector<eng::UIVertex> edge = {V(0, 20, 0.0f, 1.0f), V(10, 20, 0.1f, 1.0f), V(10, 0, 0.1f, 0.8f)};
  // Without a limit the top left corner would end at u = -0.02 and v = 1.02. The loop checks just
  // the two borders this glyph touches.
  o->BuildOutlineMesh(edge);
  for (const auto& v : edge) {
    EXPECT_GE(v.uv0.x, 0.0f);
    EXPECT_LE(v.uv0.y, 1.0f);
  }
}

// Compares rendered frames with and without the outline. The sizes and positions come from
// counting pixels by colour, so the thresholds below decide what counts as text, ring or
// background.
TEST_F(TextEffectsTest, OutlineDrawsARingAroundEveryGlyphUnderTheText) {
  ASSERT_NE(engine->graphics(), nullptr);
  // On a black background every pixel above the ink threshold comes from the text.
  engine->graphics()->clearColor = eng::Color::black();
  eng::Text* t = MakeText("Hob", {600, 200});
  t->set_fontSize(90);
  auto frame = [&] {
    Frames(1);
    eng::Bitmap b;
    EXPECT_TRUE(engine->graphics()->ReadFrame(b));
    return b;
  };
  auto white = [](eng::Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto red = [](eng::Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; };
  // The low threshold also takes in the faint smoothed edge pixels, so the glyph box covers the
  // full extent of the letters.
  auto ink = [](eng::Color32 c) { return int(c.r) + c.g + c.b > 60; };
  struct Box {
    // The start values describe an empty box, so the first pixel added sets all four sides. While
    // n is 0 the corners mean nothing.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
    void Add(int x, int y) {
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      ++n;
    }
  };
  // Scans x 240 to 839 and y 860 to 1059, which is the 600 x 200 text area centred in a 1080 x
  // 1920 frame.
  auto scan = [](const eng::Bitmap& b, auto pick) {
    Box box;
    for (int y = 860; y < 1060; ++y)
      for (int x = 240; x < 840; ++x)
        if (pick(b.At(x, y))) box.Add(x, y);
    return box;
  };
  const eng::Bitmap plain = frame();
  const Box glyphs = scan(plain, ink), plainWhite = scan(plain, white);
  ASSERT_GT(glyphs.n, 500);
  // No red before the outline exists, so the red pixels found later come from the outline.
  EXPECT_EQ(scan(plain, red).n, 0);

  auto* o = t->gameObject()->AddComponent<VYQTextOutline>();
  o->outlineMaterial = eng::Material::Create(eng::ShaderKind::Outline, "template");
  o->outlineWidth = 4;
  o->outlineColor = eng::Color(1, 0, 0, 1);
  o->set_enabled(false);
  o->set_enabled(true);
  const eng::Bitmap lined = frame();
  const Box ring = scan(lined, red), linedWhite = scan(lined, white);
  EXPECT_GT(ring.n, glyphs.n / 2) << "a ring of the outline colour";
  // A tenth of the white pixels may be lost, because smoothed edges now blend with red instead of
  // black.
  EXPECT_GE(linedWhite.n, plainWhite.n * 9 / 10) << "the text stays on top at its own size";
  // The ring reaches the width past the glyphs on every side, and no further.
  EXPECT_NEAR(ring.x0, glyphs.x0 - 4, 2);
  EXPECT_NEAR(ring.x1, glyphs.x1 + 4, 2);
  EXPECT_NEAR(ring.y0, glyphs.y0 - 4, 2);
  EXPECT_NEAR(ring.y1, glyphs.y1 + 4, 2);
  EXPECT_NEAR(linedWhite.x0, plainWhite.x0, 1);
  EXPECT_NEAR(linedWhite.x1, plainWhite.x1, 1);
  // Every ring pixel lies within the width of a glyph pixel.
  int stray = 0;
  for (int y = 860; y < 1060; ++y)
    for (int x = 240; x < 840; ++x) {
      // The search below reaches 6 pixels each way: the width of 4 plus 2 for smoothing and
      // rounding. It looks in the plain frame, where the ring cannot count as a glyph.
      if (!red(lined.At(x, y))) continue;
      bool near = false;
      for (int dy = -6; dy <= 6 && !near; ++dy)
        for (int dx = -6; dx <= 6 && !near; ++dx) near = ink(plain.At(x + dx, y + dy));
      if (!near) ++stray;
    }
  EXPECT_EQ(stray, 0);

  o->set_enabled(false);
  EXPECT_EQ(scan(frame(), red).n, 0) << "disabled: plain text again";
}

// ---- text-mesh warp and typewriter ---------------------------------------------------------------

namespace {
// These texts stand in the world without a canvas. The helpers read the renderer's current text
// info directly and force no rebuild, so they show exactly what the effect last wrote.
class WarpTest : public periphery::UiFixture {
 protected:
  eng::TextRenderer* MakeWorldText(const std::string& s) {
    auto* go = eng::GameObject::Create("World");
    auto* t = go->AddComponent<eng::TextRenderer>();
    t->text = s;
    t->fontSize = 32;
    t->characterSize = 0.05f;
    t->rectSize = {8, 4};  // seven "o" fill most of the width
    return t;
  }
  /// Centre of each visible character's quad.
  static std::vector<eng::Vector2> Centres(eng::TextRenderer* t) {
    std::vector<eng::Vector2> out;
    const auto& info = t->textInfo();
    for (const auto& c : info.characterInfo) {
      if (!c.isVisible) continue;
      const auto& m = info.meshInfo[size_t(c.materialReferenceIndex)];
      // Vertices 0 and 2 of a character are opposite corners, so their midpoint is the centre even
      // when the quad is tilted.
      Vector3 a = m.vertices[size_t(c.vertexIndex)], b = m.vertices[size_t(c.vertexIndex) + 2];
      out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
    return out;
  }
  /// Rise of the bottom edge from the left to the right vertex of a character (its tilt).
  static float Tilt(eng::TextRenderer* t, int visibleIndex) {
    const auto& info = t->textInfo();
    int k = 0;
    for (const auto& c : info.characterInfo) {
      if (!c.isVisible) continue;
      // Counts visible characters only, so spaces and line feeds do not shift the index.
      if (k++ != visibleIndex) continue;
      const auto& m = info.meshInfo[size_t(c.materialReferenceIndex)];
      return m.vertices[size_t(c.vertexIndex) + 3].y - m.vertices[size_t(c.vertexIndex)].y;
    }
    // With no such character the result is 0, which fails both the "greater than 0" and the "less
    // than 0" check of the caller.
    return 0;
  }
  // Takes the alpha of each visible character's first corner as standing for the whole quad.
  static std::vector<int> Alphas(eng::TextRenderer* t) {
    std::vector<int> out;
    const auto& info = t->textInfo();
    for (const auto& c : info.characterInfo)
      if (c.isVisible) out.push_back(info.meshInfo[size_t(c.materialReferenceIndex)].colors32[size_t(c.vertexIndex)].a);
    return out;
  }
};
}  // namespace

TEST_F(WarpTest, ArchRaisesTheMiddleAndFollowsTextChanges) {
  eng::TextRenderer* t = MakeWorldText("ooooooo");
  // Builds the mesh at once, so the flat positions can be stored before the warp exists.
  t->ForceMeshUpdate();
  const auto flat = Centres(t);
  auto* warp = t->gameObject()->AddComponent<VYQStyledWarpText>();
  warp->YCurveScaling = 10;  // the arch peaks at 0.25 x 10 = 2.5 units
  warp->ApplyWarp(false);
  auto bent = Centres(t);
  ASSERT_EQ(bent.size(), 7u);
  EXPECT_NEAR(bent[3].y - flat[3].y, 2.5f, 0.05f) << "the middle character rises to the peak";
  EXPECT_LT(bent[0].y - flat[0].y, bent[3].y - flat[3].y);
  EXPECT_GT(Tilt(t, 0), 0) << "left of the middle the characters tilt up";
  EXPECT_LT(Tilt(t, 6), 0) << "right of the middle they tilt down";
  EXPECT_GE(t->vertexPushCount(), 7) << "one push per visible character";

  // A changed text is warped again when the renderer regenerates it.
  t->SetText("ooo");
  Frames(1);
  auto again = Centres(t);
  ASSERT_EQ(again.size(), 3u);
  // The old flat height still serves as the baseline, because the same letters sit on the same
  // single line. Index 1 is now the middle one.
  EXPECT_GT(again[1].y - flat[3].y, 2.0f);
  // Emptied and filled again: warped at the first change that has characters.
  t->SetText("");
  Frames(2);
  // An empty text has no characters to bend. Two frames pass in this state to show that it does
  // not end the watching for changes.
  EXPECT_TRUE(Centres(t).empty());
  t->SetText("ooooooo");
  Frames(1);
  EXPECT_NEAR(Centres(t)[3].y - flat[3].y, 2.5f, 0.05f);

  // Disabling gives the flat text back.
  warp->set_enabled(false);
  // Read without running a frame, so disabling must restore the vertices immediately.
  auto back = Centres(t);
  ASSERT_EQ(back.size(), flat.size());
  for (size_t i = 0; i < flat.size(); ++i) EXPECT_NEAR(back[i].y, flat[i].y, 1e-4f);
}

TEST_F(WarpTest, TypewriterRevealsOneCharacterAtATime) {
  eng::TextRenderer* t = MakeWorldText("ab c");
  auto* warp = t->gameObject()->AddComponent<VYQStyledWarpText>();
  warp->YCurveScaling = 10;
  Frames(1);
  warp->PlayTypewriter();
  auto alphas = Alphas(t);
  ASSERT_EQ(alphas.size(), 3u) << "the space has no quad";
  // No frame has run since PlayTypewriter, so the call itself must hide the characters.
  for (int a : alphas) EXPECT_EQ(a, 0) << "hidden at the start";
  // Holds the frame at which each visible character first had an alpha above 0. Frames count from
  // 1, so -1 can only mean "not yet shown".
  std::vector<int> shownAt(3, -1);
  std::vector<float> widthOfC;
  for (int f = 1; f <= 40; ++f) {
    Frames(1);
    alphas = Alphas(t);
    for (int i = 0; i < 3; ++i)
      if (shownAt[size_t(i)] < 0 && alphas[size_t(i)] > 0) shownAt[size_t(i)] = f;
    // From the frame in which "c" appears, its width is recorded once per frame, so an index into
    // widthOfC is the number of frames since then.
    if (shownAt[2] > 0) {
      const auto& info = t->textInfo();
      for (const auto& c : info.characterInfo)
        if (c.character == U'c') {
          const auto& m = info.meshInfo[size_t(c.materialReferenceIndex)];
          widthOfC.push_back(m.vertices[size_t(c.vertexIndex) + 2].x - m.vertices[size_t(c.vertexIndex)].x);
        }
    }
  }
  ASSERT_GT(shownAt[0], 0);
  const int interval = shownAt[1] - shownAt[0];
  // 0.075 s at 60 frames per second is 4.5 frames. Characters appear on whole frames, so the
  // tolerance accepts 4 or 5.
  EXPECT_NEAR(interval, 0.075 * 60, 1.01) << "PlayInterval real seconds apart";
  // With an interval of 5, "c" appears 6 frames after "b".
  EXPECT_EQ(shownAt[2] - shownAt[1], interval + 1) << "the space costs one frame";
  ASSERT_GT(widthOfC.size(), 10u);
  // Covers entries 0 to 8 and accepts equal neighbours, so the next check is needed to prove that
  // the width really grew.
  EXPECT_TRUE(std::is_sorted(widthOfC.begin(), widthOfC.begin() + 9)) << "growing over Duration";
  EXPECT_GT(widthOfC.back(), widthOfC.front());
  // 0.15 s at 60 frames per second is 9 frames, so entry 9 must already have the final width,
  // exactly.
  EXPECT_EQ(widthOfC[9], widthOfC.back()) << "done after 0.15 s of game time";

  // A second run stops the first and its pop-ins: everything hides again and starts over.
  warp->PlayTypewriter();
  for (int a : Alphas(t)) EXPECT_EQ(a, 0);
  // Three frames are enough for the first character but fewer than the interval of 4 or 5 that the
  // second one waits.
  Frames(3);
  EXPECT_GT(Alphas(t)[0], 0);
  EXPECT_EQ(Alphas(t)[1], 0);
}

// The regenerations counter is the measure here: it must rise by one per noticed change and stand
// still over the idle frames in between.
TEST_F(WarpTest, WarpLoopRegeneratesOnlyOnChanges) {
  eng::TextRenderer* t = MakeWorldText("");
  auto* wave = t->gameObject()->AddComponent<VYQWarpStyledText>();
  wave->curveScale = 0.1f;
  Frames(3);
  EXPECT_EQ(wave->regenerations, 1) << "an empty text regenerates once and draws nothing";
  Frames(20);
  EXPECT_EQ(wave->regenerations, 1);
  t->SetText("wave wave");
  Frames(2);
  EXPECT_EQ(wave->regenerations, 2);
  EXPECT_FALSE(Centres(t).empty());
  Frames(10);
  EXPECT_EQ(wave->regenerations, 2);
  // The first key of the curve changing is not noticed; the second key and curveScale are.
  std::vector<eng::Keyframe> keys = wave->vertexCurve.keys();
  keys[0].value = 0.5f;
  // keys is a separate copy, so an edit reaches the curve only through set_keys.
  wave->vertexCurve.set_keys(keys);
  Frames(5);
  EXPECT_EQ(wave->regenerations, 2);
  // The first key keeps its changed value of 0.5, so the one regeneration expected next is due to
  // the second key.
  keys[1].value = 3;
  wave->vertexCurve.set_keys(keys);
  Frames(5);
  EXPECT_EQ(wave->regenerations, 3);
  wave->curveScale = 0.2f;
  Frames(5);
  EXPECT_EQ(wave->regenerations, 4);
  // The active value is ten times the field: 0.2 gives 2.0. It also shows that the last
  // regeneration used the new scale.
  EXPECT_FLOAT_EQ(wave->activeCurveScale, 2.0f);
}
