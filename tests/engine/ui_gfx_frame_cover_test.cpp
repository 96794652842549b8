// What the cameras need not draw: pixels a later pass overwrites with opaque ones, and pictures held
// as clear. Leaving them out must never change a pixel, so each frame is drawn both ways and the
// bytes compared; the triangles handed to the driver show what was left out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

// Big enough that the bottom band below is worth cutting a full-screen quad around.
constexpr int kCoverW = 540, kCoverH = 960;

struct FrameCoverFixture : UIFixture {
  void SetUp() override {
    StartEngine(VideoMode::Offscreen, kCoverW, kCoverH);
    if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  }

  // The board's layout: a camera clearing to blue draws a canvas with a half-transparent full-screen
  // picture (as the level video is drawn) and a small white panel near the bottom.
  void CameraScene() {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 9.6f;
    cam->backgroundColor = Color::blue();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvas->set_planeDistance(20);
    AddImage(Node("Video", rootRect(), {1080, 1920}), Color(1, 0, 0, 0.5f));
    AddImage(Node("Panel", rootRect(), {300, 200}, {100, -760}));
  }

  // A pass over the cameras with one opaque green rectangle (frame pixels), which it declares as a
  // frame cover only when `declare` is set.
  void CoverPass(const SDL_Rect* rect, const bool* declare) {
    Graphics* g = engine->graphics();
    g->AddPass(
        200,
        [this, rect, g] {
          list.Clear();
          list.AddRect(nullptr, BlendMode::Opaque, {float(rect->x), float(rect->y), float(rect->w), float(rect->h)},
                       {30, 200, 60, 255});
          list.Flush(g->renderer());
        },
        [rect, declare, g] {
          if (*declare) g->AddFrameCover(*rect);
        });
  }

  int TrianglesDrawn() const { return engine->graphics()->frameStats().triangles; }

  DrawList list;
};

}  // namespace

TEST_F(FrameCoverFixture, CamerasLeaveOutWhatALaterPassOverwrites) {
  CameraScene();
  SDL_Rect rect{0, 0, 0, 0};
  bool declare = false;
  CoverPass(&rect, &declare);
  struct Case {
    const char* what;
    SDL_Rect cover;
    int cameraTriangles;  // of the camera's four (the picture's two, the panel's two)
  };
  const Case cases[] = {
      {"the whole frame (a full-screen form): not even cleared", {0, 0, kCoverW, kCoverH}, 0},
      {"more than the frame", {-10, -10, kCoverW + 20, kCoverH + 20}, 0},
      {"a bottom band: the panel is dropped, the picture drawn above it", {0, kCoverH - 200, kCoverW, 200}, 2},
      {"a box holding the panel", {200, 780, 240, 150}, 2},
      {"a box too small to look at", {100, 100, 40, 40}, 4},
      {"one row short of the frame: drawn, in that row only", {0, 1, kCoverW, kCoverH - 1}, 2},
  };
  for (const Case& c : cases) {
    rect = c.cover;
    declare = false;
    const Bitmap plain = Frame();
    EXPECT_EQ(TrianglesDrawn(), 6) << c.what;
    declare = true;
    const Bitmap covered = Frame();
    EXPECT_EQ(plain.pixels, covered.pixels) << c.what;
    EXPECT_EQ(TrianglesDrawn() - 2, c.cameraTriangles) << c.what;
  }
  // Outside RenderFrame nothing is left covered for the next camera drawn on its own.
  EXPECT_TRUE(engine->graphics()->frameCovers().empty());
}

TEST_F(FrameCoverFixture, AnOverlayFormHidesTheBoardUnderItsOpaqueBackground) {
  CameraScene();
  // A full-screen form over the board whose background is a decoded picture of opaque texels (of
  // two colours, so it stays textured): the canvas draws it unblended, and it becomes a frame cover.
  Bitmap pic;
  pic.width = pic.height = 16;
  pic.pixels.resize(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    pic.pixels[size_t(i) * 4 + 0] = uint8_t(i % 2 ? 200 : 40);
    pic.pixels[size_t(i) * 4 + 1] = 120;
    pic.pixels[size_t(i) * 4 + 3] = 255;
  }
  std::string png;
  ASSERT_TRUE(Texture::FromImage(pic)->EncodeToPNG(png));
  std::shared_ptr<Texture> sheet = Texture::Decode(png);
  ASSERT_TRUE(sheet && sheet->alphaCoverage());
  auto* formGo = GameObject::Create("Form");
  formGo->AddComponent<RectTransform>();
  formGo->AddComponent<Canvas>();
  auto* formScaler = formGo->AddComponent<CanvasScaler>();
  formScaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  formScaler->matchWidthOrHeight = 1;
  Image* bg = AddImage(Node("Bg", formGo->GetComponent<RectTransform>(), {1080, 1920}), Color::white(),
                       Sprite::Create(sheet, {0, 0, 16, 16}));
  const Bitmap over = Frame();
  const int trianglesOver = TrianglesDrawn();
  // The same frame with the board switched off by hand: what leaving it out must give.
  canvas->gameObject()->SetActive(false);
  const Bitmap alone = Frame();
  EXPECT_EQ(over.pixels, alone.pixels);
  EXPECT_EQ(trianglesOver, TrianglesDrawn()) << "the board is collected but not drawn under the form";
  canvas->gameObject()->SetActive(true);

  // Half faded, the form shows the board: it is drawn again.
  bg->set_color(Color(1, 1, 1, 0.5f));
  const Bitmap faded = Frame();
  EXPECT_GT(TrianglesDrawn(), trianglesOver);
  EXPECT_NE(faded.pixels, alone.pixels);
}

TEST_F(FrameCoverFixture, APictureHeldAsClearIsLeftOutUntilItIsPainted) {
  AddImage(Node("Panel", rootRect(), {400, 400}), Color(0, 1, 0, 1));
  const Bitmap without = Frame();
  const int trianglesWithout = TrianglesDrawn();

  std::shared_ptr<Texture> target = Texture::Create(64, 64);
  target->Apply(true);
  target->HoldAsClear();
  ASSERT_TRUE(target->heldAsClear());
  auto* screen = Node("Screen", rootRect(), {1080, 1920})->gameObject()->AddComponent<RawImage>();
  screen->set_texture(target);
  const Bitmap held = Frame();
  EXPECT_EQ(held.pixels, without.pixels) << "a clear picture shows nothing";
  EXPECT_EQ(TrianglesDrawn(), trianglesWithout) << "and is not handed to the driver";

  // Its first picture arrives: drawn again, over the green panel.
  std::vector<uint8_t> red(64 * 64 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  target->UploadPixels(red.data(), 64 * 4);
  ASSERT_FALSE(target->heldAsClear());
  const Bitmap painted = Frame();
  EXPECT_GT(TrianglesDrawn(), trianglesWithout);
  const Color32 mid = painted.At(kCoverW / 2, kCoverH / 2);
  EXPECT_GT(mid.r, 250);
  EXPECT_LT(mid.g, 5);
}
