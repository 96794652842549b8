// Centred grid rows (a table of child counts and widths), item pools that hand out the template
// first and reuse recycled roots with their wrappers, and the binding pieces read from the demo
// prefab: bound components by index, transform lists and named lists, the fixed-type
// dictionaries, the pointer forwarder and the keyboard-closing input field.
#include <cmath>
#include <string>
#include <vector>

#include "core/collections/vyq_serializable_dictionary.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "periphery_fixture.h"
#include "ui/lists/vyq_base_ui_item_pool.h"
#include "ui/lists/vyq_grid_layout_group_middle.h"
#include "ui/lists/vyq_ui_bindings.h"

namespace {

using eng::Vector2;

// Cases that need shipped objects call Load("GridAndPool") themselves; the others build their own
// objects, so nothing is loaded for the whole suite.
class GridPoolTest : public periphery::UiFixture {};

/// Left x of each child relative to the group's left edge, row by row.
std::vector<std::vector<float>> Rows(eng::RectTransform* group) {
  std::vector<std::vector<float>> rows;
  // Starts at a height no cell has, so the first active child opens a row and rows.back() below
  // never meets an empty list.
  float lastY = 1e9f;
  for (int i = 0; i < group->childCount(); ++i) {
    auto* c = dynamic_cast<eng::RectTransform*>(group->GetChild(i));
    // A hidden child neither opens a row nor adds a column, so the result describes the visible
    // grid only.
    if (!c->gameObject()->activeSelf()) continue;
    // Cells hang from the top-left corner: anchored x is the left edge, y the (negative) top.
    float y = c->anchoredPosition().y;
    // Exact comparison works because cells of one row share the same y. Children must come in row
    // order: a y that returned later would open a new row.
    if (y != lastY) rows.emplace_back();
    lastY = y;
    // The anchored position is that of the pivot, so the part of the cell left of it is taken off.
    // A cell 100 wide with pivot 0.5 at x 150 has its left edge at 150 - 50 = 100.
    rows.back().push_back(c->anchoredPosition().x - c->sizeDelta().x * c->pivot().x);
  }
  return rows;
}

// A pack cell of the shop's kind: looks up its label when attached.
class TestCell : public VYQBaseUIItem<TestCell> {
 public:
  // Counts its calls, so the pool test can tell a reused wrapper (count still 1) from one attached
  // again. The label may be missing and is then null.
  void Attach(eng::RectTransform* root) override {
    VYQBaseUIItem<TestCell>::Attach(root);
    label = root->Find("Label") ? root->Find("Label")->GetComponent<eng::Text>() : nullptr;
    ++attaches;
  }
  eng::Text* label = nullptr;
  int attaches = 0;
};

// A component holding the fixed-type dictionaries, as form settings would.
class DictionaryHolder : public eng::Component {
  ENG_COMPONENT(DictionaryHolder)
 public:
  VYQButtonDictionary buttons;
  VYQImageDictionary images;
  VYQTextDictionary texts;
  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    // These names are the JSON keys under which the prefab text in
    // FixedTypeDictionariesHoldReferences gives the three dictionaries; renaming one side alone
    // leaves that dictionary unfilled.
    b.Field("buttons", &DictionaryHolder::buttons);
    b.Field("images", &DictionaryHolder::images);
    b.Field("texts", &DictionaryHolder::texts);
  }
};

}  // namespace

// Lays out one throwaway canvas per table row and compares the left edges with the expected ones.
// Cells are 100 wide with no spacing set, so one pitch is 100 units.
TEST_F(GridPoolTest, LastRowSpreadsAcrossAFullRow) {
  struct Case {
    const char* what;
    int children;
    float width;
    std::vector<std::vector<float>> lefts;  // in pitches from the block's left edge
  };
  // The expected last rows fit one rule: with c columns and n children in the last row, child k
  // starts at (k + 0.5) * (c - 1) / n pitches. Six in four columns leave n = 2, so 0.5 * 3 / 2 =
  // 0.75 and 1.5 * 3 / 2 = 2.25. A full last row is exempt, and so is a single short row with no
  // full row above it, which stays at the left. A width of 40 holds no whole cell, yet one column
  // is still used.
  const Case cases[] = {
      {"seven in three columns: one under the middle", 7, 3 * 100, {{0, 1, 2}, {0, 1, 2}, {1}}},
      {"five in three columns: half a pitch in", 5, 3 * 100, {{0, 1, 2}, {0.5f, 1.5f}}},
      {"six in four columns: 0.75 and 2.25", 6, 4 * 100, {{0, 1, 2, 3}, {0.75f, 2.25f}}},
      {"a full last row stays as it is", 6, 3 * 100, {{0, 1, 2}, {0, 1, 2}}},
      {"fewer than a row", 2, 3 * 100, {{0, 1}}},
      {"narrower than one cell: one column", 3, 40, {{0}, {0}, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::RectTransform>()->set_sizeDelta({1080, 1920});
    canvas->AddComponent<eng::Canvas>();
    auto* g = eng::GameObject::Create("Grid", canvas->transform());
    auto* grt = g->AddComponent<eng::RectTransform>();
    // Only the width changes between cases, since it decides the column count; the height leaves
    // room for the tallest case.
    grt->set_sizeDelta({c.width, 1000});
    auto* grid = g->AddComponent<VYQGridLayoutGroupMiddle>();
    grid->set_cellSize({100, 100});
    for (int i = 0; i < c.children; ++i)
      eng::GameObject::Create("c" + std::to_string(i), grt)->AddComponent<eng::RectTransform>();
    // No frame runs in this test, so the layout has to be forced before the positions are read.
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(grt);
    auto rows = Rows(grt);
    // Stops the test on a wrong row count, because the loop below indexes c.lefts with the same r.
    ASSERT_EQ(rows.size(), c.lefts.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), c.lefts[r].size()) << "row " << r;
      for (size_t k = 0; k < rows[r].size(); ++k) EXPECT_NEAR(rows[r][k], c.lefts[r][k] * 100, 1e-3f) << r << "," << k;
    }
    // The preferred height follows the rows, not the 1000 units the group was given: seven
    // children in three columns make 3 rows and 300.
    EXPECT_FLOAT_EQ(grid->preferredHeight(), float(c.lefts.size()) * 100);
    // Removed at once rather than at the end of a frame, so the next case starts without this
    // canvas.
    eng::DestroyImmediate(canvas);
  }
}

// The same rule on a prefab: seven tiles in three columns leave one for the last row. It is
// compared with the second tile of the first row, so the test does not depend on the cell size in
// the prefab.
TEST_F(GridPoolTest, DemoGridCentresItsLastTile) {
  Load("GridAndPool");
  auto* grid = dynamic_cast<eng::RectTransform*>(Find("Grid")->transform());
  auto rows = Rows(grid);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(rows[2].size(), 1u);
  EXPECT_NEAR(rows[2][0], rows[0][1], 1e-3f) << "the seventh tile sits under the middle column";
  // Tile names count from 0, so Tile6 is the seventh; centring moves it and leaves its scale
  // alone.
  EXPECT_EQ(Find("Grid/Tile6")->transform()->localScale().x, 1.0f);
}

// The steps build on each other: whether a root is active tells the pool if it is free, so each
// Get and Recycle changes what the next Get returns.
TEST_F(GridPoolTest, PoolsHandOutTheTemplateFirstAndReuse) {
  Load("GridAndPool");
  auto* tpl = dynamic_cast<eng::RectTransform*>(Find("PoolRoot/Item")->transform());
  VYQBaseUIItemPool<TestCell> pool = TestCell::CreatePool(tpl);
  EXPECT_FALSE(tpl->gameObject()->activeSelf()) << "the typed pool hides the template";
  TestCell* first = pool.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Root(), tpl) << "the template itself is the first item";
  EXPECT_TRUE(tpl->gameObject()->activeSelf());
  ASSERT_NE(first->label, nullptr);
  TestCell* second = pool.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->Root(), tpl) << "all in use: a copy";
  EXPECT_EQ(second->Root()->parent(), tpl->parent());
  TestCell* third = pool.Get();
  // The template and two copies. Copies are made beside the template, under the same parent, so
  // counting its children counts the roots.
  EXPECT_EQ(tpl->parent()->childCount(), 3);

  // Recycling hides the root and leaves it under its parent, which is why the child count below
  // stays at 3.
  pool.Recycle(second);
  EXPECT_FALSE(second->Root()->gameObject()->activeSelf());
  TestCell* again = pool.Get();
  EXPECT_EQ(again, second) << "the recycled root comes back with its wrapper";
  // Attach did not run a second time, so whatever an item looks up there has to stay valid across
  // recycling.
  EXPECT_EQ(again->attaches, 1);
  EXPECT_EQ(tpl->parent()->childCount(), 3) << "no copy while a hidden root waits";
  // Four calls of Get so far, but one wrapper per root.
  EXPECT_EQ(pool.wrapperCount(), 3);
  (void)third;

  // The untyped pool over a template left shown: it counts as in use, so the first Get copies it;
  // recycled roots come back first.
  VYQBaseUIItemPool<> roots(dynamic_cast<eng::RectTransform*>(Find("Grid/Tile0")->transform()));
  eng::RectTransform* a = roots.Get();
  // The suffix shows that this root is a copy and not the tile the pool was built over.
  EXPECT_EQ(a->gameObject()->name(), "Tile0(Clone)");
  eng::RectTransform* b = roots.Get();
  EXPECT_NE(a, b);
  roots.Recycle(a);
  EXPECT_EQ(roots.Get(), a);

  VYQBaseUIItemPool<TestCell> empty = TestCell::CreatePool();
  EXPECT_EQ(empty.Get(), nullptr) << "a pool without a template hands out nothing";
}

TEST_F(GridPoolTest, BindingsFromThePrefab) {
  Load("GridAndPool");
  periphery::LogCapture log;
  auto* bind = Get<VYQComponentAutoBindTool>("Binder");
  EXPECT_NE(bind->GetBindComponent<eng::Image>(0), nullptr);
  EXPECT_NE(bind->GetBindComponent<eng::Text>(1), nullptr);
  EXPECT_NE(bind->GetBindComponent<VYQGridLayoutGroupMiddle>(2), nullptr);
  // Index 0 exists but holds an Image. Asking for another type gives null and a log line, and an
  // index past the end does the same with a different line, so the two failures can be told apart.
  EXPECT_EQ(bind->GetBindComponent<eng::Text>(0), nullptr);
  EXPECT_TRUE(log.Contains("类型无效"));
  EXPECT_EQ(bind->GetBindComponent<eng::Image>(3), nullptr);
  EXPECT_TRUE(log.Contains("索引无效"));

  auto* array = Get<VYQArrayControl>("Binder");
  ASSERT_EQ(array->Count(), 2);
  EXPECT_EQ(array->Item(1), Find("Grid/Tile6")->transform());
  EXPECT_EQ(array->Item(5), nullptr);

  auto* dict = Get<VYQDictionaryControl>("Binder");
  EXPECT_EQ(dict->Count(), 2);
  EXPECT_TRUE(dict->ContainsKey("top"));
  EXPECT_EQ(dict->ListCount("top"), 3);
  // A key that is absent counts as an empty list, so callers need not ask ContainsKey first.
  EXPECT_EQ(dict->ListCount("absent"), 0);
  ASSERT_NE(dict->Item("bottom"), nullptr);
  EXPECT_EQ((*dict->Item("bottom"))[0].get(), Find("Grid/Tile6")->transform()) << "references in values resolve";

  // A clone's dictionary points into the clone.
  eng::GameObject* copy = eng::Instantiate(Find("Binder"), root->transform());
  // Only Binder is cloned, and the tiles its dictionary names lie outside it, so the copy still
  // points at the original tiles. FixedTypeDictionariesHoldReferences covers the other case, a
  // target inside the clone.
  auto* copied = copy->GetComponent<VYQDictionaryControl>();
  EXPECT_EQ((*copied->Item("top"))[0].get(), Find("Grid/Tile0")->transform()) << "outside the clone: kept";

  // Labels count from 1 and tile names from 0, hence "4" on Tile3. The two lookups after it give
  // null for different reasons: no such path, and a path whose object has no Button.
  EXPECT_EQ(VYQUIComponent::FindComponent<eng::Text>(root->transform(), "Grid/Tile3/Label")->text(), "4");
  EXPECT_EQ(VYQUIComponent::FindComponent<eng::Text>(root->transform(), "Grid/Nope"), nullptr);
  EXPECT_EQ(VYQUIComponent::FindComponent<eng::Button>(root->transform(), "Grid/Tile3"), nullptr);
}

TEST_F(GridPoolTest, FixedTypeDictionariesHoldReferences) {
  // Has to come before the prefab is read, which names this component type only by its string.
  eng::TypeRegistry::Get().RegisterComponent<DictionaryHolder>("DictionaryHolder");
  auto prefab = eng::Prefab::Parse(R"({"name": "Holder", "children": [
      {"name": "Ok", "components": [{"type": "Image"}, {"type": "Button"}, {"type": "Text", "text": "ok"}]}],
    "components": [{"type": "DictionaryHolder",
      "buttons": {"m_keys": ["ok"], "m_values": [{"ref": "Ok", "component": "Button"}]},
      "images": {"m_keys": ["ok"], "m_values": [{"ref": "Ok", "component": "Image"}]},
      "texts": {"m_keys": ["ok"], "m_values": [{"ref": "Ok", "component": "Text"}]}}]})",
                                   "test");
  ASSERT_NE(prefab, nullptr);
  eng::GameObject* h = eng::Instantiate(prefab);
  auto* d = h->GetComponent<DictionaryHolder>();
  ASSERT_TRUE(d->buttons.ContainsKey("ok"));
  EXPECT_EQ(d->buttons.Get("ok").get(), h->Find("Ok")->GetComponent<eng::Button>());
  EXPECT_EQ(d->images.Get("ok").get(), h->Find("Ok")->GetComponent<eng::Image>());
  EXPECT_EQ(d->texts.Get("ok")->text(), "ok");
  // The serialized key array is dropped after the dictionary is rebuilt from it; a value here
  // would mean the entries were still waiting for their references.
  EXPECT_FALSE(d->buttons.keysArray().has_value()) << "rebuilt once the references resolved";

  // Cloned from the live object, not the prefab, so the entries must survive being copied after
  // their key arrays are gone.
  eng::GameObject* clone = eng::Instantiate(h);
  EXPECT_EQ(clone->GetComponent<DictionaryHolder>()->buttons.Get("ok").get(),
            clone->Find("Ok")->GetComponent<eng::Button>())
      << "a clone's references point at the clone";
}

// The forwarder and the input field sit on the same object, so this also shows that forwarding the
// events does not keep them from the field.
TEST_F(GridPoolTest, PointerForwarderAndKeyboardClosingField) {
  Load("GridAndPool");
  auto* fwd = Get<VYQCustomEventHandler>("Name");
  std::vector<std::string> seen;
  // The handlers must be set before the first press; they share one list, so the order of the
  // events is checked as well as their number.
  fwd->ActionPointerDown = [&](eng::PointerEventData&) { seen.push_back("down"); };
  fwd->ActionPointerUp = [&](eng::PointerEventData&) { seen.push_back("up"); };
  fwd->ActionPointerClick = [&](eng::PointerEventData&) { seen.push_back("click"); };
  auto* field = Get<eng::InputField>("Name");
  const Vector2 at = ScreenOf("Name");
  Press(at);
  Release(at);
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
  ASSERT_TRUE(field->isFocused());
  ASSERT_NE(field->touchScreenKeyboard(), nullptr);
  // Pressed again while the keyboard is up: the edit ends and the keyboard closes.
  Press(at);
  // Checked before Release, so it is the press itself that ends the edit, not the click that
  // follows.
  EXPECT_EQ(field->touchScreenKeyboard(), nullptr);
  EXPECT_FALSE(field->isFocused());
  // Lets go of the pointer so that it is not left pressed when the test ends.
  Release(at);
}
