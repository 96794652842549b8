// PendingLoads, the request list of the entity and UI modules, on the real frame loop and the
// built-in asset loader: which requests reach the owner, which prefabs are given back, and how
// cancelled and pooled requests count meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "framework/base/asset_loader.h"
#include "framework/base/framework_component.h"
#include "framework/base/pending_loads.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Puts a small Owner module around PendingLoads and logs which requests come back to it. Loads go
// through the built-in loader and end in Loaded or Failed, while pooled requests are served from
// the owner's update. Refs reads the loader's count for the prefab, so each test can show that no
// reference is left over, whether a load was finished, cancelled or abandoned. Requests are made
// first, then cancelled or shut down, and frames are run last.
std::vector<std::string> gLog;

// The number tells instances apart in the log. The list holds only plain pointers to them, so they
// must outlive their pooled requests.
struct Instance {
  int n = 0;
};

class Owner : public FrameworkComponent {
  ENG_COMPONENT(Owner)
 public:
  using List = PendingLoads<PendingRequest, Instance>;
  int Priority() const override { return 500; }
  void OnFrameworkUpdate(float, float) override {
    pending.ServePooled([](const PendingRequest& r, Instance* inst, float duration) {
      EXPECT_GE(duration, 0.0f);
      gLog.push_back("served:" + std::to_string(r.id) + "/" + std::to_string(inst->n));
    });
  }
  void Load(int id, const std::string& asset) {
    // Both handlers are member functions called on this owner, which may be gone when the load
    // ends; the list has to keep them from being called then.
    pending.Load(this, PendingRequest{id, asset, "Group", {}, 0}, 0, &Owner::Loaded, &Owner::Failed);
  }
  void Loaded(const PendingRequest& r, const std::shared_ptr<eng::Asset>& asset, float) {
    gLog.push_back("loaded:" + std::to_string(r.id));
    AssetLoader().UnloadAsset(asset);  // the reference is the owner's to give back
  }
  void Failed(const PendingRequest& r, const std::string& error) {
    // Keeps only the status in front of the first colon, since the rest of the message may vary;
    // without a colon the whole text is kept.
    gLog.push_back("failed:" + std::to_string(r.id) + " " + error.substr(0, error.find(':')));
  }
  List pending;
};

struct PendingLoadsFixture : fwtest::EngineFixture {
  Owner* owner = nullptr;
  std::string gem, missing = "Assets/GameMain/Entity/None.prefab";
  void SetUp() override {
    EngineFixture::SetUp();
    // The loader is shared by all tests, so its counts are reset before Refs is compared with 0.
    BuiltinAssetLoader::Instance().Reset();
    gLog.clear();
    owner = Add<Owner>();
    gem = WriteAsset("GameMain/Entity/Gem.prefab", R"({"name": "Gem"})");
  }
  // Returns a sorted copy, because the order in which loads end is not the point here. "failed:3"
  // therefore stands before "loaded:1" whichever came first.
  std::vector<std::string> Log() {
    std::vector<std::string> v = gLog;
    std::sort(v.begin(), v.end());
    return v;
  }
  int Refs() { return BuiltinAssetLoader::Instance().ReferenceCount(gem); }
};

}  // namespace

TEST_F(PendingLoadsFixture, CancelledLoadsReachNoHandlerAndGiveTheirPrefabBack) {
  // Two pairs, one that will load and one that will fail; one of each is cancelled, so both
  // endings are seen with and without a cancel.
  owner->Load(1, gem);
  owner->Load(2, gem);
  owner->Load(3, missing);
  owner->Load(4, missing);
  EXPECT_TRUE(owner->pending.CancelLoad(2));
  EXPECT_TRUE(owner->pending.CancelLoad(4));
  EXPECT_FALSE(owner->pending.CancelLoad(99)) << "nothing loads under that id";
  // A cancelled request still counts where the caller asks for it (the UI module does, the entity
  // module does not).
  EXPECT_FALSE(owner->pending.IsPending(2, false));
  EXPECT_TRUE(owner->pending.IsPending(2, true));
  EXPECT_EQ(owner->pending.PendingIds(false), (std::vector<int>{1, 3}));
  EXPECT_EQ(owner->pending.PendingIds(true), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(owner->pending.IsPendingAsset(gem));
  EXPECT_TRUE(gLog.empty()) << "nothing completes in the frame of the request";

  Frames(3);
  EXPECT_EQ(Log(), (std::vector<std::string>{"failed:3 NotExist", "loaded:1"}));
  // Two loads of the prefab succeeded: the owner gave back the one for request 1, and the list
  // gave back the cancelled one for request 2.
  EXPECT_EQ(Refs(), 0);
  EXPECT_TRUE(owner->pending.PendingIds(true).empty()) << "ended loads leave the list";
  EXPECT_FALSE(owner->pending.IsPendingAsset(gem));
}

TEST_F(PendingLoadsFixture, AnIdAskedForAgainAfterACancelIsServedByItsOwnLoad) {
  owner->Load(5, gem);
  owner->pending.CancelLoad(5);
  // Two loads now run under id 5, one of them cancelled. They must be told apart by the load and
  // not by the id; otherwise the log would hold "loaded:5" twice or not at all.
  owner->Load(5, gem);
  Frames(3);
  EXPECT_EQ(Log(), (std::vector<std::string>{"loaded:5"})) << "the first load is given back, the second shows";
  EXPECT_EQ(Refs(), 0);
}

TEST_F(PendingLoadsFixture, AnOwnerGoneOrShutDownGetsNothingAndHoldsNoReference) {
  eng::GameObject* other = eng::GameObject::Create("Other");
  Owner* gone = other->AddComponent<Owner>();
  gone->Load(3, gem);
  gone->Load(4, missing);
  // The loader still answers both requests later. The prefab of request 3 must then be given back
  // without the owner, which gone no longer points to.
  eng::DestroyImmediate(other);  // before its loads end
  owner->Load(1, gem);
  Frames(3);
  EXPECT_EQ(gLog, (std::vector<std::string>{"loaded:1"})) << "only the live owner hears of its load";
  EXPECT_EQ(Refs(), 0);

  gLog.clear();
  owner->Load(1, gem);
  owner->Load(2, missing);
  // Unlike above, the component itself still exists, so its list can be read afterwards; it must
  // be empty and its handlers silent.
  Framework::Shutdown(ShutdownType::None);
  Frames(3);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(Refs(), 0);
  EXPECT_TRUE(owner->pending.PendingIds(true).empty());
}

TEST_F(PendingLoadsFixture, PooledRequestsWaitAFrameAndCanBeTakenBackOrCancelled) {
  Instance a{10}, b{20}, c{30};
  owner->pending.AddPooled(PendingRequest{1, gem, "Group", {}, 0}, &a);
  owner->pending.AddPooled(PendingRequest{2, gem, "Group", {}, 0}, &b);
  // Called by hand in the frame the requests were added, this must serve nothing; the owner's own
  // update does so in the next frame.
  owner->pending.ServePooled([](const PendingRequest&, Instance*, float) { gLog.push_back("too early"); });
  EXPECT_TRUE(gLog.empty()) << "a pooled request is served from the next frame on";
  EXPECT_TRUE(owner->pending.IsPending(1, false));
  EXPECT_EQ(owner->pending.PendingIds(false), (std::vector<int>{1, 2}));
  EXPECT_FALSE(owner->pending.CancelLoad(2)) << "pooled, not loading";

  // Taking a request back hands over both the request and its instance and removes it from the
  // list, so a second call finds nothing and the next frame serves only request 1.
  auto taken = owner->pending.TakePooled(2);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->instance, &b);
  EXPECT_EQ(taken->request.id, 2);
  EXPECT_FALSE(owner->pending.TakePooled(2));
  Frames(1);
  // Request 1 together with instance a, whose number is 10.
  EXPECT_EQ(gLog, (std::vector<std::string>{"served:1/10"}));
  Frames(1);
  EXPECT_EQ(gLog.size(), 1u) << "served once";

  gLog.clear();
  owner->Load(3, gem);
  owner->pending.AddPooled(PendingRequest{4, gem, "Group", {}, 0}, &c);
  std::vector<Instance*> givenBack;
  // The callback is given only pooled requests, whose instances the caller has to put back.
  // Request 3 has no instance yet; its prefab is given back when the load ends, which the last
  // check confirms.
  owner->pending.CancelAll([&](const Owner::List::Pooled& p) { givenBack.push_back(p.instance); });
  EXPECT_EQ(givenBack, (std::vector<Instance*>{&c}));
  EXPECT_FALSE(owner->pending.IsPending(3, false));
  EXPECT_FALSE(owner->pending.IsPending(4, true));
  Frames(3);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(Refs(), 0);
}
