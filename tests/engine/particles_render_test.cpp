// Particles on screen, headless: where they land, one draw call per system, sorting order between
// systems, stretched quads, and the UI variant drawing inside a canvas.
#include <gtest/gtest.h>

#include <memory>

#include "engine/particles/particle_system.h"
#include "engine/particles/ui_particle.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "ui_gfx_test_util.h"

using namespace eng;

namespace {

constexpr int kW = 270, kH = 480;

class ParticleFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.video = VideoMode::Offscreen;
    o.deterministic = true;
    o.loadPrefs = false;
    o.width = kW;
    o.height = kH;
    engine = std::make_unique<Engine>(o);
    if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
    auto* go = GameObject::Create("Main Camera");
    go->transform()->set_position({0, 0, -10});
    cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->backgroundColor = Color::black();
  }
  void TearDown() override { engine.reset(); }

  // A still system of flat-colour squares (a material without a texture), not playing.
  ParticleSystem* Squares(const char* name, Color color, float size, std::shared_ptr<Material> mat = nullptr) {
    GameObject* go = GameObject::Create(name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startSize = size;
    ps->main.startLifetime = 100;
    ps->main.startColor = color;
    ps->shape.shapeType = ParticleSystemShapeType::Point;
    auto* r = go->AddComponent<ParticleSystemRenderer>();
    r->set_sharedMaterial(mat ? mat : Material::Create(ShaderKind::Default, std::string(name) + "-mat"));
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on being added
    return ps;
  }
  Bitmap Frame() {
    engine->Tick();
    Bitmap img;
    EXPECT_TRUE(engine->graphics()->ReadFrame(img));
    return img;
  }
  // Image column/row of a world point.
  std::pair<int, int> Pixel(Vector3 w) const {
    Vector3 s = cam->WorldToScreenPoint(w);
    return {int(s.x), kH - 1 - int(s.y)};
  }
  static int Bright(const Bitmap& img, int minChannel = 100) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        Color32 c = img.At(x, y);
        n += std::max({c.r, c.g, c.b}) >= minChannel;
      }
    return n;
  }
  std::unique_ptr<Engine> engine;
  Camera* cam = nullptr;
};

}  // namespace

TEST_F(ParticleFrames, ParticlesLandWhereTheyAreInOneDrawCall) {
  auto* ps = Squares("Sparks", Color::white(), 1);
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 2;  // the frame is 5.6 units wide
  ps->shape.radiusThickness = 0;
  Frame();
  const int before = engine->graphics()->frameStats().drawCalls;
  ps->Emit(40);
  Bitmap img = Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, before + 1);
  EXPECT_EQ(engine->graphics()->frameStats().triangles, 80);
  // Lit on the ring, dark at its centre.
  auto [cx, cy] = Pixel({0, 0, 0});
  EXPECT_LT(img.At(cx, cy).r, 20);
  int onRing = 0;
  for (const Particle& p : ps->particles()) {
    auto [x, y] = Pixel(p.position);
    onRing += img.At(x, y).r > 200;
  }
  EXPECT_EQ(onRing, 40);

  // Without any material the particles are soft round sprites; still one call.
  auto* soft = Squares("Soft", Color::white(), 2);
  soft->GetComponent<ParticleSystemRenderer>()->sharedMaterials.clear();
  soft->transform()->set_position({0, 3.5f, 0});
  soft->Emit(1);
  img = Frame();
  EXPECT_EQ(engine->graphics()->frameStats().drawCalls, before + 2);
  auto [sx, sy] = Pixel({0, 3.5f, 0});
  auto [ex, ey] = Pixel({0.95f, 3.5f + 0.95f, 0});  // a corner of its quad: transparent
  EXPECT_GT(img.At(sx, sy).r, 200);
  EXPECT_LT(img.At(ex, ey).r, 30);
}

TEST_F(ParticleFrames, SortingOrderDecidesWhichSystemIsOnTop) {
  auto* red = Squares("Red", Color::red(), 3);
  auto* blue = Squares("Blue", Color::blue(), 3);
  red->Emit(1);
  blue->Emit(1);
  auto* rr = red->GetComponent<ParticleSystemRenderer>();
  auto* br = blue->GetComponent<ParticleSystemRenderer>();
  auto [cx, cy] = Pixel({0, 0, 0});
  rr->sortingOrder = 1;
  br->sortingOrder = 0;
  Bitmap img = Frame();
  EXPECT_GT(img.At(cx, cy).r, 200);
  EXPECT_LT(img.At(cx, cy).b, 50);
  rr->sortingOrder = 0;
  br->sortingOrder = 2;
  img = Frame();
  EXPECT_GT(img.At(cx, cy).b, 200);
  EXPECT_LT(img.At(cx, cy).r, 50);
  // A disabled renderer draws nothing.
  br->set_enabled(false);
  img = Frame();
  EXPECT_GT(img.At(cx, cy).r, 200);
}

TEST_F(ParticleFrames, StretchedParticlesLieAlongTheirVelocity) {
  auto* ps = Squares("Streak", Color::white(), 0.5f);
  ps->main.startSpeed = 0.001f;
  ps->shape.shapeType = ParticleSystemShapeType::Edge;
  ps->shape.radius = 0;
  ps->shape.rotation = {0, 0, -90};  // edge direction +y turned to +x
  auto* r = ps->GetComponent<ParticleSystemRenderer>();
  r->renderMode = ParticleSystemRenderMode::Stretch;
  r->lengthScale = 6;  // 3 units long, 0.5 wide
  ps->Emit(1);
  Bitmap img = Frame();
  auto [cx, cy] = Pixel({0, 0, 0});
  auto [ax, ay] = Pixel({1.2f, 0, 0});
  auto [bx, by] = Pixel({0, 1.2f, 0});
  EXPECT_GT(img.At(cx, cy).r, 200);
  EXPECT_GT(img.At(ax, ay).r, 200);  // along the velocity: lit
  EXPECT_LT(img.At(bx, by).r, 30);   // across it: dark
  const int lit = Bright(img);
  const float pixelsPerUnit = kH / 10.0f;
  EXPECT_NEAR(lit, 3 * 0.5f * pixelsPerUnit * pixelsPerUnit, 0.1f * lit);
}

namespace {
class UIParticleTest : public uitest::UIFixture {};
}  // namespace

TEST_F(UIParticleTest, DrawsTheSystemInsideTheCanvasInsteadOfItsRenderer) {
  StartEngine(VideoMode::Offscreen, 270, 480);
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer on this machine";
  RectTransform* node = Node("Ribbon", rootRect(), {100, 100});
  auto* ps = node->gameObject()->AddComponent<ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.startSpeed = 0;
  ps->main.startSize = 120;  // reference pixels
  ps->main.startLifetime = 100;
  ps->main.startColor = Color::green();
  ps->shape.shapeType = ParticleSystemShapeType::Point;
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  auto* r = node->gameObject()->AddComponent<ParticleSystemRenderer>();
  auto* ui = node->gameObject()->AddComponent<UIParticle>();
  EXPECT_FALSE(r->enabled());
  EXPECT_EQ(ps->renderHook(), ui);
  EXPECT_FALSE(ui->raycastTarget());
  ps->Emit(3);
  Bitmap img = Frame();
  EXPECT_EQ(ui->meshVertices().size(), 12u);
  // The canvas is 1080x1920 reference pixels on a 270x480 frame: the centre is lit green.
  Color32 mid = img.At(135, 240);
  EXPECT_GT(mid.g, 150);
  EXPECT_LT(mid.r, 50);
  // Cleared: the next frame draws nothing.
  ps->Clear();
  img = Frame();
  EXPECT_TRUE(ui->meshVertices().empty());
  EXPECT_LT(img.At(135, 240).g, 30);
  // Switched off, the system's own renderer takes over again.
  ui->set_enabled(false);
  EXPECT_TRUE(r->enabled());
  EXPECT_EQ(ps->renderHook(), nullptr);
}
