// Typed reads of loose values, the deep merge, unit-letter texts, and the dictionary and list
// readers built on them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/text/vyq_dictionary_convert.h"
#include "core/text/vyq_object_convert.h"
#include "core/text/reflection.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace {
using Err = ConvertError;
Variant Json(const char* text) { return Variant::ParseJson(text); }
}  // namespace

TEST(ObjectConvert, IntegersTable) {
  // Failing rows use 9 as the default, so a returned default can't be mistaken for a zero. An
  // empty Variant counts as absent: it gives the default with Err::None. Numbers round half to
  // even (2.5 to 2, 3.5 to 4), but the text "2.5" is a Format error, as texts must be whole
  // integers. "99999999999" is well formed and too large for 32 bits, hence Overflow and not
  // Format.
  struct Case {
    Variant value;
    int def;
    int want;
    Err err;
  } cases[] = {
      {Variant(), 1, 1, Err::None},
      {Variant("42"), 0, 42, Err::None},
      {Variant(" -7 "), 0, -7, Err::None},
      {Variant(2.5), 0, 2, Err::None},  // halves to even
      {Variant(3.5), 0, 4, Err::None},
      {Variant(-2.5f), 0, -2, Err::None},
      {Variant(true), 0, 1, Err::None},
      {Variant(int64_t(1) << 40), 9, 9, Err::Overflow},
      {Variant(3e10), 9, 9, Err::Overflow},
      {Variant("2.5"), 9, 9, Err::Format},
      {Variant("12abc"), 9, 9, Err::Format},
      {Variant("99999999999"), 9, 9, Err::Overflow},
      {Variant::NewList(), 9, 9, Err::InvalidCast},
      {Variant(eng::Vector2(1, 2)), 9, 9, Err::InvalidCast},
  };
  for (const Case& c : cases) {
    // Preset to an error, so a successful conversion has to write Err::None itself to pass.
    Err e = Err::InvalidCast;
    EXPECT_EQ(VYQObjectConvert::toInt(c.value, c.def, &e), c.want) << VYQObjectConvert::toString(c.value);
    EXPECT_EQ(e, c.err) << VYQObjectConvert::toString(c.value);
  }
  // The value that overflowed toInt above fits in 64 bits and comes back unchanged.
  EXPECT_EQ(VYQObjectConvert::toLong(Variant(int64_t(1) << 40), 0), int64_t(1) << 40);
  EXPECT_EQ(VYQObjectConvert::toLong(Variant("-9000000000"), 0), -9000000000LL);
}

TEST(ObjectConvert, RealsBooleansAndTexts) {
  EXPECT_FLOAT_EQ(VYQObjectConvert::toFloat(Variant("0.5"), 0), 0.5f);
  // Commas are accepted as group separators when a text is read as a real number.
  EXPECT_DOUBLE_EQ(VYQObjectConvert::toDouble(Variant("1,234.5"), 0), 1234.5);
  EXPECT_DOUBLE_EQ(VYQObjectConvert::toDouble(Variant(7), 0), 7);
  Err e;
  EXPECT_FLOAT_EQ(VYQObjectConvert::toFloat(Variant("x"), 3, &e), 3);
  EXPECT_EQ(e, Err::Format);

  // Texts match true and false in any letter case and with spaces around them; other words, such
  // as "yes", are Format errors that give the default. Numbers are true when not zero, and 0.25
  // shows that they are not cut to an integer first.
  struct B {
    Variant value;
    bool want;
    Err err;
  } bools[] = {
      {Variant("TRUE"), true, Err::None},  {Variant(" false "), false, Err::None},
      {Variant(0), false, Err::None},      {Variant(0.25), true, Err::None},
      {Variant("yes"), false, Err::Format}, {Variant::NewDict(), false, Err::InvalidCast},
  };
  for (const B& b : bools) {
    EXPECT_EQ(VYQObjectConvert::toBool(b.value, false, &e), b.want);
    EXPECT_EQ(e, b.err);
  }

  // Side::Left has the value 1. A Variant keeps the number and not the name, so its text is "1".
  enum class Side { Top, Left };
  struct T {
    Variant value;
    const char* want;
  } texts[] = {
      {Variant(), "dflt"},          {Variant(true), "True"},         {Variant(12), "12"},
      {Variant(0.1), "0.1"},        {Variant(1.5f), "1.5"},          {Variant("x,y"), "x,y"},
      {Variant(Side::Left), "1"},   {Json(R"({"a":[1,2]})"), R"({"a":[1,2]})"},
  };
  // The default text replaces only the empty Variant. A boolean prints with a capital letter, and
  // a container prints as compact JSON.
  for (const T& t : texts) EXPECT_EQ(VYQObjectConvert::toString(t.value, "dflt"), t.want);
  EXPECT_EQ(VYQObjectConvert::toString(42), "42");
  EXPECT_EQ(VYQObjectConvert::toInt(Variant(Side::Left), 0), 1) << "enumerations convert to their number";
}

TEST(ObjectConvert, ContainersAbsentAgainstMistyped) {
  auto def = std::make_shared<VariantList>();
  // Absent and mistyped differ here: an empty Variant gives back the caller's default, while a
  // value of the wrong kind gives null even though a default was passed. Callers must therefore
  // check the result for null.
  EXPECT_EQ(VYQObjectConvert::toList(Variant(), def), def);
  EXPECT_EQ(VYQObjectConvert::toList(Variant::NewDict(), def), nullptr) << "a dictionary is not a list";
  Variant list = Json("[1,2]");
  EXPECT_EQ(VYQObjectConvert::toList(list), list.AsList()) << "the list inside the tree, not a copy";
  // A single value is wrapped in a list of one element, where toList would refuse it.
  auto seven = VYQObjectConvert::toObjectList(Variant(7));
  ASSERT_EQ(seven->size(), 1u);
  EXPECT_EQ(*(*seven)[0].AsInt(), 7);
  EXPECT_EQ(VYQObjectConvert::toDictionary(Variant("x")), nullptr);

  // A boxed vector can be read back only with its own element type. Asking for floats gives null,
  // with no conversion of the elements.
  auto ints = Variant::Box(std::vector<int>{4, 5});
  ASSERT_NE(VYQObjectConvert::toList<int>(ints, nullptr), nullptr);
  EXPECT_EQ(VYQObjectConvert::toList<int>(ints, nullptr)->at(1), 5);
  EXPECT_EQ(VYQObjectConvert::toList<float>(ints, nullptr), nullptr);

  Err e;
  EXPECT_EQ(VYQObjectConvert::toVector3(Variant(), 1, 2, 3), eng::Vector3(1, 2, 3));
  EXPECT_EQ(VYQObjectConvert::toVector3(Variant(eng::Vector3(4, 5, 6)), 0, 0, 0), eng::Vector3(4, 5, 6));
  // A Vector2 is not widened to a Vector3; the default components come back with InvalidCast.
  EXPECT_EQ(VYQObjectConvert::toVector3(Variant(eng::Vector2(4, 5)), 0, 0, 0, &e), eng::Vector3(0, 0, 0));
  EXPECT_EQ(e, Err::InvalidCast);
  EXPECT_EQ(VYQObjectConvert::toRect(Variant(eng::Rect(1, 2, 3, 4)), 0, 0, 0, 0), eng::Rect(1, 2, 3, 4));
}

TEST(ObjectConvert, DestroyedEngineObjectIsNull) {
  eng::EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  // Game objects need a running engine. It is declared before the objects and so lives to the end
  // of the test.
  eng::Engine engine(o);
  eng::GameObject* go = eng::GameObject::Create("Label");
  // The Variant refers to the object without keeping it alive. After DestroyImmediate below, the
  // same Variant must read as null, though it was never assigned again.
  Variant ref(go);
  EXPECT_FALSE(VYQObjectConvert::isNull(ref));
  EXPECT_EQ(VYQObjectConvert::toString(ref), "Label");
  eng::DestroyImmediate(go);
  EXPECT_TRUE(VYQObjectConvert::isNull(ref));
  EXPECT_TRUE(VYQObjectConvert::isNull(Variant()));
  // Zero is a value; only an empty Variant or a destroyed object counts as null.
  EXPECT_FALSE(VYQObjectConvert::isNull(Variant(0)));
}

TEST(ObjectConvert, ReplaceValueMergesInPlace) {
  Variant a = Json(R"({"x":1,"y":{"p":1}})");
  Variant b = Json(R"({"y":{"q":2},"z":3})");
  // Taken before the merge, so the size check below can tell an extended dictionary from a
  // replaced one. Code that holds the nested dictionary sees the new entries.
  auto inner = a.AsDict()->Find("y")->AsDict();
  VYQObjectConvert::replaceValue(a, b);
  EXPECT_EQ(a.ToJson().dump(), R"({"x":1,"y":{"p":1,"q":2},"z":3})");
  EXPECT_EQ(inner->size(), 2u) << "the inner dictionary itself was changed";
  // The source must come out unchanged.
  EXPECT_EQ(b.ToJson().dump(), R"({"y":{"q":2},"z":3})");

  Variant la = Json("[1,2]");
  // Lists merge by index: the null leaves 1 in place, 5 replaces 2, and 6 lies past the end and is
  // appended.
  VYQObjectConvert::replaceValue(la, Json("[null,5,6]"));
  EXPECT_EQ(la.ToJson().dump(), "[1,5,6]");
  Variant scalar(4);
  // A plain value has nothing to merge into, so the list replaces it whole.
  VYQObjectConvert::replaceValue(scalar, Json("[1]"));
  EXPECT_EQ(scalar.ToJson().dump(), "[1]");
  Variant keep = Json(R"({"k":1})");
  VYQObjectConvert::replaceValue(keep, Variant(3));
  EXPECT_EQ(keep.ToJson().dump(), R"({"k":1})") << "a dictionary only merges a dictionary";
}

TEST(DoubleConvert, UnitTexts) {
  // The unit is chosen before rounding: 999999 is 999.999K, which rounds to 1,000K and is not
  // raised to 1M. 1550 is 1.55K and rounds up to 2K. Negative numbers get no unit, only group
  // commas. Each letter covers a factor of 1000, and after S at 1e27 the two-letter units start
  // with AA at 1e30.
  struct Case {
    double value;
    const char* want;
  } cases[] = {
      {999, "999"}, {1000, "1K"}, {1550, "2K"}, {1234567, "1M"}, {999999, "1,000K"}, {-5000, "-5,000"},
      {0, "0"},     {1e27, "1S"}, {1e30, "1AA"}, {1e33, "1AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(VYQDoubleConvert::ToMString(c.value), c.want) << c.value;
  // With these arguments 1.55K is cut down to 1K, where ToMString gives 2K for the same number.
  EXPECT_EQ(VYQDoubleConvert::ToFormat(1550, 4, true, 0, true), "1K");
  // Here the number stays in thousands: 1234567 is 1,234.567K, rounded to 1,235K, and not 1M.
  EXPECT_EQ(VYQDoubleConvert::ToFormat(1234567, 4, false, 3, true), "1,235K");
  EXPECT_EQ(VYQDoubleConvert::ToFormat(12345, 8, false, 0, true), "12,345") << "shorter than curLength";
}

TEST(DictionaryReaders, ValueFamilyTable) {
  Variant tree = Json(R"({"n":"12","none":null,"f":1.5,"b":1,"s":5,"l":[1,"2",3.5],"d":{"1":5,"2":6},
                            "v":[0.5,2],"ll":[[1,2],[3]],"bad":"abc"})");
  // A raw pointer into the tree, valid as long as `tree` holds the dictionary.
  const VariantDict* d = tree.AsDict().get();
  const VariantDict* absent = nullptr;

  // Four kinds of failure end in the default 7: no dictionary, no such key, a null value and a
  // text that is no number. Only "12" is converted.
  struct IntCase {
    const VariantDict* dict;
    const char* key;
    int want;
  } ints[] = {{absent, "n", 7}, {d, "missing", 7}, {d, "n", 12}, {d, "none", 7}, {d, "bad", 7}};
  for (const IntCase& c : ints) EXPECT_EQ(VYQDictionaryConvert::intValue(c.dict, c.key, 7), c.want) << c.key;

  // A map with plain int values behaves differently from a VariantDict: a missing key reads as 0
  // and the default 7 is ignored.
  std::unordered_map<std::string, int> plain = {{"a", 3}};
  EXPECT_EQ(VYQDictionaryConvert::intValue(&plain, std::string("b"), 7), 0) << "value-type maps read 0";
  EXPECT_EQ(VYQDictionaryConvert::intValue(&plain, std::string("a"), 7), 3);

  EXPECT_FLOAT_EQ(VYQDictionaryConvert::floatValue(d, "f", 0), 1.5f);
  EXPECT_TRUE(VYQDictionaryConvert::boolValue(d, "b", false));
  EXPECT_EQ(VYQDictionaryConvert::stringValue(d, "s"), "5");
  EXPECT_EQ(VYQDictionaryConvert::stringValue(d, "missing", "x"), "x");
  // The untyped reader signals a wrong kind with null, while the typed readers return vectors by
  // value and signal it with an empty one.
  EXPECT_EQ(VYQDictionaryConvert::listValue(d, "s"), nullptr) << "a number is no list";
  EXPECT_TRUE(VYQDictionaryConvert::intListValue(d, "s").empty());
  // Elements go through the same conversion as toInt, so the text "2" becomes 2 and 3.5 rounds to
  // the even 4. The text reader below keeps "3.5".
  EXPECT_EQ(VYQDictionaryConvert::intListValue(d, "l"), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(VYQDictionaryConvert::stringListValue(d, "l"), (std::vector<std::string>{"1", "2", "3.5"}));
  EXPECT_EQ(VYQDictionaryConvert::intListListValue(d, "ll"), (std::vector<std::vector<int>>{{1, 2}, {3}}));
  // Compares pointers: the reader hands out the list inside the tree, so a change to it changes
  // the tree.
  EXPECT_EQ(VYQDictionaryConvert::listValue(d, "l"), d->Find("l")->AsList());
  // A list of two numbers serves as a vector. A value that is no list, such as the text under "n",
  // gives the fallback {9, 9}.
  EXPECT_EQ(VYQDictionaryConvert::vector2ListValue(d, "v", {9, 9}), eng::Vector2(0.5f, 2));
  EXPECT_EQ(VYQDictionaryConvert::vector2ListValue(d, "n", {9, 9}), eng::Vector2(9, 9));

  auto dict = VYQDictionaryConvert::intDictValue(d, "d");
  // The size is checked before the lookups, because operator[] on a map adds a missing key. JSON
  // keys are texts, so "1" and "2" have been converted to integers.
  EXPECT_EQ(dict.size(), 2u);
  EXPECT_EQ(dict[1], 5);
  EXPECT_EQ(dict[2], 6);
  EXPECT_TRUE(VYQDictionaryConvert::intDictValue(d, "l").empty());
}

TEST(DictionaryReaders, MembershipCopiesAndEdits) {
  enum class Kind { A, B };
  std::map<Kind, int> byKind = {{Kind::A, 1}};
  // A typed null pointer, so the template can still deduce the map's type from it.
  const std::map<Kind, int>* none = nullptr;
  EXPECT_TRUE(VYQDictionaryConvert::containsKey(&byKind, Kind::A));
  EXPECT_FALSE(VYQDictionaryConvert::containsKey(&byKind, Kind::B));
  EXPECT_FALSE(VYQDictionaryConvert::containsKey(none, Kind::A));

  Variant tree = Json(R"({"on":1,"off":0,"word":"yes","t":"true"})");
  const VariantDict* d = tree.AsDict().get();
  // The result is the value itself, not whether a read succeeded: "off" is readable and still
  // gives false, the same answer as an unreadable word or a missing key.
  EXPECT_TRUE(VYQDictionaryConvert::tryGetBoolValue(d, "on"));
  EXPECT_TRUE(VYQDictionaryConvert::tryGetBoolValue(d, "t"));
  EXPECT_FALSE(VYQDictionaryConvert::tryGetBoolValue(d, "off"));
  EXPECT_FALSE(VYQDictionaryConvert::tryGetBoolValue(d, "word"));
  EXPECT_FALSE(VYQDictionaryConvert::tryGetBoolValue(d, "missing"));
  // Keys come back in the order they were written, not sorted.
  EXPECT_EQ(VYQDictionaryConvert::getKeys(d), (std::vector<std::string>{"on", "off", "word", "t"}));

  // Copies the dictionary out of a temporary Variant, so both edits below work on objects this
  // test owns.
  VariantDict target = *Variant::ParseJson(R"({"a":1,"b":2})").AsDict();
  VariantDict extra = *Variant::ParseJson(R"({"b":3,"c":4})").AsDict();
  // Entries of the second dictionary win: b goes from 2 to 3, and c is added at the end.
  VYQDictionaryConvert::addEntriesFromDictionary(&target, &extra);
  EXPECT_EQ(Variant(target).ToJson().dump(), R"({"a":1,"b":3,"c":4})");
  // Removes the keys that `extra` holds, here b and c, and so leaves a alone.
  VYQDictionaryConvert::filterBy(&target, &extra);
  EXPECT_EQ(Variant(target).ToJson().dump(), R"({"a":1})");
  EXPECT_TRUE(VYQDictionaryConvert::isEmpty(static_cast<const VariantDict*>(nullptr)));
}

TEST(ListReaders, IndexesAndMerge) {
  Variant l = Json("[4,5]");
  const VariantList* list = l.AsList().get();
  const VariantList* none = nullptr;
  // An index past the end or below zero reads as 0 instead of throwing. A missing list behaves the
  // same way.
  EXPECT_EQ(VYQListConvert::intValue(list, 2), 0);
  EXPECT_EQ(VYQListConvert::intValue(list, -1), 0);
  EXPECT_EQ(VYQListConvert::stringValue(list, 1), "5");
  EXPECT_EQ(VYQListConvert::intValue(none, 0), 0);
  EXPECT_EQ(VYQListConvert::stringValue(none, 0), "");
  EXPECT_EQ(VYQListConvert::vector2Value(none, 0), eng::Vector2());

  Variant mixed = Json(R"([3,"4"])");
  // Elements are converted before they are compared, so the text "4" matches the number 4.
  EXPECT_EQ(VYQListConvert::indexOfInt(mixed.AsList().get(), 4), 1);
  EXPECT_EQ(VYQListConvert::indexOfInt(mixed.AsList().get(), 9), -1);
  std::vector<int> plain = {7, 8};
  EXPECT_EQ(VYQListConvert::intValue(&plain, 1), 8);

  Variant a = Json(R"([{"a":1}])");
  Variant b = Json(R"([{"a":2,"b":3},{"c":4},7])");
  auto first = a.AsList()->at(0).AsDict();
  // Dictionaries merge by position: {"a":1} takes in {"a":2,"b":3}, and {"c":4} has no partner and
  // is appended. The 7 is no dictionary and is dropped.
  auto merged = VYQListConvert::addList(a.AsList(), b.AsList());
  EXPECT_EQ(Variant(merged).ToJson().dump(), R"([{"a":2,"b":3},{"c":4}])");
  EXPECT_EQ(Variant(first).ToJson().dump(), R"({"a":2,"b":3})") << "a's dictionary changed in place";
  // With one side null, the other list itself is returned, not a copy.
  EXPECT_EQ(VYQListConvert::addList(nullptr, b.AsList()), b.AsList());
  EXPECT_EQ(VYQListConvert::addList(a.AsList(), nullptr), a.AsList());
}

namespace {
// The text overload of Add adds the length of its argument, so the total in `hits` shows which
// overloads ran.
struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
  void Add(int32_t n) { hits += n; }
  void Add(std::string s) { hits += int(s.size()); }
  int Hits() const { return hits; }
  static int Made() { return 3; }
};
}  // namespace

TEST(ObjectConvert, MembersFoundByName) {
  // The initializer of a static local runs once per process, so repeating the test does not
  // register the names again.
  static bool registered = [] {
    Reflection::Method<Counter>("Hit", &Counter::Hit);
    // Add is overloaded, so the cast is needed to pick which member function to register.
    Reflection::Method<Counter>("Add", static_cast<void (Counter::*)(int32_t)>(&Counter::Add));
    Reflection::Method<Counter>("Add", static_cast<void (Counter::*)(std::string)>(&Counter::Add));
    Reflection::Method<Counter>("Hits", &Counter::Hits);
    Reflection::StaticMethod<Counter>("Made", &Counter::Made);
    Reflection::StaticProperty<Counter>("Version", [] { return std::string("1.2"); });
    return true;
  }();
  (void)registered;
  Counter c;
  EXPECT_NE(VYQObjectConvert::getMethodInfo(c, "Hit", true), nullptr);
  EXPECT_EQ(VYQObjectConvert::getMethodInfo(c, "Add", true), nullptr) << "overloaded: ambiguous";
  EXPECT_EQ(VYQObjectConvert::getMethodInfo(c, "Nope", true), nullptr);
  VYQObjectConvert::invokeMethod(c, "Hit");
  // The kind of value in the Variant picks the overload: 5 goes to the integer version, "abc" to
  // the text version.
  Variant five[] = {Variant(5)};
  VYQObjectConvert::invokeMethod(c, "Add", five);
  Variant word[] = {Variant("abc")};
  VYQObjectConvert::invokeMethod(c, "Add", word);
  Variant real[] = {Variant(2.0)};
  VYQObjectConvert::invokeMethod(c, "Add", real);  // no Add(double): nothing happens
  // Hit adds 1, Add(5) adds 5 and Add("abc") adds its length 3, which makes 9. The call with 2.0
  // adds nothing, as a real number is not narrowed to fit the integer overload.
  EXPECT_EQ(c.hits, 9);
  auto hits = VYQObjectConvert::getDelegate<int>(c, "Hits");
  ASSERT_TRUE(hits);
  EXPECT_EQ(hits(), 9);
  EXPECT_FALSE(VYQObjectConvert::getDelegate<std::string>(c, "Hits")) << "result does not fit";
  EXPECT_EQ(VYQObjectConvert::invokeStaticMethod<int>(typeid(Counter), "Made"), 3);
  EXPECT_EQ(VYQObjectConvert::getStaticProperty<std::string>(typeid(Counter), "Version"), "1.2");
  // A property of another type, or a class with no such registration, gives an empty optional
  // instead of an exception.
  EXPECT_FALSE(VYQObjectConvert::getStaticProperty<int>(typeid(Counter), "Version").has_value());
  EXPECT_FALSE(VYQObjectConvert::getStaticProperty<int>(typeid(int), "Version").has_value());
}
