// The album's three views over the catalogue's own records: which records each view takes, the
// order it puts them in (the obtained view's two-step sort: unplayed first, then the newest
// obtained among equal pass times), when a view is rebuilt, and that it shares the records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "home/photo/vyq_photo_service.h"

namespace {

// One catalogue record as a flat row, so a case can write {"a", 1, 5, 100, 0} for type 1, obtained
// at 5, passed at 100 and not liked. A pass time of 0 means not played yet, and a like time of 0
// means not liked.
struct Pic {
  std::string id;
  int type;
  int64_t get, pass, liked;
};

std::shared_ptr<VYQImageData> Make(const Pic& p) {
  auto r = std::make_shared<VYQImageData>();
  r->Id = p.id;
  r->Type = p.type;
  r->GetTime = p.get;
  r->PassTime = p.pass;
  r->LikedTime = p.liked;
  return r;
}

VYQPhotoService::Lists Catalogue(const std::vector<Pic>& pics) {
  VYQPhotoService::Lists lists;
  // The index creates a type's list at its first record, so a type without rows has no entry at
  // all. Within a type the rows keep their written order, which the tie cases depend on.
  for (const Pic& p : pics) lists[p.type].push_back(Make(p));
  return lists;
}

std::vector<std::string> Ids(const VYQPhotoService::Records& list) {
  std::vector<std::string> ids;
  // Every entry is dereferenced, so this may only be given views and lists without null records.
  for (const auto& r : list) ids.push_back(r->Id);
  return ids;
}

// The three id lists are the expected views, top to bottom. The name becomes the suffix of the
// test's name, so it has to be unique and made of letters and digits.
struct OrderCase {
  const char* name;
  std::vector<Pic> pics;
  std::vector<std::string> passed, obtained, liked;
};

// The service is one shared instance whose views outlive a test. Without the reset, a case with no
// type-1 records would still find the passed view of an earlier case, because a refresh leaves
// that view alone when the type-1 list is absent.
class PhotoOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  void SetUp() override { VYQPhotoService::Instance()->ResetForTests(); }
  void TearDown() override { VYQPhotoService::Instance()->ResetForTests(); }
};

TEST_P(PhotoOrder, EachViewTakesItsRecordsInItsOrder) {
  const OrderCase& c = GetParam();
  VYQPhotoService* photos = VYQPhotoService::Instance();
  const auto lists = Catalogue(c.pics);
  photos->RefreshPhotoLists(lists);
  // The liked view has its own build call; the refresh before it supplies the passed and obtained
  // views.
  photos->BuildLikedList(lists);
  EXPECT_EQ(Ids(photos->PassedList), c.passed);
  EXPECT_EQ(Ids(photos->ObtainedList), c.obtained);
  EXPECT_EQ(Ids(photos->LikedList), c.liked);
}

// The passed view takes type 1 by falling pass time, the obtained view types 2 to 8 by rising pass
// time. With pass times 200, 100, 100 and 0, "u" leads with 0, "p1b" beats "p1a" at 100 because it
// was obtained at 3 rather than 1, and "p2" ends the list. The liked view sorts 30, 50 and 10 to
// 50, 30, 10 and leaves out the record with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoOrder,
    ::testing::Values(
        OrderCase{"Empty", {}, {}, {}, {}},
        OrderCase{"PassedNewestFirstStableOnTies",
                  {{"a", 1, 5, 100, 0}, {"b", 1, 5, 300, 0}, {"c", 1, 5, 100, 0}, {"d", 1, 5, 200, 0}},
                  {"b", "d", "a", "c"}, {}, {}},
        OrderCase{"UnplayedFirstTheNewestObtainedOfThem",
                  {{"old", 2, 10, 0, 0}, {"played", 3, 99, 50, 0}, {"new", 4, 20, 0, 0}},
                  {}, {"new", "old", "played"}, {}},
        OrderCase{"PlayedBySmallestPassTimeThenNewestObtained",
                  {{"p2", 2, 1, 200, 0}, {"p1a", 5, 1, 100, 0}, {"p1b", 8, 3, 100, 0}, {"u", 6, 2, 0, 0}},
                  {}, {"u", "p1b", "p1a", "p2"}, {}},
        OrderCase{"EqualTimesKeepTypeOrder",
                  {{"t7", 7, 5, 0, 0}, {"t2", 2, 5, 0, 0}, {"t3", 3, 5, 0, 0}},
                  {}, {"t2", "t3", "t7"}, {}},
        OrderCase{"TypesOutsideOneToEightBelongToNoView",
                  {{"zero", 0, 5, 5, 5}, {"nine", 9, 5, 5, 5}, {"one", 1, 5, 5, 0}},
                  {"one"}, {}, {}},
        OrderCase{"LikedOfEveryTypeNewestLikeFirst",
                  {{"l1", 1, 1, 1, 30}, {"n1", 1, 1, 2, 0}, {"l8", 8, 1, 0, 50}, {"l3", 3, 1, 0, 10}},
                  {"n1", "l1"}, {"l3", "l8"}, {"l8", "l1", "l3"}}),
    [](const auto& info) { return std::string(info.param.name); });

class PhotoService : public ::testing::Test {
 protected:
  void SetUp() override { VYQPhotoService::Instance()->ResetForTests(); }
  void TearDown() override { VYQPhotoService::Instance()->ResetForTests(); }
  // Taken while the fixture is constructed, before SetUp resets the service, so the reset has to
  // clear this same object and not replace it.
  VYQPhotoService* photos = VYQPhotoService::Instance();
};

TEST_F(PhotoService, ViewsAreRebuiltOnlyWhenTheCatalogueCountsChange) {
  auto lists = Catalogue({{"a", 1, 1, 100, 0}, {"b", 1, 1, 200, 0}, {"x", 2, 5, 0, 0}, {"y", 3, 9, 0, 0}});
  photos->RefreshPhotoLists(lists);
  ASSERT_EQ(Ids(photos->PassedList), (std::vector<std::string>{"b", "a"}));
  ASSERT_EQ(Ids(photos->ObtainedList), (std::vector<std::string>{"y", "x"}));

  // The views share the catalogue's records: a change of times shows in them at once, but the
  // places stay until a record is added.
  lists[1][0]->PassTime = 999;
  lists[2][0]->PassTime = 7;
  // The counts are still two of type 1 and two of the other types, so nothing is sorted. A sort
  // here would put "a" with 999 ahead of "b" with 200.
  photos->RefreshPhotoLists(lists);
  EXPECT_EQ(Ids(photos->PassedList), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(photos->PassedList[1]->PassTime, 999);
  EXPECT_EQ(Ids(photos->ObtainedList), (std::vector<std::string>{"y", "x"}));

  // Both counts go from 2 to 3, so the next refresh sorts both views by the times as they are now.
  lists[1].push_back(Make({"c", 1, 1, 50, 0}));
  lists[8].push_back(Make({"z", 8, 1, 0, 0}));
  photos->RefreshPhotoLists(lists);
  EXPECT_EQ(Ids(photos->PassedList), (std::vector<std::string>{"a", "b", "c"}));
  // "x" was obtained after "z", at 5 against 1, yet comes last: its pass time of 7 now counts,
  // while "y" and "z" still have 0.
  EXPECT_EQ(Ids(photos->ObtainedList), (std::vector<std::string>{"y", "z", "x"}));

  // Without a type-1 list the passed view keeps what it has; the obtained view follows its sum.
  lists.erase(1);
  // The sum over types 2 to 8 falls from 3 to 2, and a fall triggers a rebuild just as a rise
  // does.
  lists.erase(8);
  photos->RefreshPhotoLists(lists);
  EXPECT_EQ(photos->PassedList.size(), 3u);
  EXPECT_EQ(Ids(photos->ObtainedList), (std::vector<std::string>{"y", "x"}));
}

TEST_F(PhotoService, AnUnlikeLeavesTheLikedViewAtItsNextBuild) {
  auto lists = Catalogue({{"a", 1, 1, 1, 10}, {"b", 4, 1, 0, 20}});
  photos->BuildLikedList(lists);
  ASSERT_EQ(Ids(photos->LikedList), (std::vector<std::string>{"b", "a"}));
  lists[4][0]->LikedTime = 0;
  EXPECT_EQ(photos->LikedList.size(), 2u) << "the view changes only when it is built";
  // No record was added or removed, so this build doesn't depend on a changed count as the refresh
  // does. It reads the like times again and drops "b".
  photos->BuildLikedList(lists);
  EXPECT_EQ(Ids(photos->LikedList), (std::vector<std::string>{"a"}));
}

TEST_F(PhotoService, NullRecordsInTheCatalogueAreSkipped) {
  VYQPhotoService::Lists lists = Catalogue({{"a", 1, 1, 1, 5}, {"x", 2, 1, 0, 5}});
  lists[1].push_back(nullptr);
  // This null stands before the good record and the one in type 1 after it, so skipping has to
  // work at either end of a list.
  lists[2].insert(lists[2].begin(), nullptr);
  photos->RefreshPhotoLists(lists);
  photos->BuildLikedList(lists);
  EXPECT_EQ(Ids(photos->PassedList), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Ids(photos->ObtainedList), (std::vector<std::string>{"x"}));
  // Both likes are at 5, so the tie falls back to type order: "a" of type 1, then "x" of type 2.
  EXPECT_EQ(Ids(photos->LikedList), (std::vector<std::string>{"a", "x"}));
}

}  // namespace
