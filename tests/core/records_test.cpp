// Pooled scratch lists, the identifier-keyed record collection saved whole in the settings store
// (with a restart), and the two-list map whose saved JSON is exactly its two lists.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/collections/vyq_data_records.h"
#include "core/collections/vyq_list_pool.h"
#include "core/collections/vyq_sdictionary.h"
#include "core_fixture.h"
#include "framework/setting/setting_component.h"

namespace {

struct BadgeData : VYQDataBase<int> {
  int Count = 0;
  void Clear() override { Count = 0; }
};
// Templated on the JSON type so that plain and ordered documents both work. The library finds
// these functions by argument lookup, so they must stay in the namespace of BadgeData.
template <class J>
void to_json(J& j, const BadgeData& b) {
  j = J::object();
  j["mId"] = b.Id();
  j["Count"] = b.Count;
}
template <class J>
void from_json(const J& j, BadgeData& b) {
  // A missing mId throws, while a missing Count just becomes 0: a record cannot be indexed without
  // its id.
  b.SetId(j.at("mId").template get<int>());
  b.Count = j.value("Count", 0);
}

std::unique_ptr<BadgeData> Badge(int id, int count) {
  auto b = std::make_unique<BadgeData>();
  b->SetId(id);
  b->Count = count;
  return b;
}

using RecordsTest = coretest::CoreFixture;

TEST(ListPoolTest, ListsComeBackEmptyLastInFirstOut) {
  // The pools are static, one per element type, so lists left by earlier code would upset the
  // exact counts below.
  VYQListPool<int>::Recycle();
  VYQListPool<double>::Recycle();
  auto a = VYQListPool<int>::Spawn();
  EXPECT_EQ(VYQListPool<int>::Count(), 0);
  a->assign({1, 2, 3, 4, 5});
  auto b = VYQListPool<int>::Spawn();
  // Addresses are noted before the moves, which empty a and b; they are compared later to tell
  // which list came back.
  const auto* pa = a.get();
  const auto* pb = b.get();
  VYQListPool<int>::Despawn(std::move(a));
  VYQListPool<int>::Despawn(std::move(b));
  EXPECT_EQ(VYQListPool<int>::Count(), 2);
  EXPECT_EQ(VYQListPool<double>::Count(), 0) << "each element type has its own pool";
  auto first = VYQListPool<int>::Spawn();
  auto second = VYQListPool<int>::Spawn();
  // b went in last and so comes out first. That makes second the list that held five numbers,
  // which gives the empty and capacity checks their meaning.
  EXPECT_EQ(first.get(), pb);
  EXPECT_EQ(second.get(), pa);
  EXPECT_TRUE(second->empty());
  EXPECT_GE(second->capacity(), 5u) << "capacity survives the round trip";
  VYQListPool<int>::Despawn(std::move(first));
  VYQListPool<int>::Recycle();
  EXPECT_EQ(VYQListPool<int>::Count(), 0);
}

TEST_F(RecordsTest, DataDictionarySavesItsListAndReadsItBackAfterARestart) {
  {
    // The inner scope destroys this collection before the restart, so the one built later can get
    // its records only from the store.
    VYQDataDictionary<int, BadgeData> badges("VYQBadgeData_");
    EXPECT_EQ(badges.Count(), 0);
    badges.Add(Badge(3, 1));
    badges.Add(Badge(7, 2));
    EXPECT_TRUE(badges.ContainsKey(7));
    EXPECT_EQ(badges[7].Count, 2);
    // Only hands the list to the settings store; the Save below writes the store out before the
    // restart.
    badges.SaveData();
  }
  VYQGameEntryBase::Setting()->Save();
  Restart();
  VYQDataDictionary<int, BadgeData> again("VYQBadgeData_");
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Records().back()->Id(), 7) << "saved in list order";
  EXPECT_EQ(again[3].Count, 1);
  // Reading an absent id throws and inserts nothing, unlike std::map; the count of 1 after the
  // removal below confirms it.
  EXPECT_THROW(again[4], std::out_of_range);

  // Remove takes the record that Find returned, not an id, and must drop it from both the list and
  // the index.
  auto removed = again.Remove(again.Find(3));
  ASSERT_TRUE(removed);
  EXPECT_FALSE(again.ContainsKey(3));
  EXPECT_EQ(again.Count(), 1);
}

TEST_F(RecordsTest, DataDictionaryToleratesDamagedAndRepeatedSavedRecords) {
  coretest::LogCapture log;
  // Five elements load as three. Id 1 appears twice and keeps Count 9, the null stays in the list
  // without an index entry or a warning, the object without mId is dropped, and id 2 loads
  // normally.
  nlohmann::ordered_json saved = nlohmann::ordered_json::parse(
      R"([{"mId":1,"Count":1}, null, {"mId":1,"Count":9}, {"Count":4}, {"mId":2,"Count":2}])");
  VYQGameEntryBase::Setting()->SetObjectJson("VYQBadgeData_", saved);
  VYQDataDictionary<int, BadgeData> badges("VYQBadgeData_");
  EXPECT_EQ(badges.Count(), 3) << "the repeated id keeps one record; the empty entry stays unindexed";
  EXPECT_EQ(badges[1].Count, 9) << "the last occurrence wins";
  EXPECT_EQ(badges[2].Count, 2);
  EXPECT_EQ(log.Count(eng::LogType::Warning), 2) << "one line for the repeat, one for the record without an id";

  // Adding a record whose id is indexed replaces it in place, so list and index agree.
  badges.Add(Badge(2, 5));
  EXPECT_EQ(badges.Count(), 3);
  EXPECT_EQ(badges[2].Count, 5);

  VYQDataDictionary<int, BadgeData> unnamed("");
  EXPECT_EQ(unnamed.Count(), 0) << "no setting name: nothing is read";
}

TEST_F(RecordsTest, CleanAlDataSpendsTheCollectionAndKeepsTheSave) {
  for (bool recycle : {false, true}) {
    // In the second round the constructor reads back the record saved in the first, and Add then
    // replaces it, so both rounds clean exactly one record.
    VYQDataDictionary<int, BadgeData> badges("VYQBadgeData_");
    badges.Add(Badge(1, 1));
    badges.SaveData();
    // Measured after Add and SaveData, so any change comes from the clean alone: one more pooled
    // record when recycling, none otherwise.
    int pooledBefore = fw::ReferencePool::GetInfo<BadgeData>().unusedCount;
    badges.CleanAlData(recycle);
    EXPECT_EQ(badges.Count(), 0);
    EXPECT_FALSE(badges.ContainsKey(1));
    EXPECT_EQ(fw::ReferencePool::GetInfo<BadgeData>().unusedCount, pooledBefore + (recycle ? 1 : 0));
    badges.CleanAlData(recycle);  // a second clean does nothing
    EXPECT_TRUE(VYQGameEntryBase::Setting()->GetObjectJson("VYQBadgeData_").is_array());
  }
  // The pool outlives the test, so the recycled record is removed.
  fw::ReferencePool::RemoveAll<BadgeData>();
}

TEST(SDictionaryTest, LinearMapWithAppend) {
  VYQSDictionary<int, std::string> map;
  EXPECT_FALSE(map.HasKey(5));
  try {
    (void)map[5];
    // Reached only if nothing was thrown; without it the test would pass silently.
    ADD_FAILURE() << "reading an absent key must fail";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Key '5' not found.");
  }
  map.Set(5, "a");
  map.Set(5, "b");
  EXPECT_EQ(map.mKeys.size(), 1u);
  EXPECT_EQ(map[5], "b");
  // Append does not look for the key, unlike Set, so 5 now sits at positions 0 and 1 with values b
  // and c.
  map.Append(5, "c");
  EXPECT_EQ(map.mKeys.size(), 2u);
  EXPECT_EQ(map[5], "b") << "reads see the first of two equal keys";
  // Indexing gives a reference to the first match, so the write lands in mValues[0].
  map[5] = "d";
  EXPECT_EQ(map.mValues[0], "d");
}

TEST(SDictionaryTest, JsonHoldsExactlyTheTwoLists) {
  VYQSDictionary<int, std::vector<int>> byType;
  // Keys are appended as 3 then 1 to show that the saved order is the order of adding, not sorted,
  // and that an empty value list is still written.
  byType.Append(3, {1, 2});
  byType.Append(1, {});
  nlohmann::json j = byType;
  EXPECT_EQ(j.dump(), R"({"mKeys":[3,1],"mValues":[[1,2],[]]})");
  auto back = j.get<VYQSDictionary<int, std::vector<int>>>();
  EXPECT_TRUE(back.HasKey(3));
  EXPECT_TRUE(back.HasKey(1));
  EXPECT_EQ(back[3], (std::vector<int>{1, 2}));

  // A damaged save with fewer values than keys keeps the pairs it can.
  auto cut = nlohmann::json::parse(R"({"mKeys":[1,2,3],"mValues":[[9]]})").get<VYQSDictionary<int, std::vector<int>>>();
  // Three keys but one value: only key 1 has a partner, so it loads with {9} and the others are
  // dropped.
  EXPECT_TRUE(cut.HasKey(1));
  EXPECT_FALSE(cut.HasKey(2));
  // An array where an object is expected gives an empty map instead of an exception.
  auto empty = nlohmann::json::parse("[1,2]").get<VYQSDictionary<int, std::vector<int>>>();
  EXPECT_FALSE(empty.HasKey(1));
}

}  // namespace
