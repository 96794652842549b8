/*
 * Prepares the in-game form's small scene components: effect clones are made once and reused at
 * each reset, while the combo, line and score components look up their parts in Awake. A part that
 * is not found leaves its ref or pool empty.
 */
#include "play/forms/vyq_hud_widgets.h"

#include <functional>

#include "engine/prefab/prefab.h"
#include "engine/ui/controls/slider.h"

namespace {
eng::GameObject* Child(eng::GameObject* go, const char* name) { return go->Find(name); }
}  // namespace

eng::GameObject* VYQNodeEffect::CloneOf(eng::GameObject* original) {
  if (!original) return nullptr;
  // The clone goes under this node and keeps its local placement, and stays inactive until someone
  // shows it.
  eng::GameObject* clone = eng::Instantiate(original, transform(), false);
  clone->SetActive(false);
  return clone;
}

void VYQNodeEffect::BuildPools() {
  // The puzzle template doubles as the built mark: once it is held, later resets reuse the
  // existing clones.
  if (puzzleTemplate_) return;
  puzzleTemplate_ = Child(gameObject(), "SpinePuzzle");
  hintTemplate_ = Child(gameObject(), "SpineHint");
  boomTemplate_ = Child(gameObject(), "SpineBoom");
  boomImageTemplate_ = Child(gameObject(), "ImageBoom");
  for (int i = 0; i < kBoomClones; ++i) {
    if (eng::GameObject* c = CloneOf(boomTemplate_.get())) booms_.push_back(c);
    if (eng::GameObject* c = CloneOf(boomImageTemplate_.get())) boomImages_.push_back(c);
  }
  for (int i = 0; i < kPuzzleClones; ++i)
    if (eng::GameObject* c = CloneOf(puzzleTemplate_.get())) puzzles_.push_back(c);
  for (int i = 0; i < kHintClones; ++i)
    if (eng::GameObject* c = CloneOf(hintTemplate_.get())) hints_.push_back(c);
}

void VYQNodeEffect::ResetEffects() {
  BuildPools();
  HideSpineEffects();
  for (auto& p : puzzles_)
    if (eng::GameObject* go = p.get()) go->SetActive(false);
}

void VYQNodeEffect::HideSpineEffects() {
  for (auto& h : hints_)
    if (eng::GameObject* go = h.get()) go->SetActive(false);
}

void VYQNodeCombo::Awake() {
  if (eng::GameObject* go = Child(gameObject(), "ImageStar")) star_ = go->GetComponent<eng::Image>();
  if (eng::GameObject* go = Child(gameObject(), "Slider")) slider_ = go->GetComponent<eng::Slider>();
  if (eng::GameObject* go = Child(gameObject(), "TextCombo")) combo_ = go->GetComponent<eng::Text>();
}

void VYQNodeLines::Awake() {
  if (gathered_) return;
  gathered_ = true;
  // Depth first, a parent before its children: with A holding A1, followed by B, the order is A,
  // A1, B. This node's own image is not taken.
  std::function<void(eng::Transform*)> walk = [&](eng::Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
      eng::Transform* c = t->GetChild(i);
      if (auto* img = c->gameObject()->GetComponent<eng::Image>()) lines_.push_back(img);
      walk(c);
    }
  };
  walk(transform());
}

void VYQScoreItem::Awake() {
  // A text bound through the reflected field is kept.
  if (!text_) text_ = gameObject()->GetComponent<eng::Text>();
}
