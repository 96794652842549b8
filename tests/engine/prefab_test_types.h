// Components, a data asset and helpers shared by the prefab and asset tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/data_asset.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"

namespace ptest {

// Gives each reflected type a static Reflect that hands field names and member pointers to
// whatever visitor it is given, so one list serves every visitor. PrefabFixture ties the rest
// together: SetUp redirects the assets root, builds the engine, registers the types and clears the
// Recorder journal, after which Load turns a prefab path into live objects. The journal is shared
// by all recorders in the process, so its order shows how hooks of different objects interleave.
// JsonNear compares two JSON trees, and LogCapture keeps logged problems for a test to search.
enum class Fruit { Apple, Pear, Plum };

struct Stats {
  int hp = 10;
  float speed = 1.5f;
  std::string label;
  template <class B>
  static void Reflect(B& b) {
    b.Field("hp", &Stats::hp);
    b.Field("speed", &Stats::speed);
    b.Field("label", &Stats::label);
  }
};

}  // namespace ptest

// The numbers repeat the enumerators' implicit values, so a fruit inserted before Plum has to be
// renumbered here too.
ENG_ENUM_NAMES(ptest::Fruit, {"Apple", 0}, {"Pear", 1}, {"Plum", 2})

namespace ptest {

using namespace eng;

/// Every kind of field a prefab can hold.
class Everything : public Component {
  ENG_COMPONENT(Everything)
 public:
  int count = 0;
  float ratio = 0;
  bool flag = false;
  std::string text;
  Fruit fruit = Fruit::Apple;
  Vector2 v2;
  Vector3 v3;
  Color color = Color::white();
  Quaternion q;
  std::vector<int> list;
  std::vector<std::string> words;
  Stats stats;
  std::vector<Stats> statsList;
  std::shared_ptr<TextAsset> note;
  std::map<Fruit, int> prices;
  Ref<GameObject> target;
  Ref<Transform> targetTransform;
  Ref<Everything> peer;
  std::vector<Ref<GameObject>> targets;

  template <class B>
  static void Reflect(B& b) {
    // Passes the inherited fields to the visitor first; without this call it would see only the
    // fields listed below.
    Component::Reflect(b);
    b.Field("count", &Everything::count);
    b.Field("ratio", &Everything::ratio);
    b.Field("flag", &Everything::flag);
    b.Field("text", &Everything::text);
    b.Field("fruit", &Everything::fruit);
    b.Field("v2", &Everything::v2);
    b.Field("v3", &Everything::v3);
    b.Field("color", &Everything::color);
    b.Field("q", &Everything::q);
    b.Field("list", &Everything::list);
    b.Field("words", &Everything::words);
    b.Field("stats", &Everything::stats);
    b.Field("statsList", &Everything::statsList);
    b.Field("note", &Everything::note);
    b.Field("prices", &Everything::prices);
    b.Field("target", &Everything::target);
    b.Field("targetTransform", &Everything::targetTransform);
    b.Field("peer", &Everything::peer);
    b.Field("targets", &Everything::targets);
  }
};

/// Writes its hooks into a shared journal; in Awake notes what it can already see.
class Recorder : public Component {
  ENG_COMPONENT(Recorder)
 public:
  // The function-local static is created on first use and outlives each test, which is why SetUp
  // has to clear it.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
  }
  std::string id = "r";
  Ref<GameObject> link;
  // Stays -1 until Awake runs, so a hook that never ran differs from one that saw no children.
  // This field and linkAtAwake are observations, not data, and so are absent from Reflect.
  int childrenAtAwake = -1;
  bool linkAtAwake = false;

  void Awake() override {
    childrenAtAwake = gameObject()->childCount();
    linkAtAwake = bool(link);
    Journal().push_back(id + ".Awake");
  }
  void OnEnable() override { Journal().push_back(id + ".OnEnable"); }
  void Start() override { Journal().push_back(id + ".Start"); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("id", &Recorder::id);
    b.Field("link", &Recorder::link);
  }
};

/// Never registered: clones and saves must skip it.
class Unlisted : public Component {
  ENG_COMPONENT(Unlisted)
};

/// A Transform subclass, as the UI's rect transform is.
class Placement : public Transform {
  ENG_COMPONENT(Placement)
 public:
  Vector2 size;
  template <class B>
  static void Reflect(B& b) {
    Transform::Reflect(b);
    b.Field("size", &Placement::size);
  }
};

/// A data asset with a dictionary of asset references.
class Palette : public DataAsset {
  ENG_DATA_ASSET(Palette)
 public:
  std::map<Fruit, std::shared_ptr<TextAsset>> notes;
  std::map<std::string, Color> colors;
  std::vector<int> weights;
  Stats stats;
  // Left out of Reflect, so it counts the calls made on this instance and is not a value read from
  // the asset's data.
  int loadedCalls = 0;
  void OnLoaded() override { ++loadedCalls; }
  template <class B>
  static void Reflect(B& b) {
    b.Field("notes", &Palette::notes);
    b.Field("colors", &Palette::colors);
    b.Field("weights", &Palette::weights);
    b.Field("stats", &Palette::stats);
  }
};

// SetUp runs this for every test, so the same names are registered again when one process runs
// several tests.
inline void RegisterTestTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Everything>("Everything");
  r.RegisterComponent<Recorder>("Recorder");
  // A Transform subclass goes through its own registration call, not the one used for ordinary
  // components.
  RegisterTransformType<Placement>("Placement");
  RegisterDataAsset<Palette>("Palette");
}

/// JSON equality with numbers compared to a relative tolerance: a quaternion read back is
/// normalised again, which may move its last bit.
inline ::testing::AssertionResult JsonNear(const Json& a, const Json& b, const std::string& at = "") {
  // Numbers are settled before the type check because JSON stores integers and floats as different
  // types: 1 and 1.0 match here.
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    // The tolerance scales with a but never drops below 1e-6: 0.25 allows a difference of
    // 0.000001, 2000 allows 0.002. A NaN on either side fails the comparison.
    if (std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << ": " << x << " vs " << y;
  }
  // Equal sizes are what let the object loop look up only a's keys: if all of them are in b, b has
  // no extra ones. They also keep the array loop within b.
  if (a.type() != b.type() || a.size() != b.size())
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no key " << it.key();
      // The path grows with each level, so a mismatch deep inside reads like "/stats/hp: 10 vs
      // 12". The first failure ends the walk.
      if (auto r = JsonNear(it.value(), b[it.key()], at + "/" + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (auto r = JsonNear(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
}

// Adds the slash itself, so rel is given without a leading one.
inline std::string FixturePath(const std::string& rel) { return std::string(SORVANE_FIXTURES) + "/" + rel; }

/// Collects warnings and errors logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The listener holds this object's address, so the capture must stay where it was built until
    // the destructor removes the listener.
    id_ = Log::AddListener([this](const std::string& text, const std::string&, LogType type) {
      if (type == LogType::Error || type == LogType::Warning || type == LogType::Exception) lines.push_back(text);
    });
  }
  ~LogCapture() { Log::RemoveListener(id_); }
  // Matches any part of a line and is case-sensitive; an empty part matches as soon as one line
  // was captured.
  bool Has(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

/// A deterministic headless engine with "Assets/" pointing at tests/fixtures/prefab.
struct PrefabFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  std::string oldRoot;
  void SetUp() override {
    // Saved before the change so that TearDown can put back the root that was set before this
    // test.
    oldRoot = Paths::AssetsRoot();
    Paths::SetAssetsRoot(FixturePath("prefab"));
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine = std::make_unique<Engine>(o);
    RegisterTestTypes();
    Recorder::Journal().clear();
  }
  void TearDown() override {
    // The engine goes first, so whatever its shutdown does still sees the fixture root.
    engine.reset();
    Paths::SetAssetsRoot(oldRoot);
  }
  // Returns null when the prefab does not load, so a test should check the result before using it.
  GameObject* Load(const std::string& path, Transform* parent = nullptr) {
    auto p = Assets::Load<Prefab>(path);
    return p ? Instantiate(p, parent) : nullptr;
  }
};

}  // namespace ptest
