// Reading prefab files: every field kind, references, nested prefabs with overrides, bad files,
// and the load -> save -> load round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/engine/prefab_test_types.h"

using namespace eng;
using namespace ptest;

namespace {

// Loads prefab files from the test assets, instantiates them and checks the resulting tree, then
// saves trees back to JSON and checks what was written. Expected values mirror the asset files, so
// a change to one of those needs a matching change here. Floats that pass through rotations or
// world transforms are compared with a tolerance, while references are compared as pointers to
// show which object they reached. The bad-input tests pair a captured log line with a check on
// what was still built. The saving tests cover both directions: what must be in the JSON and what
// must be left out.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Reads the whole file in one go. A file that cannot be opened gives an empty string and no error,
// so callers notice it only through their own checks on the text.
std::string ReadFile(const std::string& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST_F(PrefabFixture, ReadsTreeFlagsAndEveryFieldKind) {
  GameObject* root = Load("Assets/Everything.prefab");
  ASSERT_NE(root, nullptr);
  // Load hands back a live instance and not the asset, hence the "(Clone)" suffix.
  EXPECT_EQ(root->name(), "Root(Clone)");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->tag(), "Player");
  ExpectNear(root->transform()->localPosition(), {1, 2, 3}, "position");
  ExpectNear(root->transform()->localEulerAngles(), {0, 0, 90}, "euler rotation");
  ExpectNear(root->transform()->localScale(), {2, 2, 2}, "scale");

  GameObject* arm = root->Find("Arm");
  GameObject* hand = root->Find("Arm/Hand");
  GameObject* hidden = root->Find("Hidden");
  ASSERT_TRUE(arm && hand && hidden);
  // Same turn as the root's, but stored as a quaternion: both ways of writing a rotation must give
  // 90 degrees about z.
  ExpectNear(arm->transform()->localEulerAngles(), {0, 0, 90}, "quaternion rotation");
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->layer(), 5);
  EXPECT_EQ(hidden->tag(), "EditorOnly");

  auto* e = root->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->count, 7);
  EXPECT_FLOAT_EQ(e->ratio, 0.25f);
  EXPECT_TRUE(e->flag);
  // Compared byte for byte, so this source and the prefab must use the same text encoding.
  EXPECT_EQ(e->text, "héllo 你好");
  EXPECT_EQ(e->fruit, Fruit::Plum);
  EXPECT_EQ(e->v2, Vector2(1.5f, -2));
  EXPECT_EQ(e->v3, Vector3(1, 2, 3));
  EXPECT_NEAR(e->color.r, 1.0f, 1e-3f);
  // The channel is 128 of 255, about 0.502. The tolerance of 0.001 is smaller than one 8-bit step
  // (about 0.0039), so a channel that is off by one fails.
  EXPECT_NEAR(e->color.g, 128 / 255.0f, 1e-3f);
  EXPECT_NEAR(e->color.a, 128 / 255.0f, 1e-3f);
  EXPECT_NEAR(e->q.eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(e->list, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(e->words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(e->stats.hp, 99);
  EXPECT_FLOAT_EQ(e->stats.speed, 1.5f) << "members a nested struct leaves out keep their defaults";
  EXPECT_EQ(e->stats.label, "boss");
  ASSERT_EQ(e->statsList.size(), 2u);
  EXPECT_EQ(e->statsList[0].hp, 1);
  EXPECT_FLOAT_EQ(e->statsList[1].speed, 4);
  ASSERT_NE(e->note, nullptr);
  EXPECT_EQ(e->note->text(), "a note\n");
  EXPECT_EQ(e->note, Assets::Load<TextAsset>("Assets/note.txt")) << "asset references share the cached asset";
  EXPECT_EQ(e->prices, (std::map<Fruit, int>{{Fruit::Apple, 3}, {Fruit::Pear, 5}}));

  auto* handE = hand->GetComponent<Everything>();
  // The root's component refers to objects further down, and the hand's component refers back up
  // to the root's. References can therefore only be resolved once the whole tree exists.
  EXPECT_EQ(e->target.get(), hand);
  EXPECT_EQ(e->targetTransform.get(), arm->transform());
  EXPECT_EQ(e->peer.get(), handE);
  ASSERT_EQ(e->targets.size(), 3u);
  EXPECT_EQ(e->targets[0].get(), root);
  EXPECT_EQ(e->targets[1].get(), arm);
  EXPECT_EQ(e->targets[2].get(), hidden);
  EXPECT_FALSE(handE->enabled());
  EXPECT_EQ(handE->peer.get(), e) << "an empty path is the root";

  auto* panel = dynamic_cast<Placement*>(root->Find("Panel")->transform());
  ASSERT_NE(panel, nullptr) << "a Transform subclass named in the transform block replaces the Transform";
  EXPECT_EQ(panel->size, Vector2(300, 200));
  ExpectNear(panel->localPosition(), {0, 5, 0}, "subclass keeps Transform fields");
}

TEST_F(PrefabFixture, InstantiateAtPositionUnderParent) {
  auto prefab = Assets::Load<Prefab>("Assets/Nested/Block.prefab");
  ASSERT_NE(prefab, nullptr);
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->set_position({10, 0, 0});
  GameObject* a = Instantiate(prefab, parent->transform());
  GameObject* b = Instantiate(prefab, parent->transform(), Vector3(1, 2, 0), Quaternion::Euler(0, 0, 30));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->parent(), parent);
  // The file's own placement counts as local, so the parent's 10 is added to it.
  ExpectNear(a->transform()->position(), {10, 0, 0}, "local placement from the file");
  // An explicit position is in world space even with a parent: under a parent at x 10 the instance
  // gets local x -9 in order to land at 1.
  ExpectNear(b->transform()->position(), {1, 2, 0}, "world position given");
  EXPECT_NEAR(b->transform()->eulerAngles().z, 30, 1e-3f);
  EXPECT_NE(a->Find("Body"), b->Find("Body")) << "each instance is its own tree";
}

TEST_F(PrefabFixture, NestedPrefabsTakeTheirOverrides) {
  GameObject* board = Load("Assets/Nested/Board.prefab");
  ASSERT_NE(board, nullptr);
  GameObject* left = board->Find("Left");
  GameObject* right = board->Find("Right");
  ASSERT_TRUE(left && right) << "nested instances are renamed by their entries";
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  EXPECT_EQ(right->tag(), "Finish");
  ExpectNear(left->transform()->localPosition(), {-1, 0, 0}, "left position");
  ExpectNear(right->transform()->localPosition(), {1, 0, 0}, "right position");
  EXPECT_NEAR(right->transform()->localEulerAngles().z, 45, 1e-3f);

  // Both children come from the same prefab. The left one has no field overrides and serves as the
  // control: if the right one's values showed up here, overrides would be leaking into the shared
  // prefab.
  auto* leftBody = left->Find("Body")->GetComponent<Everything>();
  auto* rightBody = right->Find("Body")->GetComponent<Everything>();
  EXPECT_EQ(leftBody->count, 1) << "an instance without overrides keeps the prefab's values";
  EXPECT_EQ(rightBody->count, 10);
  EXPECT_EQ(rightBody->stats.hp, 50) << "a dotted key overrides one member of a struct";
  EXPECT_EQ(rightBody->stats.label, "body") << "and leaves its other members alone";
  EXPECT_EQ(rightBody->target.get(), left) << "override references are paths from the outer root";
  EXPECT_FALSE(right->Find("Lid")->activeSelf());
  EXPECT_TRUE(left->Find("Lid")->activeSelf());
  EXPECT_EQ(right->GetComponent<Recorder>()->id, "right");
  EXPECT_EQ(left->GetComponent<Recorder>()->id, "block");

  // References inside each nested instance point into that instance.
  EXPECT_EQ(left->GetComponent<Recorder>()->link.get(), left->Find("Body"));
  // Left and right share one source, so a link resolved once for the prefab, and not for each
  // instance, would send both to the same Body.
  EXPECT_EQ(right->GetComponent<Recorder>()->link.get(), right->Find("Body"));
  // The outer prefab's references reach into nested instances.
  auto* be = board->GetComponent<Everything>();
  EXPECT_EQ(be->target.get(), left->Find("Body"));
  EXPECT_EQ(be->peer.get(), right->Find("Lid")->GetComponent<Everything>());
}

TEST_F(PrefabFixture, VariantIsAPrefabWhoseRootIsNested) {
  auto v = Assets::Load<Prefab>("Assets/Nested/Variant.prefab");
  ASSERT_NE(v, nullptr);
  // The name is known from the asset alone, before anything is instantiated.
  EXPECT_EQ(v->rootName(), "BigBlock");
  GameObject* go = Instantiate(v);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "BigBlock(Clone)");
  ExpectNear(go->transform()->localScale(), {3, 3, 3}, "variant scale");
  // Body is found directly under the instance, so the nested root becomes the root itself, with no
  // wrapper object between them.
  EXPECT_EQ(go->Find("Body")->GetComponent<Everything>()->count, 30);
  EXPECT_EQ(go->Find("Lid")->GetComponent<Everything>()->count, 2);
}

// Bad input: a clear log line and whatever can still be built.
TEST_F(PrefabFixture, BadFilesLogAndBuildWhatTheyCan) {
  {
    // Each case has its own capture in its own scope, so a message logged by one cannot satisfy
    // the check of the next.
    LogCapture log;
    EXPECT_EQ(Assets::Load<Prefab>("Assets/Bad/Malformed.prefab"), nullptr);
    EXPECT_TRUE(log.Has("Bad/Malformed.prefab")) << "the log names the file";
    EXPECT_TRUE(log.Has("malformed JSON"));
  }
  {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Prefab>("Assets/Bad/NotAnObject.prefab"), nullptr);
    EXPECT_TRUE(log.Has("JSON object"));
  }
  {
    LogCapture log;
    EXPECT_EQ(Assets::Load<Prefab>("Assets/Bad/NoSuchFile.prefab"), nullptr);
    EXPECT_TRUE(log.Has("file not found"));
  }

  LogCapture log;
  // One file holds many separate mistakes. Unlike the three files above, it is a readable JSON
  // object, so loading goes on past each mistake and still returns a tree.
  GameObject* root = Load("Assets/Bad/Parts.prefab");
  ASSERT_NE(root, nullptr);
  struct Expect {
    const char* logPart;
  } expected[] = {
      {"unknown component type 'NoSuchComponent'"},
      {"a component needs a \"type\""},
      {"unknown field 'colour' of Everything"},
      {"expected a number"},
      {"reference to missing object 'Nowhere/At/All'"},
      {"must be a JSON object"},
      {"nested prefab 'Assets/Nested/Missing.prefab' is missing"},
      {"unknown transform type 'NoSuchTransform'"},
      {"unknown key 'colour'"},
  };
  // Matches parts of messages, so the wording around them may change. All mistakes must be
  // reported in a single load, which shows that none of them stops the reader.
  for (auto& e : expected) EXPECT_TRUE(log.Has(e.logPart)) << e.logPart;

  auto* e = root->GetComponent<Everything>();
  ASSERT_NE(e, nullptr) << "a known component after an unknown one is still made";
  EXPECT_EQ(e->count, 0) << "a bad value leaves the default";
  EXPECT_FLOAT_EQ(e->ratio, 0.5f) << "good fields beside a bad one are read";
  EXPECT_EQ(e->target.get(), nullptr);
  EXPECT_EQ(e->peer.get(), nullptr) << "a component reference of the wrong class stays null";
  // The three are Kept, Ghost and Odd, each looked up below, so no other entry may add a child.
  ASSERT_EQ(root->childCount(), 3);
  EXPECT_NE(root->Find("Kept")->GetComponent<Recorder>(), nullptr);
  GameObject* ghost = root->Find("Ghost");
  ASSERT_NE(ghost, nullptr) << "a missing nested prefab leaves an empty stand-in with its name";
  ExpectNear(ghost->transform()->localPosition(), {4, 0, 0}, "stand-in takes the transform overrides");
  // Only the unknown type is given up; the position in the same transform block is still applied.
  ExpectNear(root->Find("Odd")->transform()->localPosition(), {0, 1, 0}, "unknown transform type");
}

TEST_F(PrefabFixture, NestedCycleIsCutWithALogLine) {
  LogCapture log;
  GameObject* a = Load("Assets/Bad/CycleA.prefab");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(log.Has("nested prefab cycle"));
  GameObject* b = a->Find("B");
  ASSERT_NE(b, nullptr) << "the cut branch is an empty stand-in with the nested root's name";
  EXPECT_EQ(b->childCount(), 0);
  // Neither prefab keeps the other alive: both can be freed.
  a = nullptr;
  Assets::CollectUnused();
  // The count covers the whole cache, so it reaches zero only if every asset loaded here has been
  // let go, both halves of the cycle included.
  EXPECT_EQ(Assets::CachedCount(), 0u);
}

// load -> save -> load gives the same tree and fields; saving that again gives the same JSON.
TEST_F(PrefabFixture, RoundTripKeepsTreeAndFields) {
  for (const char* path : {"Assets/Everything.prefab", "Assets/Nested/Board.prefab", "Assets/Nested/Variant.prefab"}) {
    SCOPED_TRACE(path);
    GameObject* first = Load(path);
    ASSERT_NE(first, nullptr);
    // The expected JSON comes from the first instance, not from the file, so the file is free to
    // spell out defaults or use other notations.
    Json saved = SavePrefab(first);
    auto again = Prefab::FromJson(saved, "saved");
    ASSERT_NE(again, nullptr);
    // Saving drops one "(Clone)" and instantiating adds it again, so the names of the two
    // instances line up.
    GameObject* second = Instantiate(again);
    ASSERT_NE(second, nullptr);
    // This check alone would miss a field that the first save lost, since both sides would lack
    // it. The full dump below closes that gap by going back to the first instance.
    EXPECT_TRUE(JsonNear(SavePrefab(second), saved));
    // Full, flattened dumps compare every field of every object, defaults included.
    PrefabSaveOptions full{false, false};
    EXPECT_TRUE(JsonNear(SavePrefab(second, full), SavePrefab(first, full)));
  }
}

TEST_F(PrefabFixture, SaveWritesNestedLinksAsOverrides) {
  GameObject* board = Load("Assets/Nested/Board.prefab");
  ASSERT_NE(board, nullptr);
  // Changed on the live instance, so saving has to find the difference by comparing with the
  // prefab. 0.75 is exact in binary, which allows the plain equality check further down.
  board->Find("Left/Body")->GetComponent<Everything>()->ratio = 0.75f;
  Json j = SavePrefab(board);
  ASSERT_EQ(j["children"].size(), 2u);
  const Json& left = j["children"][0];
  const Json& right = j["children"][1];
  EXPECT_EQ(left["prefab"], "Assets/Nested/Block.prefab");
  EXPECT_EQ(left["name"], "Left");
  EXPECT_FALSE(left.contains("components")) << "a link does not repeat the prefab's content";
  ASSERT_EQ(left["overrides"].size(), 1u);
  // The path starts at the nested instance, so it is "Body" and not "Left/Body".
  EXPECT_EQ(left["overrides"][0]["path"], "Body");
  EXPECT_EQ(left["overrides"][0]["fields"], Json({{"ratio", 0.75f}}));
  // The active flag and tag of an instance's root are written on the entry itself, beside its
  // name, and not in the overrides list.
  EXPECT_EQ(right["active"], false);
  EXPECT_EQ(right["tag"], "Finish");

  // Changing the structure of an instance writes it out in full.
  GameObject::Create("Extra", board->Find("Left")->transform());
  Json k = SavePrefab(board);
  EXPECT_FALSE(k["children"][0].contains("prefab"));
  // Body and Lid from the prefab, plus the new Extra.
  EXPECT_EQ(k["children"][0]["children"].size(), 3u);
  // The choice between a link and full content is made for each instance: the untouched right one
  // stays a link.
  EXPECT_TRUE(k["children"][1].contains("prefab"));
}

TEST_F(PrefabFixture, SaveLeavesOutDefaultsAndOutsideReferences) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Made");
  auto* e = root->AddComponent<Everything>();
  e->count = 3;
  e->target = outside;
  Json j = SavePrefab(root);
  ASSERT_EQ(j["components"].size(), 1u);
  // Compares the whole object, so any additional key in the output fails the test, not just a
  // wrong value.
  EXPECT_EQ(j["components"][0], Json({{"type", "Everything"}, {"count", 3}}))
      << "defaults and references out of the tree are not written";
  EXPECT_FALSE(j.contains("transform"));
  EXPECT_FALSE(j.contains("active"));

  root->AddComponent<Unlisted>();
  LogCapture log;
  Json k = SavePrefab(root);
  // Still 1: the unregistered component is left out of the list with a log line, and no empty
  // entry is written for it.
  EXPECT_EQ(k["components"].size(), 1u);
  EXPECT_TRUE(log.Has("not a registered component type"));
}

TEST_F(PrefabFixture, SavedFileIsReadableAndLoadsBack) {
  GameObject* root = Load("Assets/Everything.prefab");
  ASSERT_NE(root, nullptr);
  std::string file = Paths::Cache() + "/saved.prefab";
  ASSERT_TRUE(SavePrefabFile(root, file));
  std::string text = ReadFile(file);
  EXPECT_NE(text.find("0.25"), std::string::npos);
  // Needed beside the check above, because a search for "0.25" would also succeed on "0.250000".
  EXPECT_EQ(text.find("0.250000"), std::string::npos) << "floats are written in their shortest form";
  // Parses the text that was read back from disk, so this covers what was really written and not
  // the JSON in memory.
  auto p = Prefab::Parse(text, file);
  ASSERT_NE(p, nullptr);
  GameObject* back = Instantiate(p);
  EXPECT_TRUE(JsonNear(SavePrefab(back), SavePrefab(root)));
}

TEST_F(PrefabFixture, OverridesOfOneComponentMerge) {
  GameObject* root = Load("Assets/Nested/Twice.prefab");
  ASSERT_NE(root, nullptr);
  auto* body = root->Find("Block/Body")->GetComponent<Everything>();
  // Lists are replaced as a whole: entries from the earlier override are neither kept nor joined
  // with the later ones.
  ASSERT_EQ(body->targets.size(), 2u) << "the later list wins";
  EXPECT_EQ(body->targets[0].get(), root->Find("Block/Lid"));
  // The list mixes an object inside the nested instance with the outer root, so its paths are
  // resolved from the outer root.
  EXPECT_EQ(body->targets[1].get(), root);
  // Unlike the list, the struct is merged member by member, so hp from one entry survives beside
  // label from the other.
  EXPECT_EQ(body->stats.hp, 1) << "members of a struct from both entries are kept";
  EXPECT_EQ(body->stats.label, "two");
}
