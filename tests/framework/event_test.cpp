// Reference pool reuse and the event module's two delivery modes, handler identity and pooling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/pool/reference_pool.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Pooled event record whose id is a plain field, so one class can be fired on any channel. Clear
// must restore each field, since the next user gets the same object back.
class TestArgs : public GameEventArgs {
 public:
  static constexpr int kChannel = 4242;
  int channel = kChannel;
  std::string name;
  int Id() const override { return channel; }
  void Clear() override {
    channel = kChannel;
    name.clear();
    clears++;
  }
  // Counts Clear calls over the whole run and is never reset, so tests compare it with a value
  // taken beforehand.
  static inline int clears = 0;
  // The caller owns the record only until it is passed to Fire or FireNow; after delivery the
  // event module releases it to the pool.
  static TestArgs* Create(const std::string& n, int ch = kChannel) {
    auto* e = ReferencePool::Acquire<TestArgs>();
    e->name = n;
    e->channel = ch;
    return e;
  }
};

// Several listeners write to one log, so it shows the order between them. On and Other take the
// same arguments but leave different text, which reveals which method was called.
struct Listener {
  std::vector<std::string>* log;
  std::string tag;
  void On(const void*, const GameEventArgs& e) { log->push_back(tag + ":" + static_cast<const TestArgs&>(e).name); }
  void Other(const void*, const GameEventArgs& e) { log->push_back(tag + "/other:" + static_cast<const TestArgs&>(e).name); }
};

struct EventFixture : fwtest::EngineFixture {
  EventComponent* events = nullptr;
  std::vector<std::string> log;
  void SetUp() override {
    EngineFixture::SetUp();
    // Drops records pooled by earlier tests, so that reuse and counts start from an empty pool.
    ReferencePool::RemoveAll<TestArgs>();
    events = Add<EventComponent>();
    Frames(1);
  }
};

}  // namespace

TEST(ReferencePool, ReusesReleasedRecordsAndClearsThem) {
  ReferencePool::RemoveAll<TestArgs>();
  // Records in use are compared with this starting value and not with 0, because RemoveAll is only
  // shown to empty the unused side.
  auto before = ReferencePool::GetInfo<TestArgs>();
  TestArgs* a = TestArgs::Create("x");
  EXPECT_EQ(ReferencePool::GetInfo<TestArgs>().usingCount, before.usingCount + 1);
  int clears = TestArgs::clears;
  ReferencePool::Release(a);
  EXPECT_EQ(TestArgs::clears, clears + 1);
  auto mid = ReferencePool::GetInfo<TestArgs>();
  EXPECT_EQ(mid.usingCount, before.usingCount);
  EXPECT_EQ(mid.unusedCount, 1);
  TestArgs* b = ReferencePool::Acquire<TestArgs>();
  // Equal addresses prove reuse. The empty name on the next line shows that "x" was wiped on
  // release.
  EXPECT_EQ(a, b) << "a released record is handed out again";
  EXPECT_TRUE(b->name.empty());
  ReferencePool::Release(b);
  // A second release of the same record is refused and does not corrupt the counts.
  ReferencePool::Release(b);
  auto after = ReferencePool::GetInfo<TestArgs>();
  EXPECT_EQ(after.unusedCount, 1);
  EXPECT_EQ(after.usingCount, before.usingCount);
  ReferencePool::RemoveAll<TestArgs>();
  EXPECT_EQ(ReferencePool::GetInfo<TestArgs>().unusedCount, 0);
}

TEST_F(EventFixture, FireWaitsForNextFrameFireNowRunsAtOnce) {
  Listener l{&log, "a"};
  ASSERT_TRUE(events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&l)));
  events->Fire(this, TestArgs::Create("queued"));
  events->FireNow(this, TestArgs::Create("now"));
  // "queued" was fired first but is still waiting, so only "now" has been heard.
  EXPECT_EQ(log, (std::vector<std::string>{"a:now"}));
  EXPECT_EQ(events->QueuedCount(), 1);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:now", "a:queued"}));
  EXPECT_EQ(events->QueuedCount(), 0);
  EXPECT_EQ(ReferencePool::GetInfo<TestArgs>().usingCount, 0) << "both records went back to the pool";
}

TEST_F(EventFixture, RecordsFiredWhileDeliveringWaitForTheFollowingFrame) {
  int count = 0;
  auto h = EventHandler::Lambda(this, [&](const void*, const GameEventArgs& e) {
    log.push_back(static_cast<const TestArgs&>(e).name + "@" + std::to_string(eng::Time::frameCount()));
    // Only the first delivery fires again. Without the count, each record would produce another
    // and the log would never settle.
    if (++count == 1) events->Fire(nullptr, TestArgs::Create("second"));
  });
  events->Subscribe(TestArgs::kChannel, h);
  events->Fire(nullptr, TestArgs::Create("first"));
  // Taken before any frame runs: if this is frame 5, "first" is heard in 6 and "second", fired
  // during that delivery, in 7.
  int f = eng::Time::frameCount();
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first@" + std::to_string(f + 1), "second@" + std::to_string(f + 2)}));
}

TEST_F(EventFixture, HandlerIdentityIsObjectAndMethod) {
  Listener a{&log, "a"}, b{&log, "b"};
  // Of builds a new handler value at each call, so equality has to come from the object and the
  // method. That is also what lets Unsubscribe work without the original value.
  EXPECT_TRUE(events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a)));
  EXPECT_FALSE(events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a))) << "duplicate refused";
  EXPECT_TRUE(events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::Other>(&a)));
  EXPECT_TRUE(events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&b)));
  EXPECT_EQ(events->Count(TestArgs::kChannel), 3);
  EXPECT_TRUE(events->Check(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&b)));
  // Handlers are looked up per channel, so one subscribed to 4242 is unknown on 4243.
  EXPECT_FALSE(events->Check(TestArgs::kChannel + 1, EventHandler::Of<&Listener::On>(&b)));

  EXPECT_TRUE(events->Unsubscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a)));
  EXPECT_FALSE(events->Unsubscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a))) << "already gone";
  events->FireNow(nullptr, TestArgs::Create("x"));
  EXPECT_EQ(log, (std::vector<std::string>{"a/other:x", "b:x"})) << "subscription order kept";
}

TEST_F(EventFixture, HandlersMayUnsubscribeAndSubscribeWhileDelivering) {
  Listener b{&log, "b"}, c{&log, "c"};
  // Despite its name this handler stays subscribed. While it runs it removes the listener due
  // after it and adds a new one, and the delivery in progress must respect the removal but leave
  // out the addition.
  auto selfRemoving = EventHandler::Lambda(this, [&](const void*, const GameEventArgs&) {
    log.push_back("a");
    events->Unsubscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&b));  // later one
    events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&c));    // new one
  });
  events->Subscribe(TestArgs::kChannel, selfRemoving);
  events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&b));
  events->FireNow(nullptr, TestArgs::Create("1"));
  EXPECT_EQ(log, (std::vector<std::string>{"a"})) << "removed handler not called, new one not yet";
  log.clear();
  // The lambda handler is kept in a variable so that it can be named again here. If it stayed, the
  // second event would log "a" as well.
  events->Unsubscribe(TestArgs::kChannel, selfRemoving);
  events->FireNow(nullptr, TestArgs::Create("2"));
  EXPECT_EQ(log, (std::vector<std::string>{"c:2"}));
  EXPECT_EQ(events->Count(TestArgs::kChannel), 1);
}

TEST_F(EventFixture, ScopedSubscriptionEndsWithItsOwner) {
  Listener a{&log, "a"};
  {
    // The subscription finds the event module without being given it, and its destructor
    // unsubscribes at the closing brace.
    EventSubscription sub(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a));
    EXPECT_TRUE(sub.active());
    events->FireNow(nullptr, TestArgs::Create("in"));
  }
  events->FireNow(nullptr, TestArgs::Create("out"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:in"}));
}

TEST_F(EventFixture, ShutdownReturnsQueuedRecordsAndDropsHandlers) {
  Listener a{&log, "a"};
  events->Subscribe(TestArgs::kChannel, EventHandler::Of<&Listener::On>(&a));
  events->Fire(nullptr, TestArgs::Create("never"));
  Framework::Shutdown(ShutdownType::None);
  // The queued record was never delivered, yet it must go back to the pool and not stay counted as
  // in use.
  EXPECT_EQ(ReferencePool::GetInfo<TestArgs>().usingCount, 0);
  // Runs frames after the shutdown to catch a late delivery of the queued record.
  Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(events->Count(TestArgs::kChannel), 0);
}

TEST(FrameworkEvents, IdsAreStableAndDistinctFromChannels) {
  EXPECT_NE(LoadDataTableSuccessEventArgs::EventId, LoadDataTableFailureEventArgs::EventId);
  EXPECT_EQ(LoadDataTableSuccessEventArgs::EventId, EventIdFromName("LoadDataTableSuccessEventArgs"));
  // The lower bound is 1073741824, far above a small channel number such as 4242, so the two kinds
  // of id cannot meet.
  EXPECT_GE(OpenUIFormSuccessEventArgs::EventId, 1 << 30);
  auto* e = LoadDictionaryFailureEventArgs::Create("Assets/x.json", "broken", UserData(7));
  EXPECT_EQ(e->Id(), LoadDictionaryFailureEventArgs::EventId);
  EXPECT_EQ(*e->userData.Get<int>(), 7);
  ReferencePool::Release(e);
  // Reading the record after its release works only because the pool keeps the object instead of
  // deleting it.
  EXPECT_FALSE(e->userData.HasValue()) << "Clear empties the record";
}
