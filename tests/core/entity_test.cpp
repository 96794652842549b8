// Entities shown and hidden through the framework's entity module on the real frame loop: serial
// ids, naming and placing from the data, the three ways of hiding, and the UI pictures an entity
// holds being given back when it is hidden.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_entity.h"
#include "core/entry/vyq_ui_image_cache.h"
#include "engine/assets/asset.h"
#include "framework/entity/entity_component.h"
#include "framework/resource/resource_component.h"

namespace {

// Stands in for the UI image loader and notes, in call order, the owner names whose pictures are
// given back. The atlas and cache hooks do nothing here.
struct RecordingImageCache : IVYQUIImageCache {
  std::vector<std::string> released;
  void CleanCache() override {}
  void RegisterAtlasHandler() override {}
  void UnregisterAtlasHandler() override {}
  void UnloadDependencyObjFromAsset(const std::string& owner) override {
    released.push_back(owner);
    // Passing the call on keeps the interface's own handling, so recording the name does not
    // replace it.
    IVYQUIImageCache::UnloadDependencyObjFromAsset(owner);
  }
};

struct EntityTest : coretest::ConfigFixture {
  fw::EntityComponent* entities = nullptr;
  fw::ResourceComponent* resource = nullptr;
  std::string piece;
  // A text table plays the part of the picture. Use counts are asked for by asset path, so the
  // kind of asset does not matter to these tests.
  const std::string picture = "Assets/GameMain/VYQResources/DataTables/Txt/ShopInfo.txt";

  void SetUp() override {
    ConfigFixture::SetUp();
    entities = VYQGameEntryBase::Entity();
    resource = VYQGameEntryBase::Resource();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(entities && resource);
    entities->AddEntityGroup("Game");
    piece = VYQAssetUtility::GetEntityAsset("TestPiece", false);
  }

  // Showing is asynchronous: the call only starts the load, and frames are run until the entity
  // exists or 30 have passed. The result is null if it never appeared or if its logic is of
  // another class, so callers assert on it before use.
  template <class Logic = Entity>
  Logic* Show(int id, const fw::UserData& data) {
    entities->ShowEntity<Logic>(id, piece, "Game", 0, data);
    FramesUntil([&] { return entities->HasEntity(id); }, 30);
    fw::Entity* e = entities->GetEntity(id);
    return e ? dynamic_cast<Logic*>(e->logic()) : nullptr;
  }
  // Both callbacks set done, so a failed load ends the wait at once and does not use up all 30
  // frames. The result is null after a failure or when the frames run out.
  std::shared_ptr<eng::Asset> LoadPicture() {
    std::shared_ptr<eng::Asset> got;
    bool done = false;
    resource->LoadAsset<eng::TextAsset>(picture, {[&](auto&, const std::shared_ptr<eng::Asset>& a, float, auto&) {
                                                    got = a;
                                                    done = true;
                                                  },
                                                  [&](auto&, auto, auto&, auto&) { done = true; }});
    FramesUntil([&] { return done; }, 30);
    return got;
  }
};

// All sources draw from one counter that goes down by one. If first is -5, a gets -6, b gets -7
// and the next call returns -8. The checks are relative to first because earlier tests may already
// have drawn ids. A record built from a type id alone draws its own id.
TEST_F(EntityTest, SerialIdsCountDownAcrossAllRecords) {
  int first = EntityExtensionBase::GenerateSerialId();
  EntityDataAutoId a(3);
  EntityData b(4);
  EXPECT_EQ(a.Id(), first - 1);
  EXPECT_EQ(b.Id(), first - 2);
  EXPECT_EQ(EntityExtensionBase::GenerateSerialId(), first - 3);
  // Being below zero, generated ids cannot collide with the positive ids that the other tests
  // choose by hand.
  EXPECT_LT(first, 0);
  EXPECT_EQ(a.TypeId(), 3);
}

TEST_F(EntityTest, DataStartsAtTheOriginAndClearKeepsTheInfoId) {
  EntityData d(7, 2);
  EXPECT_EQ(d.Position(), eng::Vector3(0, 0, 0));
  EXPECT_EQ(d.Rotation(), eng::Quaternion::identity());
  d.SetInfoId(12);
  d.SetOrder(5);
  d.SetPosition({1, 2, 3});
  d.SetParentEntityId(9);
  // Clear is a partial reset: ids, type, parent and position go back to their start, but the info
  // id and the order stay. Whoever reuses a record has to set those two again.
  d.Clear();
  EXPECT_EQ(d.Id(), 0);
  EXPECT_EQ(d.TypeId(), 0);
  EXPECT_EQ(d.ParentEntityId(), 0);
  EXPECT_EQ(d.Position(), eng::Vector3(0, 0, 0));
  EXPECT_EQ(d.InfoId(), 12);
  EXPECT_EQ(d.Order(), 5);

  HVYQEntityData h;
  // Fill returns the record itself, so calls can be chained.
  EXPECT_EQ(h.Fill(1, 2, "HVYQBoard", 5), &h);
  h.Clear();
  EXPECT_TRUE(h.HotfixEntityName.empty());
  EXPECT_FALSE(h.UserData.HasValue());
}

TEST_F(EntityTest, ShowNamesAndPlacesTheEntityFromItsData) {
  auto data = std::make_shared<EntityData>(7, 1);
  data->SetPosition({1, 2, 0});
  // A quarter turn about z: the z and w parts are the sine and cosine of 45 degrees, about 0.7071.
  data->SetRotation(eng::Quaternion(0, 0, 0.7071068f, 0.7071068f));
  Entity* e = Show(7, data);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Id(), 7);
  EXPECT_EQ(e->gameObject()->name(), "[Entity 7]");
  EXPECT_EQ(e->gameObject()->transform()->localPosition(), eng::Vector3(1, 2, 0));
  // Compared with a tolerance, because a rotation may pick up rounding on its way through the
  // transform. The position above uses small whole numbers and is compared exactly.
  EXPECT_NEAR(e->gameObject()->transform()->localRotation().z, 0.7071068f, 1e-6f);
  // The same address, not an equal copy: the entity works on the record that was passed in, so
  // later changes to that record are visible to it.
  EXPECT_EQ(e->GetEntityData(), data.get());
  EXPECT_EQ(EntityExtensionBase::GetGameEntity(entities, 7), e);
  EXPECT_EQ(EntityExtensionBase::GetGameEntity(entities, 8), nullptr);
}

TEST_F(EntityTest, ShowWithoutDataLogsAndLeavesTheObjectAlone) {
  coretest::LogCapture log;
  // 42 is valid user data but no entity record. The entity is still shown, yet naming is skipped,
  // so the object keeps the name it got as a clone.
  Entity* e = Show(8, 42);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(log.Contains("Entity data is invalid."));
  EXPECT_EQ(e->gameObject()->name(), "TestPiece(Clone)");
  EXPECT_EQ(e->GetEntityData(), nullptr);
}

TEST_F(EntityTest, HidingGivesBackThePicturesHeldUnderTheEntitysName) {
  // Once through the resource component alone, once through the UI image loader when installed.
  for (bool withLoader : {false, true}) {
    SCOPED_TRACE(withLoader ? "UI image loader" : "resource component");
    RecordingImageCache loader;
    VYQGameEntryBase::SetUIImageCache(withLoader ? &loader : nullptr);
    // A different id per round gives a different object name, so the second round cannot pass on
    // something left under the first one's name.
    int id = withLoader ? 21 : 20;
    Entity* e = Show(id, std::make_shared<EntityData>(id, 1));
    ASSERT_NE(e, nullptr);
    auto asset = LoadPicture();
    ASSERT_TRUE(asset);
    eng::GameObject* image = e->gameObject()->FindChild("Picture");
    ASSERT_NE(image, nullptr);
    // The picture is registered under the object's name, which was set from the id when the entity
    // was shown. Hiding releases by that same name, so renaming the object in between would leave
    // the picture in use.
    resource->AddAssetDependencyResource(e->gameObject()->name(), image, picture);
    // Makes sure the count really is 1 first; otherwise the 0 after hiding would prove nothing.
    EXPECT_EQ(resource->AssetUseCount(picture), 1);

    EntityExtensionBase::HideEntity(entities, e);
    EXPECT_FALSE(entities->HasEntity(id));
    EXPECT_EQ(resource->AssetUseCount(picture), 0);
    if (withLoader) {
      EXPECT_EQ(loader.released, std::vector<std::string>{"[Entity 21]"});
    }
    // The loader is local to this round, so it must be uninstalled before it goes out of scope, or
    // the accessor would point at a dead object.
    VYQGameEntryBase::SetUIImageCache(nullptr);
    Frames(2);
  }
}

TEST_F(EntityTest, HideDetachesAttachedEntitiesAndReturnsForeignParentedOnes) {
  Entity* board = Show(1, std::make_shared<EntityData>(1, 1));
  auto childData = std::make_shared<EntityData>(2, 1);
  childData->SetParentEntityId(1);
  Entity* child = Show(2, childData);
  ASSERT_TRUE(board && child);
  EntityExtensionBase::AttachEntity(entities, child, 1);
  ASSERT_EQ(entities->GetParentEntity(2), entities->GetEntity(1));

  EntityExtensionBase::HideEntity(entities, child);
  EXPECT_FALSE(entities->HasEntity(2));
  EXPECT_TRUE(entities->HasEntity(1)) << "only the attached child goes";
  EXPECT_TRUE(entities->GetChildEntities(1).empty());

  // Hung under a foreign object: it goes back under its group before hiding, so destroying that
  // object afterwards cannot take the pooled instance with it.
  eng::GameObject* foreign = eng::GameObject::Create("Foreign");
  auto floatingData = std::make_shared<EntityData>(3, 1);
  floatingData->SetParentTransform(foreign->transform());
  Entity* floating = Show(3, floatingData);
  ASSERT_NE(floating, nullptr);
  // Taken before hiding: the object is pooled and not destroyed, so its parent can still be
  // inspected once the entity is gone.
  eng::GameObject* instance = floating->gameObject();
  instance->transform()->SetParent(foreign->transform());
  EntityExtensionBase::HideEntity(entities, floating);
  EXPECT_FALSE(entities->HasEntity(3));
  EXPECT_EQ(instance->parent(), entities->GetEntityGroup("Game")->root());
  eng::Destroy(foreign);
  // Destroy is not immediate. The frames let the foreign object really go before the instances are
  // counted.
  Frames(2);
  EXPECT_EQ(entities->InstanceCount("Game"), 3) << "every instance is still pooled";

  EntityExtensionBase::HideEntity(entities, board);
  EXPECT_FALSE(entities->HasEntity(1));
}

TEST_F(EntityTest, HideByIdOnUnknownAndLoadingEntities) {
  coretest::LogCapture log;
  EntityExtensionBase::HideChangeParentEntity(entities, 99);
  EntityExtensionBase::ForceHideEntity(entities, 99);
  EXPECT_EQ(log.Count(eng::LogType::Warning), 0) << "unknown ids are left alone without complaint";

  // Calls the component directly, because the Show helper would wait until the load is over, and
  // the hide has to arrive while it is still running.
  entities->ShowEntity<Entity>(5, piece, "Game", 0, std::make_shared<EntityData>(5, 1));
  ASSERT_TRUE(entities->IsLoadingEntity(5));
  EntityExtensionBase::ForceHideEntity(entities, 5);
  // The frames give the load time to finish. Without them the check below would only say that the
  // entity is not there yet.
  Frames(5);
  EXPECT_FALSE(entities->HasEntity(5)) << "a load hidden while loading never shows";

  entities->ShowEntity<Entity>(6, piece, "Game", 0, std::make_shared<EntityData>(6, 1));
  // The other way to hide by id must also cope with an entity that is still loading.
  EntityExtensionBase::HideChangeParentEntity(entities, 6);
  Frames(5);
  EXPECT_FALSE(entities->HasEntity(6));
}

// The hotfix logic takes the same path as Entity: the object is named from the id and placed from
// the record. The logic name comes from Fill, and no hotfix instance exists behind it here.
TEST_F(EntityTest, HotfixLogicKeepsItsNameAndPlacesFromItsData) {
  auto data = std::make_shared<HVYQEntityData>();
  data->Fill(30, 1, "HVYQWinEffect", {});
  data->SetPosition({0, 4, 0});
  auto* logic = Show<HVYQEntityLogic>(30, data);
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->HotfixEntityLogicName(), "HVYQWinEffect");
  EXPECT_EQ(logic->gameObject()->name(), "[Entity 30]");
  EXPECT_EQ(logic->gameObject()->transform()->localPosition(), eng::Vector3(0, 4, 0));
  EXPECT_EQ(logic->GetHotfixInstance(), nullptr);
}

}  // namespace
