// The resource update service's queue: one group at a time, the next by priority, duplicate
// requests, per-file reports and the failures the resource module retries or gives up on.
#include <gtest/gtest.h>

#include "framework/event/framework_events.h"
#include "framework/pool/reference_pool.h"
#include "startup/resource/vyq_update_resource_service.h"

namespace gametest {
namespace {

// One call of an update callback. Comparing by member lets a test check a whole sequence of calls,
// order included, with a single expectation.
struct Report {
  CallBackStatus status;
  int64_t current, total;
  std::string name;
  bool operator==(const Report&) const = default;
};

// Drives the update service by calling its handlers directly, with no resource module behind it.
// The service is a single shared instance, so it is reset both before and after each test.
struct UpdateServiceTest : ::testing::Test {
  VYQUpdateResourceService* service = VYQUpdateResourceService::Instance();
  std::vector<Report> reports;
  // Writes each call into reports. It captures the fixture, so the service must not call it once
  // the test object is gone.
  ResUpdateCallBack record = VYQUpdateResourceService::MakeCallBack(
      [this](CallBackStatus s, int64_t c, int64_t t, const std::string& n) {
        reports.push_back({s, c, t, n});
      });

  void SetUp() override { service->ResetForTests(); }
  void TearDown() override { service->ResetForTests(); }

  // Names the groups marked as downloading, in queue order. The tests compare the whole list, so a
  // second group running at the same time would show up.
  std::vector<std::string> Running() const {
    std::vector<std::string> v;
    for (ResDownloadData* d : service->DownloadDatas())
      if (d->IsDownload) v.push_back(d->GroupName);
    return v;
  }
  // Builds a pooled event, hands it to the given handler and releases it. With the default retry
  // count of 0 out of 3, a failure still has tries left.
  template <class E>
  void Event(void (VYQUpdateResourceService::*handler)(const void*, const fw::GameEventArgs&),
             const std::string& file, const std::string& group, int64_t current = 0, int64_t zip = 0,
             int retry = 0, int total = 3) {
    E* e = E::Create();
    e->name = file;
    e->groupName = group;
    e->currentLength = current;
    e->compressedLength = zip;
    e->retryCount = retry;
    e->totalRetryCount = total;
    (service->*handler)(nullptr, *e);
    // The event returns to the pool as soon as the handler is done, so a handler has to copy what
    // it wants to keep.
    fw::ReferencePool::Release(e);
  }
};

TEST_F(UpdateServiceTest, OneGroupRunsAndTheNextIsTheEarliestOfTheHighestPriority) {
  // A starts at once because nothing else is running. The later groups have higher priorities but
  // do not interrupt it.
  service->UpdateResources("A", record, 0);
  service->UpdateResources("B", nullptr, 1);
  service->UpdateResources("C", nullptr, 5);
  service->UpdateResources("D", nullptr, 5);
  EXPECT_EQ(Running(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(service->DownLoadCount(), 1);

  service->OnUpdateResourcesComplete("A", true);
  // No file event came for A, so its completion is reported with both lengths at 0.
  EXPECT_EQ(reports, (std::vector<Report>{{CALL_SUCCESS, 0, 0, "A"}}));
  EXPECT_EQ(Running(), (std::vector<std::string>{"C"})) << "the first of priority 5";

  // Asking again for a queued group only moves it up: its new callback is not added.
  ResUpdateCallBack other = VYQUpdateResourceService::MakeCallBack([](auto, auto, auto, auto&) { FAIL(); });
  // B rises from priority 1 to 7 while C is running. C carries on, and the new priority counts
  // only when the next group is chosen.
  service->UpdateResources("B", other, 7);
  ASSERT_NE(service->Find("B"), nullptr);
  EXPECT_EQ(service->Find("B")->Priority, 7);
  EXPECT_FALSE(service->Find("B")->HasCallBack());
  EXPECT_EQ(service->DownloadDatas().size(), 3u);

  // A group that completes without success also leaves the queue and lets the next one start: B
  // with 7 goes before D with 5.
  service->OnUpdateResourcesComplete("C", false);
  EXPECT_EQ(Running(), (std::vector<std::string>{"B"}));
  service->OnUpdateResourcesComplete("B", true);
  EXPECT_EQ(Running(), (std::vector<std::string>{"D"}));
  service->OnUpdateResourcesComplete("D", true);
  EXPECT_TRUE(service->DownloadDatas().empty());
  EXPECT_EQ(service->DownLoadCount(), 0);
}

TEST_F(UpdateServiceTest, FileReportsCarryTheCurrentFileAndARetriedFailureKeepsTheGroupRunning) {
  int second = 0;
  auto count = VYQUpdateResourceService::MakeCallBack([&](auto, auto, auto, auto&) { ++second; });
  // Level3 carries two callbacks, the main one and the extra one passed last. Both hear the same
  // reports until one is taken off.
  service->UpdateResources("Level3", record, 0, count);
  service->UpdateResources("Level4", nullptr, 0);
  using S = VYQUpdateResourceService;
  Event<fw::ResourceUpdateStartEventArgs>(&S::OnResourceUpdateStart, "a.prefab", "Level3", 0, 400);
  Event<fw::ResourceUpdateChangedEventArgs>(&S::OnResourceUpdateChanged, "a.prefab", "Level3", 150, 400);
  // The start and the change concern the same file, so they share one record, whose length is
  // updated to 150.
  ASSERT_EQ(service->UpdateDatas().size(), 1u);
  EXPECT_EQ(service->UpdateDatas()[0]->Length, 150);
  EXPECT_EQ(service->UpdateDatas()[0]->TotalLength, 400);
  // A failure the resource module retries: reported with the group, the group stays the running one.
  Event<fw::ResourceUpdateFailureEventArgs>(&S::OnResourceUpdateFailure, "a.prefab", "Level3", 0, 400, 0, 3);
  // The record of the failed file goes, and the new start below makes a fresh one from length 0.
  EXPECT_TRUE(service->UpdateDatas().empty());
  EXPECT_EQ(Running(), (std::vector<std::string>{"Level3"}));
  EXPECT_EQ(service->DownLoadCount(), 1) << "counted once, until the group finishes";
  Event<fw::ResourceUpdateStartEventArgs>(&S::OnResourceUpdateStart, "a.prefab", "Level3", 0, 400);
  Event<fw::ResourceUpdateSuccessEventArgs>(&S::OnResourceUpdateSuccess, "a.prefab", "Level3", 0, 400);
  EXPECT_EQ(service->UpdateDatas()[0]->Length, 400);

  // Taking off a callback that is not on the entry changes nothing; the second one goes.
  service->CancelCallBack("Level3", VYQUpdateResourceService::MakeCallBack([](auto, auto, auto, auto&) {}));
  // Callbacks are matched by identity: a newly made one equals none on the entry, even if it does
  // nothing different. Removal needs the same object that was passed in, as with count below.
  EXPECT_EQ(service->Find("Level3")->CallBack.size(), 2u);
  service->CancelCallBack("Level3", count);
  EXPECT_EQ(service->Find("Level3")->CallBack.size(), 1u);

  service->OnUpdateResourcesComplete("Level3", true);
  // Starts and progress carry the file's name, failure and completion the group's. The failure
  // reports 150, the length reached so far, although its event carried a current length of 0.
  const std::vector<Report> want{{CALL_START, 0, 400, "a.prefab"},
                                 {CALL_UPDATE, 150, 400, "a.prefab"},
                                 {CALL_FALIED, 150, 400, "Level3"},
                                 {CALL_START, 0, 400, "a.prefab"},
                                 {CALL_SUCCESS, 0, 400, "Level3"}};
  EXPECT_EQ(reports, want);
  // The four are start, change, failure and second start. The success of a single file is not
  // reported, and the group's completion came after the callback was taken off.
  EXPECT_EQ(second, 4) << "the combined callback heard everything until it was cancelled";
  EXPECT_EQ(Running(), (std::vector<std::string>{"Level4"}));
}

TEST_F(UpdateServiceTest, AFileThatFailsForGoodDropsTheGroupAndItsLateCompletionIsIgnored) {
  service->UpdateResources("Level3", record, 0);
  service->UpdateResources("Level4", nullptr, 0);
  using S = VYQUpdateResourceService;
  Event<fw::ResourceUpdateStartEventArgs>(&S::OnResourceUpdateStart, "a.prefab", "Level3", 0, 400);
  // Retry 3 of 3 means that no try is left, so the group's entry is removed at once instead of
  // staying as the running one.
  Event<fw::ResourceUpdateFailureEventArgs>(&S::OnResourceUpdateFailure, "a.prefab", "Level3", 0, 400, 3, 3);
  EXPECT_EQ(service->Find("Level3"), nullptr);
  // Dropping the group does not start Level4 yet; at this point nothing counts as downloading.
  EXPECT_EQ(service->DownLoadCount(), 0);
  reports.clear();
  // The completion finds no entry for Level3, but it still has to move the queue on. If it
  // returned early, Level4 would go on waiting.
  service->OnUpdateResourcesComplete("Level3", false);
  EXPECT_TRUE(reports.empty()) << "no entry to report to";
  EXPECT_EQ(Running(), (std::vector<std::string>{"Level4"})) << "the waiting group starts";
  EXPECT_EQ(service->DownLoadCount(), 1);
  // The group name is the last part of the path without its extension.
  EXPECT_EQ(VYQUpdateResourceService::GetGroupName("GameMain/Levels/Level3.dat"), "Level3");
}

}  // namespace
}  // namespace gametest
