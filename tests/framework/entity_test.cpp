// Entities on the real frame loop: show by id in a later frame, hide with children, attach and
// detach hooks, pooled instances per group, and asset references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/entity/entity_component.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Shared log of hook calls. It is global because the entity module creates the Piece objects
// itself, and one list keeps the order between different entities. Tests clear it just before the
// step they want to examine.
std::vector<std::string> gHooks;

// Logic class that writes its hook calls to gHooks. Most overrides call the base first and then
// log; OnRecycle and OnUpdate only record.
class Piece : public EntityLogic {
  ENG_COMPONENT(Piece)
 public:
  // The id is read at the time of the call, so a pooled instance logs under its current id.
  // Without an entity the tag is "e0".
  std::string tag() const {
    Entity* e = entity();
    return "e" + std::to_string(e ? e->id() : 0);
  }
  void OnInit(const UserData& ud) override {
    EntityLogic::OnInit(ud);
    inits++;
    gHooks.push_back(tag() + ".init");
  }
  void OnShow(const UserData& ud) override {
    EntityLogic::OnShow(ud);
    gHooks.push_back(tag() + ".show");
  }
  void OnHide(bool shutdown, const UserData& ud) override {
    EntityLogic::OnHide(shutdown, ud);
    gHooks.push_back(tag() + (shutdown ? ".hide(shutdown)" : ".hide"));
  }
  // An attachment is heard on both sides: the parent gets this hook, and the child gets OnAttachTo
  // with the parent as argument.
  void OnAttached(EntityLogic* child, eng::Transform* t, const UserData& ud) override {
    EntityLogic::OnAttached(child, t, ud);
    gHooks.push_back(tag() + ".attached");
  }
  void OnDetached(EntityLogic* child, const UserData& ud) override {
    EntityLogic::OnDetached(child, ud);
    gHooks.push_back(tag() + ".detached");
  }
  void OnAttachTo(EntityLogic* parent, eng::Transform* t, const UserData& ud) override {
    EntityLogic::OnAttachTo(parent, t, ud);
    gHooks.push_back(tag() + ".attachTo");
  }
  void OnDetachFrom(EntityLogic* parent, const UserData& ud) override {
    EntityLogic::OnDetachFrom(parent, ud);
    gHooks.push_back(tag() + ".detachFrom");
  }
  void OnRecycle() override { gHooks.push_back(tag() + ".recycle"); }
  void OnUpdate(float, float) override { updates++; }
  // Both counters belong to the component, so they carry on when a pooled instance is shown again
  // with the same logic.
  int inits = 0, updates = 0;
};
// Differs from Piece only in type, which is enough to make a pooled instance change its logic.
class OtherPiece : public EntityLogic {
  ENG_COMPONENT(OtherPiece)
};

struct EntityFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  EntityComponent* entities = nullptr;
  std::vector<std::string> shown;
  std::string board, gem;
  // The cast relies on the subscription: this handler is registered only under the success id, and
  // OnFail only under the failure id.
  void OnOk(const void*, const GameEventArgs& e) {
    shown.push_back("ok:" + std::to_string(static_cast<const ShowEntitySuccessEventArgs&>(e).entityId));
  }
  void OnFail(const void*, const GameEventArgs& e) {
    shown.push_back("fail:" + std::to_string(static_cast<const ShowEntityFailureEventArgs&>(e).entityId));
  }
  void SetUp() override {
    EngineFixture::SetUp();
    // Clears the shared loader, so that reference and asset counts reflect only what the running
    // test loads.
    BuiltinAssetLoader::Instance().Reset();
    gHooks.clear();
    events = Add<EventComponent>();
    entities = Add<EntityComponent>();
    events->Subscribe(ShowEntitySuccessEventArgs::EventId, EventHandler::Of<&EntityFixture::OnOk>(this));
    events->Subscribe(ShowEntityFailureEventArgs::EventId, EventHandler::Of<&EntityFixture::OnFail>(this));
    board = WriteAsset("GameMain/Entity/Board.prefab",
                       R"({"name": "Board", "children": [{"name": "Slots", "children": [{"name": "Top"}]}]})");
    gem = WriteAsset("GameMain/Entity/Gem.prefab", R"({"name": "Gem"})");
    // Groups have to exist before anything is shown in them; showing into an unknown group ends in
    // a failure event.
    entities->AddEntityGroup("Game");
    entities->AddEntityGroup("Effect");
  }
  int Refs(const std::string& a) { return BuiltinAssetLoader::Instance().ReferenceCount(a); }
  // Null both when no such entity is shown and when its logic is of another class, so use it only
  // where a Piece is expected.
  Piece* P(int id) {
    Entity* e = entities->GetEntity(id);
    return e ? dynamic_cast<Piece*>(e->logic()) : nullptr;
  }
};

}  // namespace

// Four requests, of which one may succeed: the others fail for a taken id, an unknown group and a
// missing asset. Failures arrive as events, and the refused second request for id 7 must not
// disturb the first.
TEST_F(EntityFixture, ShowsInALaterFrameAndRefusesTakenIds) {
  entities->ShowEntity<Piece>(7, board, "Game", 0, UserData(3));
  EXPECT_TRUE(entities->IsLoadingEntity(7));
  EXPECT_FALSE(entities->HasEntity(7));
  entities->ShowEntity<Piece>(7, gem, "Game");  // same id while loading
  entities->ShowEntity<Piece>(8, gem, "NoGroup");
  entities->ShowEntity<Piece>(9, "Assets/GameMain/Entity/None.prefab", "Game");
  Frames(3);
  // Sorting makes the check independent of the order in which the results arrive.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"fail:7", "fail:8", "fail:9", "ok:7"}));
  ASSERT_TRUE(entities->HasEntity(7));
  Entity* e = entities->GetEntity(7);
  EXPECT_EQ(e->entityAssetName(), board);
  EXPECT_EQ(e->gameObject()->name(), "Board(Clone)");
  EXPECT_EQ(e->gameObject()->parent(), entities->GetEntityGroup("Game")->root()) << "hangs under its group's root";
  // A single init and show proves that the refused requests created no logic.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"e7.init", "e7.show"}));
  int u = P(7)->updates;
  Frames(2);
  // OnUpdate runs once per frame, so two frames add exactly 2.
  EXPECT_EQ(P(7)->updates, u + 2);
}

TEST_F(EntityFixture, AttachAndHideWithChildren) {
  entities->ShowEntity<Piece>(1, board, "Game");
  entities->ShowEntity<Piece>(2, gem, "Effect");
  Frames(3);
  gHooks.clear();
  // The path is looked up below the parent's object. No frame is run before the checks, so the
  // hooks and the new parent must be in place when the call returns.
  ASSERT_TRUE(entities->AttachEntity(2, 1, "Slots/Top"));
  EXPECT_EQ(gHooks, (std::vector<std::string>{"e2.attachTo", "e1.attached"}));
  EXPECT_EQ(entities->GetEntity(2)->gameObject()->parent()->name(), "Top");
  EXPECT_EQ(entities->GetParentEntity(2), entities->GetEntity(1));
  // Entity 2 already hangs under 1, so putting 1 under 2 would close a loop.
  EXPECT_FALSE(entities->AttachEntity(1, 2)) << "no cycles";
  gHooks.clear();
  entities->HideEntity(1);
  EXPECT_EQ(gHooks, (std::vector<std::string>{"e2.detachFrom", "e1.detached", "e2.hide", "e1.hide"}))
      << "children are hidden first, detached from the parent";
  EXPECT_FALSE(entities->HasEntity(1));
  EXPECT_FALSE(entities->HasEntity(2));
  Frames(1);
  // The ids are gone but the instances are not: each group still counts the one it keeps for
  // reuse.
  EXPECT_EQ(entities->InstanceCount("Game"), 1);
  EXPECT_EQ(entities->InstanceCount("Effect"), 1);
}

TEST_F(EntityFixture, InstancesArePooledPerGroupAndReleasedOnRequest) {
  entities->ShowEntity<Piece>(1, board, "Game");
  Frames(3);
  // This handle does not keep the object alive. It turns false once the object is destroyed, which
  // the end of the test relies on.
  eng::Ref<eng::GameObject> first(entities->GetEntity(1)->gameObject());
  entities->HideEntity(1);
  Frames(1);
  // A pooled instance goes on holding its asset, so hiding alone does not bring the count to 0.
  EXPECT_EQ(Refs(board), 1);
  entities->ShowEntity<Piece>(5, board, "Game");
  Frames(2);
  ASSERT_TRUE(entities->HasEntity(5));
  EXPECT_EQ(entities->GetEntity(5)->gameObject(), first.get()) << "the pooled instance is reused";
  // A second OnInit on the reused component would make this 2.
  EXPECT_EQ(P(5)->inits, 1);
  entities->HideEntity(5);
  Frames(1);
  // Shown again with another logic class, the instance swaps its logic.
  entities->ShowEntity<OtherPiece>(6, board, "Game");
  Frames(2);
  ASSERT_TRUE(entities->HasEntity(6));
  EXPECT_NE(dynamic_cast<OtherPiece*>(entities->GetEntity(6)->logic()), nullptr);
  EXPECT_EQ(entities->GetEntity(6)->gameObject()->GetComponent<Piece>(), nullptr);
  // Only unused instances can be released, so everything is hidden first. The release then gives
  // back the asset reference at once, while the object itself is checked one frame later.
  entities->HideAllLoadedEntities();
  Frames(1);
  entities->ReleaseUnusedInstances("Game");
  EXPECT_EQ(entities->InstanceCount("Game"), 0);
  EXPECT_EQ(Refs(board), 0);
  Frames(1);
  EXPECT_FALSE(first);
}

TEST_F(EntityFixture, HidingWhileLoadingShowsNothing) {
  entities->ShowEntity<Piece>(3, gem, "Game");
  // Hiding cancels the pending show: neither a success nor a failure event follows, and the asset
  // reference is not kept.
  entities->HideEntity(3);
  EXPECT_FALSE(entities->IsLoadingEntity(3));
  Frames(3);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(entities->HasEntity(3));
  EXPECT_EQ(Refs(gem), 0);
}

TEST_F(EntityFixture, ShutdownHidesEverything) {
  entities->ShowEntity<Piece>(1, board, "Game");
  entities->ShowEntity<Piece>(2, gem, "Game");
  Frames(3);
  entities->AttachEntity(2, 1);
  gHooks.clear();
  Framework::Shutdown(ShutdownType::None);
  // The child is detached and hidden before its parent, and both are hidden before either is
  // recycled.
  EXPECT_EQ(gHooks, (std::vector<std::string>{"e2.detachFrom", "e1.detached", "e2.hide(shutdown)",
                                              "e1.hide(shutdown)", "e2.recycle", "e1.recycle"}));
  EXPECT_EQ(BuiltinAssetLoader::Instance().LoadedAssetCount(), 0);
}

TEST_F(EntityFixture, CapacityZeroGroupBuildsEachShowAfresh) {
  // With no room in the pool, hiding destroys the instance and returns its asset, so the next show
  // must load and build again.
  entities->SetInstanceCapacity("Game", 0);
  entities->ShowEntity<Piece>(1, board, "Game");
  Frames(3);
  eng::Ref<eng::GameObject> first(entities->GetEntity(1)->gameObject());
  first->FindChild("Slots")->SetActive(false);  // state a replay must not inherit
  entities->HideEntity(1);
  Frames(1);
  EXPECT_EQ(entities->InstanceCount("Game"), 0);
  EXPECT_EQ(Refs(board), 0);
  entities->ShowEntity<Piece>(1, board, "Game");
  Frames(3);
  ASSERT_TRUE(entities->HasEntity(1));
  EXPECT_NE(entities->GetEntity(1)->gameObject(), first.get());
  // Slots was switched off on the first instance. Finding it active shows that this one was built
  // from the prefab.
  EXPECT_TRUE(entities->GetEntity(1)->gameObject()->FindChild("Slots")->activeSelf());
}

TEST_F(EntityFixture, AnEntityDestroyedBehindTheModulesBackIsForgotten) {
  entities->ShowEntity<Piece>(1, board, "Game");
  entities->ShowEntity<Piece>(2, gem, "Game");
  Frames(3);
  entities->AttachEntity(2, 1);
  // Destroys the object through the engine without telling the entity module, which must drop both
  // the id and the parent's link to the child.
  eng::DestroyImmediate(entities->GetEntity(2)->gameObject());
  EXPECT_FALSE(entities->HasEntity(2));
  EXPECT_TRUE(entities->GetChildEntities(1).empty());
  Frames(2);
  // Hiding the parent walks its children, so a stale link to the destroyed one would be touched
  // here.
  entities->HideEntity(1);
  Frames(1);
  Framework::Shutdown(ShutdownType::None);
  // The asset reference of the destroyed instance has to be returned as well, or the count would
  // stay above 0.
  EXPECT_EQ(BuiltinAssetLoader::Instance().LoadedAssetCount(), 0);
}
