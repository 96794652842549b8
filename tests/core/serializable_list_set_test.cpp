// Serializable list and hash set: the set's load and save hooks (a table of loads), CopyFrom, set
// algebra, the list's standard operations, and both inside a stored object read, written and
// cloned by the engine's serializer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/collections/vyq_serializable_hash_set.h"
#include "core/collections/vyq_serializable_list.h"
#include "engine/scene/reflect.h"

namespace {
// Drives the two containers directly first and then through reflection. IntSet fixes the element
// type for the direct tests and is also a field of ListSetHolder, beside a list of strings. The
// set's stored form is an optional array kept next to its elements, so the hook tests fill or read
// keysArray() around each hook call. The last test calls no hook itself: it reads, changes,
// writes, rereads and clones a holder and checks the elements that come out.
class IntSet : public NFSerializableHashSet<int> {
 public:
  IntSet() = default;
};

// Copies into an ordered set, so comparisons do not depend on the hash set's iteration order.
std::set<int> Elements(const IntSet& s) { return std::set<int>(s.begin(), s.end()); }

struct ListSetHolder {
  IntSet ids;
  VYQSerializableList<std::string> names;
  template <class B>
  static void Reflect(B& b) {
    // These names are the JSON keys of the stored object, so the literal and the lookups in the
    // last test must spell them the same way.
    b.Field("ids", &ListSetHolder::ids);
    b.Field("names", &ListSetHolder::names);
  }
};
}  // namespace

TEST(SerializableHashSetTest, AfterLoadRebuildsFromTheArray) {
  struct Case {
    const char* what;
    // The optional keeps two cases apart: an empty array is loaded and clears the set, while
    // nullopt leaves the elements as they were.
    std::optional<std::vector<int>> stored;
    std::set<int> want;
  };
  const Case cases[] = {
      {"repeats are dropped", std::vector<int>{3, 5, 3}, {3, 5}},
      {"an empty array empties the set", std::vector<int>{}, {}},
      {"no array changes nothing", std::nullopt, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntSet s;
    // The 7 shows whether loading replaces or adds: after {3, 5, 3} no 7 may be left.
    s.Add(7);
    s.keysArray() = c.stored;
    s.OnAfterLoad();
    EXPECT_EQ(Elements(s), c.want);
    EXPECT_FALSE(s.keysArray().has_value());
    s.OnAfterLoad();  // a second load has no array left to read
    EXPECT_EQ(Elements(s), c.want);
  }
}

TEST(SerializableHashSetTest, BeforeSaveSnapshotsWithoutChangingTheSet) {
  IntSet s;
  for (int v : {4, 8, 15}) EXPECT_TRUE(s.Add(v));
  EXPECT_FALSE(s.Add(8)) << "an equal element is present";
  s.OnBeforeSave();
  ASSERT_TRUE(s.keysArray().has_value());
  std::vector<int> snap = *s.keysArray();
  // The snapshot follows the set's own order, so it is sorted before the comparison.
  std::sort(snap.begin(), snap.end());
  EXPECT_EQ(snap, (std::vector<int>{4, 8, 15}));
  EXPECT_EQ(s.Count(), 3);

  // CopyFrom leaves exactly the source's elements.
  std::vector<int> source{1, 2, 2};
  s.CopyFrom(source);
  EXPECT_EQ(Elements(s), (std::set<int>{1, 2}));
  // CopyTo writes from index 1 and grows the vector: one old entry plus two elements gives size 3,
  // and the -1 in front stays.
  std::vector<int> out(1, -1);
  s.CopyTo(out, 1);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], -1);
  EXPECT_FALSE(s.IsReadOnly());
}

TEST(SerializableHashSetTest, SetAlgebra) {
  IntSet s;
  s.CopyFrom(std::vector<int>{1, 2, 3});
  EXPECT_TRUE(s.IsSubsetOf(std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(s.IsProperSubsetOf(std::vector<int>{1, 2, 3, 4}));
  // Four entries but only three distinct values, so this equals the set and is no proper superset
  // of it.
  EXPECT_FALSE(s.IsProperSubsetOf(std::vector<int>{3, 2, 1, 1}));
  EXPECT_TRUE(s.IsSupersetOf(std::vector<int>{1, 1, 3}));
  EXPECT_TRUE(s.IsProperSupersetOf(std::vector<int>{1, 3}));
  EXPECT_TRUE(s.SetEquals(std::vector<int>{3, 1, 2, 2}));
  EXPECT_TRUE(s.Overlaps(std::vector<int>{9, 3}));
  EXPECT_FALSE(s.Overlaps(std::vector<int>{}));

  // 3 is in both and goes; 4 is new and comes in once. Toggling per entry would take 4 out again
  // at its repeat.
  s.SymmetricExceptWith(std::vector<int>{3, 4, 4});
  EXPECT_EQ(Elements(s), (std::set<int>{1, 2, 4}));
  s.IntersectWith(std::vector<int>{2, 4, 6});
  EXPECT_EQ(Elements(s), (std::set<int>{2, 4}));
  s.UnionWith(std::vector<int>{5});
  s.ExceptWith(std::vector<int>{2});
  EXPECT_EQ(Elements(s), (std::set<int>{4, 5}));
  EXPECT_TRUE(s.Remove(4));
  EXPECT_FALSE(s.Remove(4));
}

TEST(SerializableListTest, StandardListOperations) {
  VYQSerializableList<int> l(std::vector<int>{5, 6, 7});
  EXPECT_FALSE(l.IsReadOnly());
  l.Insert(3, 8);  // at Count: appends
  l.Insert(0, 4);
  EXPECT_EQ(l.list, (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(l.IndexOf(7), 3);
  EXPECT_EQ(l.IndexOf(9), -1);
  l.RemoveRange(1, 0);
  EXPECT_EQ(l.Count(), 5) << "a count of 0 removes nothing";
  l.RemoveRange(1, 2);
  EXPECT_EQ(l.list, (std::vector<int>{4, 7, 8}));
  EXPECT_TRUE(l.Remove(7));
  EXPECT_FALSE(l.Remove(7));
  l.Set(1, 9);
  EXPECT_EQ(l[1], 9);
  // The list is now {4, 9}, so index 2 is one past the end, and inserting at 4 lies beyond Count.
  EXPECT_THROW(l[2], std::out_of_range);
  EXPECT_THROW(l.Insert(4, 1), std::out_of_range);
  EXPECT_THROW(l.RemoveAt(-1), std::out_of_range);
  // An int argument sets the capacity, not the number of elements.
  VYQSerializableList<int> reserved(16);
  EXPECT_EQ(reserved.Count(), 0);
  EXPECT_GE(reserved.list.capacity(), 16u);
}

TEST(SerializableListSetTest, EngineSerializerStoresBoth) {
  const eng::Json stored = eng::Json::parse(R"({"ids": {"m_keys": [3, 5, 3]}, "names": {"list": ["a", "b"]}})");
  ListSetHolder h;
  eng::LoadContext ctx;
  eng::ReadFields(eng::TypeOf<ListSetHolder>(), stored, &h, ctx);
  EXPECT_EQ(Elements(h.ids), (std::set<int>{3, 5}));
  EXPECT_FALSE(h.ids.keysArray().has_value());
  EXPECT_EQ(h.names.list, (std::vector<std::string>{"a", "b"}));

  // Loading consumed the key array, so the three keys written below must come from a new snapshot
  // of 3, 5 and 11.
  h.ids.Add(11);
  h.names.Add("c");
  eng::Json written;
  eng::WriteFields(eng::TypeOf<ListSetHolder>(), &h, written, eng::SaveContext{});
  EXPECT_EQ(written["ids"]["m_keys"].size(), 3u);
  EXPECT_EQ(written["names"]["list"].size(), 3u);
  ListSetHolder again;
  eng::LoadContext ctx2;
  eng::ReadFields(eng::TypeOf<ListSetHolder>(), written, &again, ctx2);
  EXPECT_EQ(Elements(again.ids), (std::set<int>{3, 5, 11}));
  EXPECT_EQ(again.names[2], "c");

  ListSetHolder clone;
  eng::CopyFields(eng::TypeOf<ListSetHolder>(), &h, &clone, eng::CloneContext{});
  EXPECT_EQ(Elements(clone.ids), (std::set<int>{3, 5, 11}));
  EXPECT_EQ(clone.names.Count(), 3);
}
