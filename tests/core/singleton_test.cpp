// Singletons: a service is created once and initialised once, and code inside InitData that asks
// for the service gets the object under construction; scene-component singletons keep exactly one
// component, make one named after the class when none exists, and search again after Reset.
#include <gtest/gtest.h>

#include "core/entry/vyq_instance.h"
#include "core_fixture.h"

namespace {

// Covers a plain service, a bare singleton and a scene component that share one idea: a static
// accessor that returns the same object on every call. CountingService counts its constructions
// and initialisations and records what the accessor returns during InitData. The component tests
// share static state, so each calls Reset before it builds its scene.
class CountingService : public VYQInstance<CountingService> {
  // The constructor is private, so the base needs friendship to create the object.
  friend class VYQInstance<CountingService>;
  CountingService() { ++constructed; }

 public:
  void InitData() override {
    VYQInstance::InitData();
    ++initCount;
    // This works only if the base stores the pointer before it calls InitData; otherwise the
    // nested call would find nothing stored and start another construction.
    seenFromInside = Instance();  // reaches its own Instance while initialising
  }
  // Static, so it counts across objects and would show a second construction that initCount, kept
  // per object, could not.
  static inline int constructed = 0;
  int initCount = 0;
  CountingService* seenFromInside = nullptr;
};

class PlainSingleton : public VYQSingleton<PlainSingleton> {
  friend class VYQSingleton<PlainSingleton>;
  PlainSingleton() = default;

 public:
  int value = 3;
};

}  // namespace

namespace VYQLogic {
class VYQPoolPropManager : public VYQSingletonComponent<VYQPoolPropManager> {
  ENG_COMPONENT(VYQPoolPropManager)
 public:
  static inline int awakeCount = 0;

 protected:
  void Awake() override {
    VYQSingletonComponent::Awake();
    ++awakeCount;
  }
};
}  // namespace VYQLogic

using VYQLogic::VYQPoolPropManager;

TEST(InstanceTest, CreatedAndInitialisedOnceHalfBuiltInsideInitData) {
  CountingService* s = CountingService::Instance();
  EXPECT_EQ(CountingService::Instance(), s);
  EXPECT_EQ(CountingService::constructed, 1);
  EXPECT_EQ(s->initCount, 1);
  EXPECT_EQ(s->seenFromInside, s) << "InitData sees the stored object, not a second one";
  EXPECT_EQ(PlainSingleton::Instance()->value, 3);
  EXPECT_EQ(PlainSingleton::Instance(), PlainSingleton::Instance());
}

using SingletonComponentFixture = coretest::CoreFixture;

TEST_F(SingletonComponentFixture, MissingComponentIsMadeOnAnObjectNamedAfterTheClass) {
  // The instance is held per class and not per test, so whatever an earlier test left is cleared
  // first.
  VYQPoolPropManager::Reset();
  EXPECT_FALSE(VYQPoolPropManager::HasInstance());
  coretest::LogCapture log;
  VYQPoolPropManager* m = VYQPoolPropManager::GetInstance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "VYQLogic.VYQPoolPropManager");
  // Creating the component is reported as an error, exactly once; the GetInstance call at the end
  // finds the existing one.
  ASSERT_EQ(log.Count(eng::LogType::Error), 1);
  EXPECT_EQ(log.entries[0].text, "VYQLogic.VYQPoolPropManageris nothing");
  EXPECT_TRUE(VYQPoolPropManager::HasInstance());
  EXPECT_EQ(VYQPoolPropManager::GetInstance(), m);
}

TEST_F(SingletonComponentFixture, SecondCopyRemovesItselfAndResetSearchesAgain) {
  VYQPoolPropManager::Reset();
  // The order matters: the component on A is added first and must stay the instance when B gets
  // its copy.
  auto* a = eng::GameObject::Create("A")->AddComponent<VYQPoolPropManager>();
  auto* bObject = eng::GameObject::Create("B");
  bObject->AddComponent<VYQPoolPropManager>();
  // One frame runs before the checks, so a removal that is deferred within the frame has taken
  // effect.
  Frames(1);
  EXPECT_EQ(VYQPoolPropManager::GetInstance(), a);
  EXPECT_EQ(bObject->GetComponent<VYQPoolPropManager>(), nullptr) << "the second copy destroyed itself";
  EXPECT_NE(eng::GameObject::FindByPath("B"), nullptr) << "but not its scene object";

  VYQPoolPropManager::Reset();
  EXPECT_FALSE(VYQPoolPropManager::HasInstance());
  EXPECT_EQ(VYQPoolPropManager::GetInstance(), a) << "found again in the scene";

  // No Reset follows, so HasInstance itself has to notice that the component it knew is gone.
  eng::DestroyImmediate(a->gameObject());
  EXPECT_FALSE(VYQPoolPropManager::HasInstance()) << "a destroyed component is no instance";
}
