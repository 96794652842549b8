// Event bus on the real frame loop: Push arrives in the next frame, PushNow at once, a handler
// added twice is called once, removing an absent handler is harmless, and pooled records come
// back cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "core_fixture.h"
#include "framework/event/event_component.h"

namespace {

// Keeps what each delivery brought. The two lists can differ in length: names grows on every call,
// payloads only when the user data holds an int.
struct Listener {
  std::vector<std::string> names;
  std::vector<int> payloads;
  // The cast is unchecked, so subscribe this handler only to ids whose events are VYQEventArgs.
  // The name is copied out because the record is cleared and pooled again after delivery.
  void OnEventHandle(const void*, const fw::GameEventArgs& e) {
    auto& args = static_cast<const VYQEventArgs&>(e);
    names.push_back(args.EventType);
    if (const int* v = args.UserData.Get<int>()) payloads.push_back(*v);
  }
  // Binds the address of this object, so a Listener must not move while subscribed. Two calls on
  // one Listener give equal handlers, which lets a removal pass a fresh one.
  fw::EventHandler handler() { return fw::EventHandler::Of<&Listener::OnEventHandle>(this); }
};

// Shared by the tests here; the exact subscription count checked below needs the fixture to start
// with no handler on it.
constexpr int kChannel = 10001;
using NotificationFixture = coretest::CoreFixture;

}  // namespace

TEST_F(NotificationFixture, PushArrivesNextFramePushNowAtOnce) {
  Listener l;
  VYQNotification::AddNotification(kChannel, l.handler());
  VYQNotification::Push(this, kChannel, "Common_RefreshMidnight", 7);
  EXPECT_TRUE(l.names.empty()) << "queued: no handler runs before Push returns";
  // Sent second but received first: the earlier Push is still waiting for the next frame, so the
  // names end up in the reverse of the sending order.
  VYQNotification::PushNow(this, kChannel, "Language");
  ASSERT_EQ(l.names, (std::vector<std::string>{"Language"})) << "immediate delivery";
  Frames(1);
  EXPECT_EQ(l.names, (std::vector<std::string>{"Language", "Common_RefreshMidnight"}));
  EXPECT_EQ(l.payloads, (std::vector<int>{7}));
  Frames(2);
  EXPECT_EQ(l.names.size(), 2u) << "each record is delivered once";
}

TEST_F(NotificationFixture, DuplicateAddKeepsOneSubscriptionAndRemoveStopsIt) {
  Listener a, b;
  VYQNotification::AddNotification(kChannel, a.handler());
  // The second add goes through the other entry point on purpose: both must share one list and one
  // duplicate check.
  VYQNotification::SubscribeNotification(kChannel, a.handler());
  VYQNotification::AddNotification(kChannel, b.handler());
  EXPECT_EQ(VYQGameEntryBase::Event()->Count(kChannel), 2) << "same method of the same object added once";
  VYQNotification::PushNow(nullptr, kChannel, "x");
  EXPECT_EQ(a.names.size(), 1u);
  EXPECT_EQ(b.names.size(), 1u) << "another object's handler is a different handler";

  Listener never;
  VYQNotification::RemoveNotification(kChannel, never.handler());  // never added: nothing happens
  // This handler is subscribed, but on another id. Removal goes by id and handler together, and
  // the attempt must leave no entry behind for 99.
  VYQNotification::RemoveNotification(99, a.handler());
  VYQNotification::UnsubscribeNotification(kChannel, a.handler());
  VYQNotification::PushNow(nullptr, kChannel, "y");
  EXPECT_EQ(a.names.size(), 1u) << "one removal ends the single subscription";
  EXPECT_EQ(b.names.size(), 2u);
  EXPECT_EQ(VYQGameEntryBase::Event()->Count(99), 0);
}

TEST_F(NotificationFixture, RecordsComeFromThePoolAndGoBackCleared) {
  Listener l;
  VYQNotification::AddNotification(kChannel, l.handler());
  // Pool counters belong to the type, not to a test, so they are compared as differences.
  auto before = fw::ReferencePool::GetInfo<VYQEventArgs>();
  // Each PushNow returns its record before the next takes one, so a single record can serve all
  // three: addCount rises by 1 if the pool was empty and by 0 if it held a spare.
  for (int i = 0; i < 3; ++i) VYQNotification::PushNow(this, kChannel, "n", i);
  auto after = fw::ReferencePool::GetInfo<VYQEventArgs>();
  EXPECT_EQ(after.acquireCount - before.acquireCount, 3);
  EXPECT_EQ(after.usingCount, before.usingCount) << "every record went back after delivery";
  EXPECT_LE(after.addCount - before.addCount, 1) << "records are reused, not made per push";

  // Never pushed, so the test itself must release it. Clear is called by hand to look at the
  // emptied record while it is still held.
  VYQEventArgs* e = VYQEventArgs::Create(40001, "Game_Start", 5);
  EXPECT_EQ(e->Id(), 40001);
  e->Clear();
  EXPECT_EQ(e->Id(), 0);
  EXPECT_TRUE(e->EventType.empty());
  EXPECT_FALSE(e->UserData.HasValue());
  fw::ReferencePool::Release(e);
}

TEST_F(NotificationFixture, UnboundEventComponentIsLoggedNotFatal) {
  VYQGameEntryBase::SetEvent(nullptr);
  coretest::LogCapture log;
  Listener l;
  VYQNotification::AddNotification(kChannel, l.handler());
  VYQNotification::Push(nullptr, kChannel, "x");
  VYQNotification::PushNow(nullptr, kChannel, "x");
  EXPECT_TRUE(l.names.empty());
  // One error for each of the three calls: the add, the queued push and the immediate push.
  EXPECT_EQ(log.Count(eng::LogType::Error), 3);
  auto info = fw::ReferencePool::GetInfo<VYQEventArgs>();
  EXPECT_EQ(info.usingCount, 0) << "no record is taken when it cannot be delivered";
}

TEST(UpdateResourceEventArgsTest, OneIdPerTypeAndPooledCreate) {
  auto* e = UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone, 3);
  EXPECT_EQ(e->Id(), UpdateResourceEventArgs::EventId);
  EXPECT_NE(UpdateResourceEventArgs::EventId, VYQLoginEventArgs::EventId);
  // Pins the number behind the enumerator; inserting another one ahead of it would shift the value
  // and fail here.
  EXPECT_EQ(int(e->Type), 9);
  EXPECT_EQ(*e->UserData.Get<int>(), 3);
  fw::ReferencePool::Release(e);
}
