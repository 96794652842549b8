// Serializable dictionaries: the array-backed form's save and load hooks (tables of loads), the
// storage-wrapped values, the list-backed form's lists and JSON form, and both forms inside a
// reflected component read and written by the engine's serializer.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/collections/vyq_serializable_dictionary.h"
#include "core/collections/vyq_typed_dictionaries.h"
#include "core_fixture.h"
#include "engine/scene/reflect.h"

namespace {
using IntDict = VYQFramework::VYQSerializableDictionary<std::string, int>;

// Wraps a list value so that the values array holds pointers to these objects rather than bare
// vectors; the list itself sits in data.
struct ListStorage : VYQFramework::SerializableDictionaryStorage<std::vector<int>> {};
using WrappedDict = VYQFramework::VYQSerializableDictionary<std::string, std::vector<int>, ListStorage>;

// A stored object holding both kinds, as a scene component would.
struct Holder {
  VYQStringDictionary netConfigs;
  VYQGroupDictionary custom;
  WrappedDict lists;
  VYQSerializableDictionary<int, int> counters;
  template <class B>
  static void Reflect(B& b) {
    // These names are the member names in the stored JSON, so renaming one breaks the link to data
    // already written.
    b.Field("netConfigs", &Holder::netConfigs);
    b.Field("custom", &Holder::custom);
    b.Field("lists", &Holder::lists);
    b.Field("counters", &Holder::counters);
  }
};

// Runs one load over a dictionary that already has an entry. If "before" survives, the load was
// refused; if it is gone, the contents were replaced. A null optional means the array was absent,
// which differs from an empty one.
IntDict Loaded(std::optional<std::vector<std::string>> keys, std::optional<std::vector<int>> values) {
  IntDict d;
  d.Set("before", 9);
  d.keysArray() = std::move(keys);
  d.valuesArray() = std::move(values);
  d.OnAfterLoad();
  return d;
}
}  // namespace

TEST(SerializableDictionaryTest, ArrayBackedLoads) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::string>> keys;
    std::optional<std::vector<int>> values;
    std::map<std::string, int> want;
    // True only when both arrays are gone after the load; a refused load leaves whatever was
    // supplied in place.
    bool arraysDropped;
  };
  // Two empty arrays are a valid load and wipe "before", while a missing array or lengths of 2 and
  // 3 change nothing. Of the pairs (a,1) and (a,2), the later wins.
  const Case cases[] = {
      {"two keys", std::vector<std::string>{"a", "b"}, std::vector<int>{1, 2}, {{"a", 1}, {"b", 2}}, true},
      {"repeated key keeps the last", std::vector<std::string>{"a", "a"}, std::vector<int>{1, 2}, {{"a", 2}}, true},
      {"lengths differ: nothing", std::vector<std::string>{"a", "b"}, std::vector<int>{1, 2, 3}, {{"before", 9}}, false},
      {"keys missing: nothing", std::nullopt, std::vector<int>{1}, {{"before", 9}}, false},
      {"both empty", std::vector<std::string>{}, std::vector<int>{}, {}, true},
  };
  for (const Case& c : cases) {
    IntDict d = Loaded(c.keys, c.values);
    // Copied into a sorted map so the comparison does not depend on the dictionary's own iteration
    // order.
    std::map<std::string, int> got(d.begin(), d.end());
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(!d.keysArray().has_value() && !d.valuesArray().has_value(), c.arraysDropped) << c.what;
  }
}

TEST(SerializableDictionaryTest, ArrayBackedSaveAndDictionaryInterface) {
  IntDict d;
  // Saving an empty dictionary still makes both arrays, present with no elements, so that loading
  // them gives an empty dictionary rather than being refused.
  d.OnBeforeSave();
  ASSERT_TRUE(d.keysArray() && d.valuesArray());
  EXPECT_TRUE(d.keysArray()->empty());
  d.Add("a", 1);
  d.Set("b", 2);
  d["c"] = 3;
  EXPECT_THROW(d.Add("a", 5), std::invalid_argument) << "a present key, as the platform's dictionary";
  EXPECT_FALSE(d.TryAdd("a", 5));
  EXPECT_THROW(d.Get("zz"), std::out_of_range);
  d.OnBeforeSave();
  ASSERT_EQ(d.keysArray()->size(), 3u);
  // No key order is assumed: each key is looked up and its value compared with the one at the same
  // index.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.Get((*d.keysArray())[i]), (*d.valuesArray())[i]) << "parallel arrays";
  EXPECT_EQ(d.Count(), 3) << "saving leaves the entries";

  int v = -1;
  EXPECT_FALSE(d.TryGetValue("zz", v));
  // A failed lookup still writes the output, resetting -1 to the default value, so callers cannot
  // keep a fallback in it.
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(d.Contains(IntDict::pair_type("b", 2)));
  EXPECT_FALSE(d.Remove(IntDict::pair_type("b", 3))) << "pair removal needs an equal value";
  EXPECT_TRUE(d.Remove(IntDict::pair_type("b", 2)));
  std::vector<IntDict::pair_type> pairs;
  // The index is where copying starts: slot 0 is left as filler and the two remaining pairs, a and
  // c, follow, so the vector grows to 3.
  d.CopyTo(pairs, 1);
  EXPECT_EQ(pairs.size(), 3u);

  // Replaces the contents rather than merging: a and c are gone and only x is left.
  d.CopyFrom(std::map<std::string, int>{{"x", 1}});
  EXPECT_EQ(d.Count(), 1);
  EXPECT_TRUE(d.ContainsKey("x"));
}

TEST(SerializableDictionaryTest, StorageWrappedValues) {
  WrappedDict d;
  d.Set("k", {1, 2});
  d.OnBeforeSave();
  const ListStorage* first = (*d.valuesArray())[0].get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->data, (std::vector<int>{1, 2}));
  d.OnBeforeSave();
  EXPECT_NE((*d.valuesArray())[0].get(), first) << "each save makes fresh storage objects";

  WrappedDict broken;
  broken.keysArray() = std::vector<std::string>{"a", "b"};
  // Makes two null storage pointers, of which only the first is filled below, so key b has no
  // storage object.
  broken.valuesArray().emplace(2);
  (*broken.valuesArray())[0] = std::make_unique<ListStorage>();
  (*broken.valuesArray())[0]->data = {7};
  coretest::LogCapture log;
  // The load puts in a with {7}, then meets the null for b, logs one error and stops. Unlike a
  // refused load it has already changed the entries, and unlike a full one it keeps the arrays.
  broken.OnAfterLoad();
  EXPECT_EQ(broken.Count(), 1) << "entries before the empty storage element stay";
  EXPECT_TRUE(broken.keysArray().has_value()) << "and the arrays are kept";
  EXPECT_EQ(log.Count(eng::LogType::Error), 1);
}

TEST(SerializableDictionaryTest, ListBackedLoadsAndJson) {
  VYQSerializableDictionary<int, int> d;
  d[1] = 5;
  EXPECT_FALSE(d._keys.has_value()) << "built by code: no lists";
  d.OnBeforeSave();
  EXPECT_FALSE(d._keys.has_value()) << "saving never writes the lists";

  // Three keys and two values give the pairs (1,10) and (2,20); key 3 is dropped. The array-backed
  // form refuses such a mismatch outright.
  d._keys = std::vector<int>{1, 2, 3};
  d._values = std::vector<int>{10, 20};
  d.OnAfterLoad();
  EXPECT_EQ(d.size(), 2u) << "the shorter list decides";
  EXPECT_EQ(d.at(2), 20);

  coretest::LogCapture log;
  // The size of 1 after this load also shows that the entries of the previous load, 1 and 2, were
  // cleared first.
  d._keys = std::vector<int>{4, 4};
  d._values = std::vector<int>{1, 2};
  d.OnAfterLoad();
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d.at(4), 2) << "a repeated key keeps its last value, no throw";
  EXPECT_EQ(log.Count(eng::LogType::Warning), 1);

  VYQSerializableDictionary<int, int> counters;
  counters[1001] = 2;
  counters[7] = 1;
  // The JSON form is separate from the key and value lists: each integer key becomes a member
  // name, so 1001 is written as "1001".
  nlohmann::ordered_json j = counters;
  EXPECT_EQ(j.size(), 2u);
  EXPECT_EQ(j["1001"], 2) << "an object of key texts, as the JSON writer gives dictionaries";
  // Of the three members, x does not parse as an integer and is left out without failing the
  // others, leaving 1001 and 8.
  auto back = nlohmann::ordered_json::parse(R"({"1001":3,"x":1,"8":4})").get<VYQSerializableDictionary<int, int>>();
  EXPECT_EQ(back.size(), 2u) << "a key that is not a number is skipped";
  EXPECT_EQ(back.at(1001), 3);
}

TEST(SerializableDictionaryTest, EngineSerializerRunsTheHooks) {
  // The member names show the two forms: m_keys and m_values for the array-backed dictionaries,
  // _keys and _values for the list-backed one. A wrapped list is stored as a bare array, with no
  // object around it.
  const eng::Json stored = eng::Json::parse(R"({
    "netConfigs": {"m_keys": ["CommonUrl", "ResourceUrl"], "m_values": ["http://127.0.0.1:1/", "http://127.0.0.1:2/"]},
    "custom": {"m_keys": ["ShowAllLog"], "m_values": [{"m_Name": "ShowAllLog", "m_Type": "Bool", "mBoolValue": true}]},
    "lists": {"m_keys": ["a"], "m_values": [[1, 2, 3]]},
    "counters": {"_keys": [1, 2], "_values": [5, 6]}
  })");
  Holder h;
  eng::LoadContext ctx;
  // No hook is called by hand here; the lookups below succeed only if the serializer ran
  // OnAfterLoad on each dictionary.
  eng::ReadFields(eng::TypeOf<Holder>(), stored, &h, ctx);
  EXPECT_EQ(h.netConfigs.Get("CommonUrl"), "http://127.0.0.1:1/");
  EXPECT_FALSE(h.netConfigs.keysArray().has_value()) << "rebuilt after the load";
  ASSERT_TRUE(h.custom.ContainsKey("ShowAllLog"));
  EXPECT_TRUE(h.custom.Get("ShowAllLog").Bool());
  EXPECT_EQ(h.custom.Get("ShowAllLog").Type(), VYQGroup::DataType::Bool);
  EXPECT_EQ(h.lists.Get("a"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h.counters.at(2), 6);

  // Set after the load, when the arrays have been dropped, so this entry reaches the output only
  // if the serializer runs OnBeforeSave first. Two loaded entries and this one make the 3 read
  // back.
  h.netConfigs.Set("CommoTestUrl", "http://127.0.0.1:3/");
  eng::Json written;
  eng::WriteFields(eng::TypeOf<Holder>(), &h, written, eng::SaveContext{});
  Holder again;
  eng::LoadContext ctx2;
  eng::ReadFields(eng::TypeOf<Holder>(), written, &again, ctx2);
  EXPECT_EQ(again.netConfigs.Count(), 3);
  EXPECT_EQ(again.netConfigs.Get("CommoTestUrl"), "http://127.0.0.1:3/");
  EXPECT_TRUE(again.custom.Get("ShowAllLog").Bool());
  EXPECT_EQ(again.lists.Get("a"), (std::vector<int>{1, 2, 3}));
  // These two pairs came from stored lists. Entries added only by code would not be put into the
  // lists by OnBeforeSave, as the list-backed test shows.
  EXPECT_EQ(again.counters.size(), 2u);

  Holder clone;
  // The source holds an entry added after its load, so a count of 3 shows that the copy follows
  // the current entries and not just the loaded ones.
  eng::CopyFields(eng::TypeOf<Holder>(), &h, &clone, eng::CloneContext{});
  EXPECT_EQ(clone.netConfigs.Count(), 3) << "a clone copies the entries";
}
