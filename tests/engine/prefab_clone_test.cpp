// Instantiate: deep clones with references remapped, placement, and the lifecycle of a new tree.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/engine/prefab_test_types.h"
#include "tests/support/test_text.h"

using namespace eng;
using namespace ptest;

namespace {

// Builds a small tree whose components refer to each other, to an object deeper down and to an
// object outside, then checks what Instantiate makes of it. Most checks compare pointers, because
// a clone that still points into its source would look right by value. The fixture's members name
// the originals, and each test finds the copies by path under the returned clone. Tests on the
// plain PrefabFixture build or load their own trees and follow the order of lifecycle callbacks
// through the shared Recorder journal, which has to be cleared before the step being measured.
struct CloneFixture : PrefabFixture {
  GameObject* outside = nullptr;
  GameObject* root = nullptr;
  GameObject* child = nullptr;
  GameObject* grandchild = nullptr;
  Everything* rootE = nullptr;
  Everything* childE = nullptr;

  // Root(Everything) -> Child(Everything) -> Grandchild, plus an object outside the tree.
  void SetUp() override {
    PrefabFixture::SetUp();
    outside = GameObject::Create("Outside");
    root = GameObject::Create("Root");
    child = GameObject::Create("Child", root->transform());
    grandchild = GameObject::Create("Grandchild", child->transform());
    rootE = root->AddComponent<Everything>();
    childE = child->AddComponent<Everything>();
    rootE->count = 4;
    rootE->stats.label = "copied";
    rootE->note = std::make_shared<TextAsset>();
    rootE->target = grandchild;
    rootE->targetTransform = child->transform();
    // rootE and childE point at each other, so neither copy can be fully wired until both exist. A
    // clone that resolved references while still creating objects would miss one direction.
    rootE->peer = childE;
    // One entry lies outside the tree and one inside, so remapping has to be decided for each
    // element and not for the list as a whole.
    rootE->targets = {Ref<GameObject>(outside), Ref<GameObject>(child)};
    childE->target = outside;
    childE->peer = rootE;
    grandchild->set_layer(5);
    grandchild->set_tag("Player");
    child->transform()->set_localPosition({0, 3, 0});
  }
};

}  // namespace

TEST_F(CloneFixture, ReferencesInsideAreRemappedAndOutsideKept) {
  GameObject* clone = Instantiate(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Root(Clone)");
  GameObject* cChild = clone->Find("Child");
  GameObject* cGrand = clone->Find("Child/Grandchild");
  ASSERT_TRUE(cChild && cGrand);
  EXPECT_EQ(cGrand->layer(), 5);
  EXPECT_EQ(cGrand->tag(), "Player");
  EXPECT_EQ(cChild->transform()->localPosition(), Vector3(0, 3, 0));

  auto* e = clone->GetComponent<Everything>();
  auto* ce = cChild->GetComponent<Everything>();
  ASSERT_TRUE(e && ce);
  // Without this check, a lookup that returned the original component would pass the value
  // comparisons that follow.
  EXPECT_NE(e, rootE);
  EXPECT_EQ(e->count, 4);
  EXPECT_EQ(e->stats.label, "copied");
  EXPECT_EQ(e->note, rootE->note) << "assets are shared, not copied";

  // Object is the common base, which lets one table hold game objects, transforms and components.
  // Each row compares addresses, and the label tells which kind of reference failed.
  struct Case {
    const char* what;
    Object* got;
    Object* want;
  } cases[] = {
      {"object inside", e->target.get(), cGrand},
      {"transform inside", e->targetTransform.get(), cChild->transform()},
      {"component inside", e->peer.get(), ce},
      {"list entry outside", e->targets[0].get(), outside},
      {"list entry inside", e->targets[1].get(), cChild},
      {"child to outside", ce->target.get(), outside},
      {"child to root", ce->peer.get(), e},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(rootE->target.get(), grandchild) << "the original is untouched";
}

TEST_F(CloneFixture, ComponentOverloadReturnsTheClonesComponent) {
  // The whole object that owns childE is cloned, and the result is the matching component on the
  // copy. The copy hangs under root, beside the original Child.
  Everything* ce = Instantiate(childE, root->transform());
  ASSERT_NE(ce, nullptr);
  EXPECT_NE(ce, childE);
  EXPECT_EQ(ce->gameObject()->name(), "Child(Clone)");
  EXPECT_EQ(ce->gameObject()->parent(), root);
  // Being parented to root does not bring rootE into the copied set. Only what lies under Child is
  // remapped, so peer keeps pointing at the original.
  EXPECT_EQ(ce->peer.get(), rootE) << "the root's component is outside the cloned subtree";
}

TEST_F(CloneFixture, PlacementFollowsParentAndWorldPositionStays) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->set_position({100, 0, 0});
  parent->transform()->set_localScale({2, 2, 2});
  child->transform()->set_localPosition({1, 0, 0});
  // Taken before any cloning, as the reference for the two cases that must keep the world
  // position.
  Vector3 world = child->transform()->position();

  GameObject* local = Instantiate(child, parent->transform(), false);
  // With false the local numbers are copied as they are, so the parent's offset and scale apply:
  // 100 + 2 * 1 puts this clone at world x 102.
  EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 0, 0));
  GameObject* stays = Instantiate(child, parent->transform(), true);
  EXPECT_NEAR((stays->transform()->position() - world).magnitude(), 0, 1e-4f);
  // Keeping the world placement covers scale too. Under a parent scaled by 2 the clone needs a
  // local scale of 0.5 to come out at 1.
  EXPECT_NEAR(stays->transform()->lossyScale().x, 1, 1e-4f);
  GameObject* rootClone = Instantiate(child);
  EXPECT_EQ(rootClone->parent(), nullptr);
  EXPECT_NEAR((rootClone->transform()->position() - world).magnitude(), 0, 1e-4f);
}

TEST_F(CloneFixture, TransformSubclassIsRecreated) {
  GameObject* p = GameObject::Create("Panel", root->transform());
  auto* pl = p->AddComponent<Placement>();
  pl->size = {5, 6};
  GameObject* clone = Instantiate(root);
  // The cast is done on transform() itself, so it passes only if Placement is the clone's
  // transform and not an extra component beside a plain one.
  auto* cp = dynamic_cast<Placement*>(clone->Find("Panel")->transform());
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->size, Vector2(5, 6));
}

TEST_F(CloneFixture, UnregisteredComponentIsSkippedWithALogLine) {
  child->AddComponent<Unlisted>();
  LogCapture log;
  GameObject* clone = Instantiate(root);
  EXPECT_EQ(clone->Find("Child")->GetComponent<Unlisted>(), nullptr);
  // Skipping one component must not cost the object its others.
  EXPECT_NE(clone->Find("Child")->GetComponent<Everything>(), nullptr);
  EXPECT_TRUE(log.Has("not a registered component type"));
  EXPECT_TRUE(log.Has("Root/Child"));

  // The cast gives the null a type, which selects the GameObject overload.
  EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
  EXPECT_TRUE(log.Has("original is null"));
}

// Awake and OnEnable of a new tree run only once it is complete and wired, parents first; Start
// waits for the frame loop.
TEST_F(PrefabFixture, NewTreeWakesAfterItIsWired) {
  GameObject* src = GameObject::Create("A");
  // Inactive while the recorders are added, so the source does not wake before its ids and links
  // are set.
  src->SetActive(false);
  GameObject* b = GameObject::Create("B", src->transform());
  GameObject::Create("C", b->transform());
  auto* ra = src->AddComponent<Recorder>();
  ra->id = "a";
  ra->link = b;
  auto* rb = b->AddComponent<Recorder>();
  rb->id = "b";
  rb->link = src;
  Recorder::Journal().clear();

  struct Case {
    const char* name;
    bool fromPrefab;
  } cases[] = {{"clone", false}, {"prefab", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder::Journal().clear();
    GameObject* clone;
    if (c.fromPrefab) {
      // Saved while active, since the flag is part of what an instance copies and a sleeping one
      // would journal nothing. The clear after switching the source off again leaves only the new
      // tree's entries.
      src->SetActive(true);
      Json j = SavePrefab(src);
      src->SetActive(false);
      Recorder::Journal().clear();
      clone = Instantiate(Prefab::FromJson(j, "made"));
    } else {
      src->SetActive(true);
      Recorder::Journal().clear();
      clone = Instantiate(src);
    }
    // The source is switched off before the Tick below, so that its own recorders do not add a
    // second a.Start and b.Start.
    src->SetActive(false);
    ASSERT_NE(clone, nullptr);
    auto* ca = clone->GetComponent<Recorder>();
    auto* cb = clone->Find("B")->GetComponent<Recorder>();
    std::vector<std::string> journal = Recorder::Journal();
    // Start is judged separately: an entry written too early is dropped here and would then be
    // missing from the list after the Tick.
    std::erase_if(journal, [](const std::string& s) { return s.find("Start") != std::string::npos; });
    EXPECT_EQ(JoinWords(journal), "a.Awake a.OnEnable b.Awake b.OnEnable");
    EXPECT_TRUE(ca->linkAtAwake && cb->linkAtAwake) << "references are set before Awake";
    // The count is 1 because only B is a direct child of A; C sits one level lower.
    EXPECT_EQ(ca->childrenAtAwake, 1) << "children exist before the parent's Awake";
    EXPECT_EQ(ca->link.get(), clone->Find("B"));
    EXPECT_FALSE(ca->started());
    Recorder::Journal().clear();
    engine->Tick();
    EXPECT_EQ(JoinWords(Recorder::Journal()), "a.Start b.Start");
    Destroy(clone);
    engine->Tick();
  }
}

TEST_F(PrefabFixture, InactiveOriginalGivesASleepingClone) {
  GameObject* src = GameObject::Create("Sleeper");
  src->SetActive(false);
  src->AddComponent<Recorder>();
  Recorder::Journal().clear();
  GameObject* clone = Instantiate(src);
  EXPECT_FALSE(clone->activeSelf());
  EXPECT_TRUE(Recorder::Journal().empty());
  clone->SetActive(true);
  // Both callbacks run inside SetActive, with no frame in between.
  EXPECT_EQ(JoinWords(Recorder::Journal()), "r.Awake r.OnEnable");
}

TEST_F(PrefabFixture, CloneUnderInactiveParentSleepsUntilItWakes) {
  GameObject* parent = GameObject::Create("Pool");
  parent->SetActive(false);
  auto prefab = Assets::Load<Prefab>("Assets/Nested/Block.prefab");
  GameObject* inst = Instantiate(prefab, parent->transform());
  ASSERT_NE(inst, nullptr);
  EXPECT_TRUE(inst->activeSelf());
  EXPECT_FALSE(inst->activeInHierarchy());
  // The journal is not cleared in this test, so this also shows that loading the prefab runs no
  // callbacks.
  EXPECT_TRUE(Recorder::Journal().empty());
  parent->SetActive(true);
  EXPECT_EQ(JoinWords(Recorder::Journal()), "block.Awake block.OnEnable");
}

TEST_F(PrefabFixture, ClonesOfNestedInstancesKeepTheirLinks) {
  GameObject* board = Load("Assets/Nested/Board.prefab");
  ASSERT_NE(board, nullptr);
  GameObject* copy = Instantiate(board);
  Json a = SavePrefab(board);
  Json b = SavePrefab(copy);
  // Load already returns an instance named "Board(Clone)", so the copy carries the suffix twice
  // and saving removes one. The names are then made equal to compare everything else.
  EXPECT_EQ(b["name"], "Board(Clone)") << "one \"(Clone)\" is dropped";
  b["name"] = a["name"];
  EXPECT_EQ(a, b);
  EXPECT_EQ(b["children"][0]["prefab"], "Assets/Nested/Block.prefab");
}

TEST_F(PrefabFixture, RectTransformsLoadCloneAndSave) {
  Json j = Json::parse(R"({
    "name": "Form",
    "transform": {"type": "RectTransform", "sizeDelta": [1080, 1920]},
    "children": [{"name": "Button", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                  "pivot": [0.5, 0], "sizeDelta": [300, 120], "anchoredPosition": [0, 80]}}]
  })");
  GameObject* form = Instantiate(Prefab::FromJson(j, "form"));
  ASSERT_NE(form, nullptr);
  auto* button = dynamic_cast<RectTransform*>(form->Find("Button")->transform());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->sizeDelta(), Vector2(300, 120));
  EXPECT_EQ(button->anchoredPosition(), Vector2(0, 80));
  EXPECT_EQ(button->pivot(), Vector2(0.5f, 0));

  // Clones the live instance, not the prefab, so the rect fields pass through the object copy as
  // well as the JSON reader.
  GameObject* copy = Instantiate(form);
  auto* cb = dynamic_cast<RectTransform*>(copy->Find("Button")->transform());
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->sizeDelta(), button->sizeDelta());
  EXPECT_EQ(cb->anchoredPosition(), button->anchoredPosition());
  EXPECT_EQ(cb->anchorMin(), Vector2(0.5f, 0));

  Json saved = SavePrefab(form);
  EXPECT_EQ(saved["children"][0]["transform"]["type"], "RectTransform");
  EXPECT_TRUE(JsonNear(SavePrefab(Instantiate(Prefab::FromJson(saved, "saved"))), saved));
}

TEST_F(CloneFixture, CloneUnderItsOwnDescendantCopiesTheTreeAsItWas) {
  // The new parent is inside the tree being copied. If the clone were attached before the source
  // had been walked, the walk would reach the clone and copy it again.
  GameObject* clone = Instantiate(root, grandchild->transform());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->parent(), grandchild);
  ASSERT_NE(clone->Find("Child/Grandchild"), nullptr);
  EXPECT_EQ(clone->Find("Child/Grandchild")->childCount(), 0) << "the clone does not contain itself";
  EXPECT_EQ(clone->GetComponent<Everything>()->target.get(), clone->Find("Child/Grandchild"));
}
