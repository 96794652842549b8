// A horizontal stack of cards with one card on top: the others spread to both sides at growing
// distance, optionally smaller (scale) and fainter (alpha by list neighbourhood). Dragging moves
// through the cards, a tap on a side card brings it up, and with m_AutoChangeTop the top card
// changes by itself every 5 s of real time, walking back and forth; onTopChanged tells the owner.
// The top card can fly to a point (Move) and back (MoveBack).
//
// Cards are copies of `template` made children of the view; removed cards are kept hidden in a
// cache. The automatic change reads card names as 1-based positions: an owner that turns it on
// names its cards with SetCardName; a top card whose name is no number skips the change. Main
// thread.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/rect_transform.h"

class VYQCardView : public eng::Component,
                    public eng::IBeginDragHandler,
                    public eng::IDragHandler,
                    public eng::IEndDragHandler,
                    public eng::IPointerClickHandler {
  ENG_COMPONENT(VYQCardView)
 public:
  struct Card {
    eng::Ref<eng::GameObject> root;
    eng::Ref<eng::GameObject> page;  // companion page, or null
  };
  /// Raised with the top card's object and its index in `cards`.
  using TopChangeEvent = eng::UIEvent<eng::GameObject*, int>;

  /// A card named `name` (from the cache or a new copy of the template), appended to the cards.
  /// The layout is not refreshed.
  eng::GameObject* Spawn(const std::string& name);
  /// Moves the first card of that name to the cache. Only removing the top card refreshes.
  void Remove(const std::string& name);
  /// Destroys every card and page.
  void Clear();
  /// Moves every card into the cache (pages stay).
  void ClearToCache();
  /// Puts the first card of that name on top.
  void BringUp(const std::string& name);
  /// Renames card `index`; null past the end.
  eng::RectTransform* SetCardName(int index, const std::string& name);
  /// The first card of that name, or null.
  eng::GameObject* GetCardByName(const std::string& name) const;
  /// The top card's object, or null.
  eng::GameObject* GetTop() const;
  /// Flies the top card to the world point `offset` at `scale`, hiding the others and the pages.
  void Move(eng::Vector2 offset, float scale, float duration);
  /// Flies the top card back to the world origin at scale 1, then shows everything and lays out.
  void MoveBack(float duration);
  void ResetAutoChangeTime();
  /// Lays the cards out around `current`; `events` raises onTopChanged for the top card.
  void Refresh(bool events = true);

  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;
  void OnPointerClick(eng::PointerEventData& e) override;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("template", &VYQCardView::templateObject);
    b.Field("pageTemplate", &VYQCardView::pageTemplate);
    b.Field("offset", &VYQCardView::offset);
    b.Field("mMoveSpeed", &VYQCardView::mMoveSpeed);
    b.Field("IfLoop", &VYQCardView::IfLoop);
    b.Field("m_IsScale", &VYQCardView::m_IsScale);
    b.Field("m_ReduceScale", &VYQCardView::m_ReduceScale);
    b.Field("m_ChangeAlpha", &VYQCardView::m_ChangeAlpha);
    b.Field("m_ChangeColor", &VYQCardView::m_ChangeColor);
    b.Field("m_AutoChangeTop", &VYQCardView::m_AutoChangeTop);
    b.Field("m_UseCurve", &VYQCardView::m_UseCurve);
    b.Field("ScaleCurve", &VYQCardView::ScaleCurve);
    b.Field("PosCurve", &VYQCardView::PosCurve);
  }

  eng::Ref<eng::GameObject> templateObject;  // "template" in the prefab
  eng::Ref<eng::GameObject> pageTemplate;
  eng::Vector2 offset{100, 0};
  float mMoveSpeed = 0.01f;
  bool IfLoop = false;
  bool m_IsScale = false;
  float m_ReduceScale = 0.2f;
  bool m_ChangeAlpha = true;
  bool m_ChangeColor = true;  // kept for the prefab; nothing depends on it
  bool m_AutoChangeTop = false;
  bool m_UseCurve = false;
  eng::AnimationCurve ScaleCurve;
  eng::AnimationCurve PosCurve;
  bool mDisableDrag = false;
  TopChangeEvent onTopChanged;
  bool draging = false;
  /// Card position at the centre, in cards (fractional while moving).
  float current = 0;
  eng::Ref<eng::RectTransform> top;
  std::vector<Card> cards;
  bool autoChangeDirRight = true;
  /// Real time of the last user action or automatic change.
  float lastAutoChangeTime = 0;
  std::vector<eng::Ref<eng::GameObject>> cache;
  eng::Vector2 mStartVector2;

 private:
  void TweenCurrent(float target, bool eventsEachStep, bool eventsAtEnd);
  eng::Tween mTween;
};
