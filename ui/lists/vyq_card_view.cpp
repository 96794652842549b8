/*
 * Lays cards out around `current`, a fractional index that dragging, tweens and BringUp change and
 * that Refresh turns into position, scale, drawing order and alpha. Refresh also chooses `top`,
 * which taps, the automatic change and Move rely on, so it has to run after cards are spawned.
 * Removed cards wait in `cache`, where Spawn looks before copying the template. Move sets
 * mDisableDrag, which turns dragging and Refresh off until MoveBack finishes or Clear resets it.
 */
#include "ui/lists/vyq_card_view.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/util/vyq_engine_utils.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"

namespace {
eng::RectTransform* RectOf(eng::GameObject* go) { return go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr; }

void ResetPlacement(eng::GameObject* go) {
  eng::Transform* t = go->transform();
  t->set_localPosition(eng::Vector3::zero());
  t->set_localScale(eng::Vector3::one());
  t->set_localRotation(eng::Quaternion::identity());
}

/// A whole number written in the name, or false.
bool ParseInt(const std::string& s, int& out) {
  // The number must fill the whole name: "12" passes, while "12a" and an empty name fail.
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && !s.empty();
}
}  // namespace

void VYQCardView::Awake() {
  if (templateObject) templateObject->SetActive(false);
}

void VYQCardView::Start() {
  ResetAutoChangeTime();
  for (int i = 0; i < 3; ++i) Spawn(VYQString::Format("Test-{0}", i));
}

void VYQCardView::OnEnable() { ResetAutoChangeTime(); }

void VYQCardView::ResetAutoChangeTime() { lastAutoChangeTime = eng::Time::realtimeSinceStartup(); }

eng::GameObject* VYQCardView::Spawn(const std::string& name) {
  eng::GameObject* go = nullptr;
  // Cached objects may have been destroyed in the meantime, so dead entries are dropped until a
  // live one turns up.
  while (!go && !cache.empty()) {
    go = cache.back().get();
    cache.pop_back();
  }
  if (!go) {
    if (!templateObject) {
      VYQDebug::Error("VYQCardView: no card template on " + gameObject()->name());
      return nullptr;
    }
    go = eng::Instantiate(templateObject.get());
  }
  go->set_name(name);
  go->SetParent(gameObject(), false);
  // A card from the cache still carries the position and scale of its last layout.
  ResetPlacement(go);
  go->SetActive(true);
  Card card;
  card.root = eng::Ref<eng::GameObject>(go);
  if (pageTemplate) {
    eng::Transform* pageParent = pageTemplate->transform()->parent();
    eng::GameObject* page = eng::Instantiate(pageTemplate.get(), pageParent);
    ResetPlacement(page);
    page->SetActive(true);
    card.page = eng::Ref<eng::GameObject>(page);
  }
  cards.push_back(card);
  return go;
}

void VYQCardView::Remove(const std::string& name) {
  for (size_t i = 0; i < cards.size(); ++i) {
    eng::GameObject* go = cards[i].root.get();
    if (!go || go->name() != name) continue;
    // The card leaves the view's children, because Refresh and Move work with sibling positions.
    go->SetParent(transform()->parent() ? transform()->parent()->gameObject() : nullptr, false);
    cache.push_back(cards[i].root);
    go->SetActive(false);
    cards.erase(cards.begin() + long(i));
    ResetAutoChangeTime();
    // `current` stays as it is, so when the top card at index 2 goes, the card from index 3 takes
    // its place. If there is none and IfLoop is off, the clamp in Refresh picks the new last card.
    if (top && top->gameObject() == go) {
      top = nullptr;
      Refresh(true);
    }
    return;
  }
}

void VYQCardView::Clear() {
  for (Card& c : cards) {
    if (c.root) eng::Destroy(c.root.get());
    if (c.page) eng::Destroy(c.page.get());
  }
  cards.clear();
  top = nullptr;
  // Resetting both flags keeps the view usable when it is cleared during a Move or a drag.
  mDisableDrag = false;
  draging = false;
}

void VYQCardView::ClearToCache() {
  eng::GameObject* parent = transform()->parent() ? transform()->parent()->gameObject() : nullptr;
  for (Card& c : cards) {
    if (!c.root) continue;
    c.root->SetParent(parent, false);
    c.root->SetActive(false);
    cache.push_back(c.root);
  }
  cards.clear();
  top = nullptr;
}

void VYQCardView::BringUp(const std::string& name) {
  for (size_t i = 0; i < cards.size(); ++i)
    if (cards[i].root && cards[i].root->name() == name) {
      current = float(i);
      Refresh(true);
      return;
    }
}

eng::RectTransform* VYQCardView::SetCardName(int index, const std::string& name) {
  if (index < 0 || index >= int(cards.size()) || !cards[size_t(index)].root) return nullptr;
  cards[size_t(index)].root->set_name(name);
  return RectOf(cards[size_t(index)].root.get());
}

eng::GameObject* VYQCardView::GetCardByName(const std::string& name) const {
  for (const Card& c : cards)
    if (c.root && c.root->name() == name) return c.root.get();
  return nullptr;
}

eng::GameObject* VYQCardView::GetTop() const { return top ? top->gameObject() : nullptr; }

void VYQCardView::Refresh(bool events) {
  if (mDisableDrag) return;
  const int n = int(cards.size());
  // With 5 cards, 5.0 wraps to 0 and -1.2 wraps to 4. Values between -1 and 0 are left alone,
  // since they lie on the way from the first card to the last.
  if (IfLoop) {
    if (current >= float(n)) current = 0;
    else if (current < -1) current = float(n - 1);
  } else {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs bounds in
    // order.
    current = std::clamp(current, 0.0f, float(std::max(0, n - 1)));
  }
  for (int i = 0; i < n; ++i) {
    eng::GameObject* go = cards[size_t(i)].root.get();
    eng::RectTransform* rt = RectOf(go);
    if (!rt) continue;
    float c = float(i) - current;
    if (IfLoop) {
      // Cards far from the centre are moved to the other side. With 6 cards h is 2: at current 0,
      // card 4 has c = 4 and becomes -2; at current 5, card 0 has c = -5 and becomes 1.
      const float h = float(n / 2 - 1);
      if (c < 0 && std::fabs(c) > h) c = float(n) - std::fabs(c);
      else if (c >= 0 && c > h) c = c - float(n);
    }
    const float t = std::fabs(c);
    float s = 1;
    if (m_IsScale) {
      // With the default m_ReduceScale of 0.2, a direct neighbour is drawn at 0.8 and a card five
      // or more places away shrinks to 0.
      s = m_UseCurve ? ScaleCurve.Evaluate(t) : std::clamp(1 - t * m_ReduceScale, 0.0f, 1.0f);
      rt->set_localScale({s, s, s});
    }
    eng::Vector2 pos;
    // The curve is read by distance alone, so the side comes from the sign of c.
    if (!m_UseCurve) pos = offset * c;
    else if (c > 0) pos = offset * PosCurve.Evaluate(t);
    else if (c < 0) pos = -offset * PosCurve.Evaluate(t);
    rt->set_anchoredPosition(pos);
    // Exactly halfway between two cards neither is below 0.5, and `top` keeps its former value.
    if (t < 0.5f) {
      rt->SetAsLastSibling();
      top = eng::Ref<eng::RectTransform>(rt);
      // Raised on every Refresh with events on, not just when the top card changes, so listeners
      // must cope with repeats.
      if (events) onTopChanged.Invoke(go, i);
    } else {
      // Nearer cards get higher sibling indices and draw over farther ones: with 5 cards, distance
      // 1 gives index 3 and distance 2 gives index 2.
      rt->SetSiblingIndex(n - 1 - int(std::ceil(t)));
    }
    // Only the top card's buttons respond.
    for (eng::Button* b : go->GetComponentsInChildren<eng::Button>(true))
      if (b->interactable()) b->set_enabled(t < 0.5f);
  }
  if (m_ChangeAlpha) {
    // Without a top card, index 0 counts as the centre for the alpha steps.
    int a = 0;
    for (int i = 0; i < n; ++i)
      if (top && cards[size_t(i)].root.get() == top->gameObject()) a = i;
    for (int i = 0; i < n; ++i) {
      eng::GameObject* go = cards[size_t(i)].root.get();
      if (!go) continue;
      auto* group = go->GetOrAddComponent<eng::CanvasGroup>();
      group->set_alpha(i == a ? 1.0f : (i == a - 1 || i == a + 1) ? 0.7f : 0.5f);
    }
  }
}

void VYQCardView::TweenCurrent(float target, bool eventsEachStep, bool eventsAtEnd) {
  // Two running tweens would both write `current`, so the earlier one ends first.
  mTween.Kill();
  mTween = eng::DoValue([this] { return current; }, [this](float v) { current = v; }, target, 0.2f)
               .SetLink(gameObject())
               .OnUpdate([this, eventsEachStep] { Refresh(eventsEachStep); });
  if (eventsAtEnd) mTween.OnComplete([this] { Refresh(true); });
}

void VYQCardView::OnBeginDrag(eng::PointerEventData& e) {
  mStartVector2 = e.position;
  char pos[64];
  std::snprintf(pos, sizeof pos, "(%.2f, %.2f)", e.position.x, e.position.y);
  VYQDebug::Log(std::string("mStartVector2") + pos, VYQDebug::kLogColor, {});
}

void VYQCardView::OnDrag(eng::PointerEventData& e) {
  if (mDisableDrag) return;
  draging = true;
  ResetAutoChangeTime();
  // At the default speed of 0.01, dragging 100 units to the right goes back by one card.
  current -= mMoveSpeed * e.delta.x;
  Refresh(true);
}

void VYQCardView::OnEndDrag(eng::PointerEventData&) {
  if (mDisableDrag) return;
  const float target = std::nearbyint(current);  // halves go to the even number
  if (target != current) TweenCurrent(target, true, false);
  draging = false;
  ResetAutoChangeTime();
}

void VYQCardView::OnPointerClick(eng::PointerEventData& e) {
  // A click that arrives before OnEndDrag belongs to the drag and is not a tap.
  if (draging) return;
  eng::GameObject* pressed = e.rawPointerPress.get();
  if (!pressed) pressed = e.pointerPress.get();
  if (!pressed || (top && pressed == top->gameObject())) return;
  for (size_t i = 0; i < cards.size(); ++i) {
    eng::GameObject* root = cards[i].root.get();
    if (!root) continue;
    // The press usually lands on something inside a card, so its ancestors are checked as well.
    if (root == pressed || pressed->transform()->IsChildOf(root->transform())) {
      TweenCurrent(float(i), false, true);
      ResetAutoChangeTime();
      return;
    }
  }
}

void VYQCardView::Update() {
  if (draging || !m_AutoChangeTop || !top) return;
  if (eng::Time::realtimeSinceStartup() - lastAutoChangeTime <= 5) return;
  int a = 0;
  if (!ParseInt(top->gameObject()->name(), a)) {
    // Cards are named by position for this feature; another name skips the change.
    VYQDebug::LogW("VYQCardView: the top card '{0}' is not named by its position; no automatic change",
                   top->gameObject()->name());
    // Restarting the clock limits the warning to one per waiting period instead of one per frame.
    ResetAutoChangeTime();
    return;
  }
  const int n = int(cards.size());
  int aim;
  // With 3 cards the top goes 1, 2, 3, 2, 1, 2: at 3 the test 4 >= 4 turns the walk left, and at 1
  // it turns right again.
  if (!autoChangeDirRight) {
    if (a <= 1) {
      autoChangeDirRight = true;
      aim = a + 1;
    } else {
      aim = a - 1;
    }
  } else if (a + 1 >= n + 1) {
    autoChangeDirRight = false;
    aim = a - 1;
  } else {
    aim = a + 1;
  }
  // Names count from 1 and `current` from 0, hence the minus one.
  TweenCurrent(float(aim - 1), true, false);
  ResetAutoChangeTime();
}

void VYQCardView::Move(eng::Vector2 to, float scale, float duration) {
  if (!top) return;
  eng::Transform* self = transform();
  // The last child is skipped because Refresh made the top card the last sibling.
  for (int i = 0; i < self->childCount() - 1; ++i) self->GetChild(i)->gameObject()->SetActive(false);
  if (pageTemplate && pageTemplate->transform()->parent()) pageTemplate->transform()->parent()->gameObject()->SetActive(false);
  mDisableDrag = true;
  eng::DoMove(top.get(), {to.x, to.y, 0}, duration).SetEase(eng::Ease::Linear);
  eng::DoScale(top.get(), scale, duration).SetEase(eng::Ease::Linear);
}

void VYQCardView::MoveBack(float duration) {
  if (!top) return;
  eng::DoMove(top.get(), eng::Vector3::zero(), duration).SetEase(eng::Ease::Linear);
  eng::DoScale(top.get(), 1.0f, duration).SetEase(eng::Ease::Linear).OnComplete([this] {
    eng::Transform* self = transform();
    for (int i = 0; i < self->childCount() - 1; ++i) self->GetChild(i)->gameObject()->SetActive(true);
    if (pageTemplate && pageTemplate->transform()->parent()) pageTemplate->transform()->parent()->gameObject()->SetActive(true);
    // The flag has to be cleared first, or Refresh would return without laying anything out.
    mDisableDrag = false;
    Refresh(true);
  });
}
