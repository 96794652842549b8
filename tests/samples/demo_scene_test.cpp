// The demo scene through the real frame loop, headless: what the frame shows, a block dragged by
// scripted pointer input that stops at the wall, a button of the scroll list that plays the click
// sound, a drag over the list that scrolls instead of clicking, and the looping test clip.
// The clip and the sound are made by the demo_media build target; without ffmpeg those parts skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "samples/demo_block.h"
#include "samples/demo_drag.h"
#include "samples/demo_list.h"
#include "samples/demo_media.h"
#include "samples/demo_video.h"
#include "engine/audio/audio_source.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/runtime/engine.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/video/video_player.h"

using namespace eng;

namespace {
// Counts pixels in a rectangle (top-left pixel coordinates) that satisfy a predicate.
template <class F>
int Count(const Bitmap& img, int x0, int y0, int x1, int y1, F f) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (f(img.At(x, y))) ++n;
  return n;
}

bool HaveMedia() {
  return std::filesystem::exists(demo::MediaPath("demo_clip.mp4")) &&
         std::filesystem::exists(demo::MediaPath("click.wav"));
}

struct DemoScene : ::testing::Test {
  std::unique_ptr<Engine> engine;
  GameObject* root = nullptr;

  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    ASSERT_NE(engine->graphics(), nullptr);
    Input::Reset();
    demo::RegisterDemoTypes();
    root = demo::LoadDemoScene();
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    engine.reset();
    EXPECT_EQ(VideoPlayer::ActiveWorkers(), 0);
  }

  template <class T>
  T* Find(const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  // Top-left pixel of a board point, as input scripts and screenshots use.
  Vector2 PixelOf(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, 1920 - s.y};
  }
  // Top-left pixel of the centre of an overlay UI rect.
  Vector2 PixelOf(RectTransform* rt) {
    const Vector2 s = RectTransformUtility::ScreenCenter(rt);
    return {s.x, 1920 - s.y};
  }
  // Plays a script through the engine from the next frame on; `first` is the script's frame 0.
  void Play(const std::string& text) {
    auto script = std::make_unique<InputScript>();
    std::string err;
    ASSERT_TRUE(script->LoadText(text, 1920, &err)) << err;
    engine->SetInputScript(std::move(script));
  }
  static std::string Line(int frame, const char* action, Vector2 p) {
    return std::to_string(frame) + " " + action + " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + "\n";
  }
  int Frame() const { return Time::frameCount(); }
  // Ticks with a short real pause (video workers need wall time) until `done` or a time limit.
  template <class F>
  bool TickUntil(F done, double seconds = 20) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
      engine->Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};
}  // namespace

TEST_F(DemoScene, HeadlessFrameShowsSpriteBlocksTextsVideoAndList) {
  auto* video = Find<VideoPlayer>("UI/Video");
  ASSERT_NE(video, nullptr);
  if (HaveMedia()) {
    ASSERT_TRUE(TickUntil([&] { return video->frameSerial() >= 3; })) << "no pictures";
  }
  engine->RunFrames(30);  // past the list's entrance
  auto* listRect = dynamic_cast<RectTransform*>(root->transform()->Find("UI/List"));
  ASSERT_NE(listRect, nullptr);
  EXPECT_FLOAT_EQ(listRect->anchoredPosition().y, -570) << "OpenForm slid the list into place";
  Bitmap frame;
  ASSERT_TRUE(engine->graphics()->ReadFrame(frame));
  ASSERT_EQ(frame.width, 1080);
  ASSERT_EQ(frame.height, 1920);
  auto background = [](Color32 c) { return c.r < 60 && c.g < 70 && c.b < 90; };
  // The star beside the title.
  EXPECT_GT(Count(frame, 60, 150, 210, 280, [](Color32 c) { return c.r > 230 && c.g > 160 && c.b < 140; }), 3000);
  // The title: white glyphs across the top.
  EXPECT_GT(Count(frame, 260, 150, 820, 280, [](Color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; }), 5000);
  // The red L on the left of the board row and the dark wall on its right.
  Vector2 l = PixelOf(Vector3{-2.0f, 0.75f, 0});
  EXPECT_GT(Count(frame, int(l.x) - 120, int(l.y) - 120, int(l.x) + 120, int(l.y) + 120,
                  [](Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; }),
            15000);
  Vector2 w = PixelOf(Vector3{2.3f, 0.75f, 0});
  EXPECT_GT(Count(frame, int(w.x) - 50, int(w.y) - 110, int(w.x) + 50, int(w.y) + 110,
                  [](Color32 c) { return c.r > 55 && c.r < 110 && std::abs(c.r - c.b) < 30 && c.g < 100; }),
            8000);
  // The Chinese and Korean lines below the board.
  int zh = Count(frame, 200, 1010, 880, 1085, [](Color32 c) { return c.r > 200 && c.g > 190 && c.b > 120; });
  int ko = Count(frame, 100, 1095, 980, 1170, [](Color32 c) { return c.g > 180 && c.b > 200; });
  EXPECT_GT(zh, 3000);
  EXPECT_GT(ko, 3000);
  // The list: blue button pills with white labels inside the viewport, and nothing below it.
  EXPECT_GT(Count(frame, 120, 1200, 960, 1860, [](Color32 c) { return c.b > 180 && c.r < 120 && c.g > 100; }), 150000);
  EXPECT_GT(Count(frame, 0, 1880, 1080, 1920, background), 1080 * 38);
  // The video: the test pattern's colours fill its rect.
  if (HaveMedia()) {
    int coloured = Count(frame, 252, 286, 828, 610, [](Color32 c) {
      return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80;
    });
    EXPECT_GT(coloured, 576 * 324 / 3);
  }
}

TEST_F(DemoScene, DraggedBlockStopsFlushAtTheWall) {
  auto* body = Find<Rigidbody2D>("Board/Block");
  auto* drag = Find<demo::DemoDrag>("Board/Block");
  ASSERT_TRUE(body && drag);
  engine->RunFrames(2);
  ASSERT_TRUE(body->isInWorld());
  EXPECT_EQ(body->attachedColliderCount(), 3) << "one collider per cell, on the children";
  const float startX = body->position().x;
  EXPECT_NEAR(startX, -2.0f, 1e-4f);

  // Grab the lower-left cell and pull far to the right, past the wall, then let go.
  Vector2 grab = PixelOf(Vector3{-2.5f, 0.25f, 0});
  Vector2 far = PixelOf(Vector3{4.0f, 0.25f, 0});
  int f = Frame() + 1;
  std::string s = Line(f, "down", grab);
  for (int i = 1; i <= 30; ++i) s += Line(f + i, "move", grab + (far - grab) * (float(i) / 30));
  s += Line(f + 50, "up", far);
  Play(s);
  auto* debris = Find<ParticleSystem>("Board/Debris");
  ASSERT_NE(debris, nullptr);
  EXPECT_EQ(debris->particleCount(), 0);
  engine->RunFrames(20);
  EXPECT_GT(debris->particleCount(), 0) << "hitting the wall throws debris";
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(0)) << "a board block is not UI";
  engine->RunFrames(20);
  EXPECT_TRUE(drag->dragging());
  EXPECT_GT(drag->target().x, 2.5f) << "the finger asks for a place beyond the wall";
  // Wall face at 2.3 - 0.5 = 1.8; the L's lower row reaches 1.0 right of its origin.
  EXPECT_NEAR(body->position().x, 0.8f, 0.03f);
  EXPECT_NEAR(body->position().y, 0.75f, 1e-3f) << "y is locked";
  EXPECT_NEAR(body->rotation(), 0.0f, 1e-3f);
  Transform* t = body->transform();
  EXPECT_NEAR(t->position().x, body->position().x, 1e-4f) << "the transform follows the body";

  engine->RunFrames(30);
  EXPECT_FALSE(drag->dragging());
  EXPECT_NEAR(body->position().x, 0.8f, 0.03f) << "stays after release";
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);

  // Dragged back, it follows the finger freely again.
  Vector2 from = PixelOf(Vector3{0.3f, 0.25f, 0});
  Vector2 to = PixelOf(Vector3{-1.2f, 0.25f, 0});
  f = Frame() + 1;
  s = Line(f, "down", from);
  for (int i = 1; i <= 10; ++i) s += Line(f + i, "move", from + (to - from) * (float(i) / 10));
  s += Line(f + 20, "up", to);
  Play(s);
  engine->RunFrames(25);
  EXPECT_NEAR(body->position().x, 0.8f - 1.5f, 0.03f);
}

TEST_F(DemoScene, ListButtonClickPlaysTheSoundAndADragScrollsInstead) {
  if (!HaveMedia()) GTEST_SKIP() << "demo media not built (no ffmpeg)";
  auto* list = Find<demo::DemoList>("UI/List");
  auto* audio = Find<AudioSource>("UI");
  auto* scroll = Find<ScrollRect>("UI/List");
  ASSERT_TRUE(list && audio && scroll);
  engine->RunFrames(3);
  Transform* content = root->transform()->Find("UI/List/Viewport/Content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->childCount(), 13) << "the template and twelve buttons";
  auto* second = dynamic_cast<RectTransform*>(content->Find("Button 2"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(audio->isPlaying());

  Vector2 p = PixelOf(second);
  int f = Frame() + 1;
  Play(Line(f, "down", p) + Line(f + 2, "up", p));
  engine->RunFrames(1);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0)) << "pressed on the list";
  engine->RunFrames(2);
  EXPECT_EQ(list->clicks(), 1);
  EXPECT_EQ(list->lastClicked(), "Button 2");
  EXPECT_TRUE(audio->isPlaying()) << "the click sound plays";
  ASSERT_TRUE(audio->clip);
  EXPECT_NEAR(audio->clip->length(), 0.15f, 0.01f);
  engine->RunFrames(30);
  EXPECT_FALSE(audio->isPlaying()) << "and ends with its clip";

  // A drag that starts on a button scrolls the list and clicks nothing.
  const float top = scroll->verticalNormalizedPosition();
  EXPECT_NEAR(top, 1.0f, 1e-3f);
  Vector2 low = PixelOf(dynamic_cast<RectTransform*>(content->Find("Button 4")));
  f = Frame() + 1;
  std::string s = Line(f, "down", low);
  for (int i = 1; i <= 10; ++i) s += Line(f + i, "move", low - Vector2{0, 40.0f * i});
  s += Line(f + 11, "up", low - Vector2{0, 400});
  Play(s);
  engine->RunFrames(14);
  EXPECT_EQ(list->clicks(), 1);
  EXPECT_LT(scroll->verticalNormalizedPosition(), top - 0.2f);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(0)) << "the finger has lifted";
}

TEST_F(DemoScene, TestClipIsPreparedAndPlaysIntoTheRawImage) {
  if (!HaveMedia()) GTEST_SKIP() << "demo media not built (no ffmpeg)";
  auto* video = Find<VideoPlayer>("UI/Video");
  auto* image = Find<RawImage>("UI/Video");
  auto* demoVideo = Find<demo::DemoVideo>("UI/Video");
  ASSERT_TRUE(video && image && demoVideo);
  int prepared = 0;
  video->prepareCompleted.Add([&](VideoPlayer*) { ++prepared; });
  ASSERT_TRUE(TickUntil([&] { return video->isPlaying() && video->frameSerial() > 0; }));
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(demoVideo->error(), "");
  EXPECT_NEAR(video->length(), 2.0, 0.05);
  EXPECT_EQ(image->texture(), video->targetTexture()) << "the image shows what the player decodes";
  EXPECT_EQ(video->frameImage().width, 576);
  EXPECT_EQ(video->frameImage().height, 324);
  // It keeps going past the clip's end (loops), as the demo shows it.
  int ends = 0;
  video->loopPointReached.Add([&](VideoPlayer*) { ++ends; });
  ASSERT_TRUE(TickUntil([&] { return ends >= 1 && video->frame() > 5; }, 30));
  EXPECT_TRUE(video->isPlaying());
}
