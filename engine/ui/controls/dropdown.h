// Dropdown: shows the chosen option (caption text and image) and, when clicked, a list of every
// option built from its template child.
//
// The template is an inactive child holding a Toggle (the item, with optional item text and image
// below it) inside some content rect. Show copies the template as a sibling named "Dropdown List"
// (its own canvas sorted on top, order 30000), fills one item per option, sizes the content to fit,
// flips the list above the control when it would leave the canvas, fades it in, and puts a
// full-canvas "Blocker" just below it: a click anywhere else closes the list. Choosing an item sets
// `value` and closes the list; the copy is destroyed when its fade-out ends (0.15 s by default), so
// the control has one more child while the list is up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng {

class Canvas;

/// One row of a drop-down's list (added to the template's toggle by the drop-down).
class DropdownItem : public UIBehaviour, public IPointerEnterHandler, public ICancelHandler {
  ENG_COMPONENT(DropdownItem)
 public:
  Ref<Text> text;
  Ref<Image> image;
  Ref<RectTransform> rect;
  Ref<Toggle> toggle;

  void OnPointerEnter(PointerEventData& e) override;
  void OnCancel(BaseEventData& e) override;

  template <class B>
  static void Reflect(B& b);
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
  ENG_COMPONENT(Dropdown)
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
    template <class B>
    static void Reflect(B& b) {
      b.Field("text", &OptionData::text);
      b.Field("image", &OptionData::image);
    }
  };
  using DropdownEvent = UIEvent<int>;

  Ref<RectTransform> templateRect;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  Ref<Text> itemText;
  Ref<Image> itemImage;
  std::vector<OptionData> options;
  /// Seconds of the list's fade in and out.
  float alphaFadeSpeed = 0.15f;
  /// Raised with the new index when the value changes.
  DropdownEvent onValueChanged;

  int value() const { return value_; }
  /// Clamped to the options; raises onValueChanged when it changes.
  void set_value(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  /// Writes the current option into the caption.
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& opts);
  void ClearOptions();

  /// Opens the list (ignored when inactive, not interactable or already open).
  void Show();
  /// Closes the list: fades it out and destroys it afterwards.
  void Hide();
  bool IsExpanded() const { return list_.get() != nullptr; }
  /// The open list's root object (null when closed or closing).
  GameObject* listObject() const { return list_.get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

  template <class B>
  static void Reflect(B& b);

 private:
  friend class DropdownItem;
  void Set(int v, bool sendCallback);
  void SetupTemplate(Canvas* rootCanvas);
  void OnSelectItem(Toggle* t);
  void DestroyListNow();
  GameObject* CreateBlocker(Canvas* rootCanvas);
  void CopyRaycasters(GameObject* to, Transform* from);
  void FadeList(float from, float to, float duration);

  int value_ = 0;
  bool validTemplate_ = false;
  Ref<GameObject> list_;
  Ref<GameObject> closing_;  // a list fading out, destroyed at closeAt_
  float closeAt_ = -1;
  Ref<GameObject> blocker_;
  std::vector<Ref<DropdownItem>> items_;
  // Fade of the list's canvas group (unscaled time).
  Ref<GameObject> fading_;
  float fadeFrom_ = 0, fadeTo_ = 0, fadeStart_ = 0, fadeDuration_ = 0;
};

}  // namespace eng

namespace eng {
template <class B>
void DropdownItem::Reflect(B& b) {
  UIBehaviour::Reflect(b);
  b.Field("text", &DropdownItem::text);
  b.Field("image", &DropdownItem::image);
  b.Field("rect", &DropdownItem::rect);
  b.Field("toggle", &DropdownItem::toggle);
}

template <class B>
void Dropdown::Reflect(B& b) {
  Selectable::Reflect(b);
  b.Field("template", &Dropdown::templateRect);
  b.Field("captionText", &Dropdown::captionText);
  b.Field("captionImage", &Dropdown::captionImage);
  b.Field("itemText", &Dropdown::itemText);
  b.Field("itemImage", &Dropdown::itemImage);
  b.Field("options", &Dropdown::options);
  b.Field("alphaFadeSpeed", &Dropdown::alphaFadeSpeed);
  b.Field("value", &Dropdown::value_);
}
}  // namespace eng
