// World objects with 2D colliders get pointer events through a Physics2DRaycaster on the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/events/physics2d_raycaster.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// Sends taps to world objects that have 2D colliders and checks who hears them. The fixture puts a
// camera with a Physics2DRaycaster at z -10; Block makes a collider object, and ScreenOf projects
// a world point to the pixel to press. From there a tap goes through injected input, a frame, the
// raycaster and the recorder into the shared log. Recorders have to be attached before the tap, as
// the log is all the tests see of the routing.
struct WorldPointer : UiFixture {
  Camera* cam = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    cam = camGo->AddComponent<Camera>();
    camGo->AddComponent<Physics2DRaycaster>();
  }
  GameObject* Block(const std::string& name, Vector3 pos, Vector2 size = {1, 1}) {
    auto* go = GameObject::Create(name);
    go->transform()->set_position(pos);
    go->AddComponent<BoxCollider2D>()->set_size(size);
    return go;
  }
  Vector2 ScreenOf(Vector3 world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
};
}  // namespace

TEST_F(WorldPointer, TapOnAColliderReachesItsObject) {
  GameObject* a = Block("A", {1, 0, 0});
  GameObject* b = Block("B", {-2, 0, 0});
  Record(a);
  Record(b);
  Frames();
  // A is one unit wide around x 1, so it spans 0.5 to 1.5 and holds 1.2. B ends at -1.5 and must
  // stay silent.
  Vector2 p = ScreenOf({1.2f, 0.1f, 0});
  Down(p);
  EXPECT_FALSE(events->IsPointerOverGameObject(0)) << "a world object is not UI";
  Up(p);
  EXPECT_EQ(Joined(), "enter:A down:A up:A click:A exit:A");
  EventRecorder* rec = a->GetComponent<EventRecorder>();
  EXPECT_EQ(rec->last.pointerPressRaycast.gameObject.get(), a);
  EXPECT_EQ(rec->last.pressEventCamera(), cam);
  EXPECT_NEAR(rec->last.pointerPressRaycast.worldPosition.x, 1.2f, 1e-3f);
  // The offset from the camera to the hit is (1.2, 0.1, 10), so the distance is the root of
  // 101.45, about 10.07.
  EXPECT_NEAR(rec->last.pointerPressRaycast.distance, std::sqrt(100.0f + 1.44f + 0.01f), 1e-3f) << "from the camera";
}

TEST_F(WorldPointer, StackedCollidersSortByRendererOrderThenDistance) {
  struct Case {
    const char* name;
    int orderNear, orderFar;
    const char* expected;
  } cases[] = {
      {"same order: nearer wins", 0, 0, "Near"},
      {"higher sorting order wins over distance", 0, 5, "Far"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject* nearGo = Block("Near", {0, 0, 0});
    GameObject* farGo = Block("Far", {0, 0, 3});
    // The renderers are there to carry a sorting order. With equal orders depth decides: Near is
    // 10 units in front of the camera, Far 13.
    nearGo->AddComponent<MeshRenderer>()->sortingOrder = c.orderNear;
    farGo->AddComponent<MeshRenderer>()->sortingOrder = c.orderFar;
    Record(nearGo);
    Record(farGo);
    Frames();
    Vector2 p = ScreenOf({0.1f, 0.1f, 0});
    Down(p);
    Up(p);
    ASSERT_FALSE(log.empty());
    // The first entry is the enter of the object that won the raycast.
    EXPECT_EQ(log.front(), std::string("enter:") + c.expected);
    // The next case puts its blocks in the same places, so the old pair has to be gone before its
    // tap.
    Destroy(nearGo);
    Destroy(farGo);
    Frames();
  }
}

TEST_F(WorldPointer, MaskAndMissesGiveNothing) {
  GameObject* a = Block("A", {0, 0, 0});
  a->set_layer(8);
  Record(a);
  Physics2DRaycaster* rc = cam->GetComponent<Physics2DRaycaster>();
  // Clears bit 8 alone, giving 0xFFFFFEFF: the layer of A is skipped and the other 31 still count.
  rc->eventMask = ~(1u << 8);
  Frames();
  Vector2 p = ScreenOf({0, 0, 0});
  Down(p);
  Up(p);
  EXPECT_EQ(Joined(), "") << "layer masked out";
  rc->eventMask = 0xFFFFFFFFu;
  // The collider reaches only 0.5 from the origin, so (3, 3) passes it even with every layer
  // enabled.
  Vector2 miss = ScreenOf({3, 3, 0});
  Down(miss);
  Up(miss);
  EXPECT_EQ(Joined(), "");
  Down(p);
  Up(p);
  EXPECT_EQ(Joined(), "enter:A down:A up:A click:A exit:A");
}
