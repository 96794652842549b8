/*
 * Runs the popup list as a small state machine over list_, closeAt_ and fading_. Show prepares the
 * template until it has passed once, clones it, clones one row per option, lays the rows out, then
 * starts the fade and adds the blocker. A chosen row returns through OnSelectItem, which sets the
 * value and calls Hide. Hide normally just starts a fade-out and sets a deadline; Update moves the
 * alpha and calls DestroyListNow when the deadline is reached. Fade and deadline both use unscaled
 * time, so they don't depend on the game's time scale.
 */
#include "engine/ui/controls/dropdown.h"

#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/events/internal/base_raycaster.h"
#include "engine/ui/image.h"

namespace eng {

// ---- DropdownItem ------------------------------------------------------------------------------

void DropdownItem::OnPointerEnter(PointerEventData&) {
  // Selection follows the pointer, except while the event system is already in the middle of
  // changing the selection.
  if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject());
}

void DropdownItem::OnCancel(BaseEventData&) {
  // Finds the control by walking up, which relies on the list being cloned next to the template,
  // below the Dropdown.
  if (Dropdown* d = GetComponentInParent<Dropdown>()) d->Hide();
}

// ---- Dropdown ---------------------------------------------------------------------------------

void Dropdown::Awake() {
  Selectable::Awake();
  if (Image* img = captionImage.get()) img->set_enabled(img->sprite() != nullptr);
  if (RectTransform* t = templateRect.get()) t->gameObject()->SetActive(false);
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  // A disabled control can't rely on Update to finish a fade, so the list and blocker go at once,
  // without the reselection that Hide does.
  DestroyListNow();
  if (GameObject* b = blocker_.get()) Destroy(b);
  blocker_ = nullptr;
  Selectable::OnDisable();
}

void Dropdown::Set(int v, bool sendCallback) {
  // With no options there is no valid index to clamp to, so the call is ignored. Otherwise 9 with
  // three options is stored as 2. The caption is refreshed before listeners run, so they see it up
  // to date.
  if (v == value_ || options.empty()) return;
  value_ = Mathf::Clamp(v, 0, int(options.size()) - 1);
  RefreshShownValue();
  if (sendCallback) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // The clamp affects only what is shown: a value_ of 5 with three options displays the last one
  // and value_ stays 5.
  const OptionData* data = options.empty() ? nullptr : &options[size_t(Mathf::Clamp(value_, 0, int(options.size()) - 1))];
  if (Text* t = captionText.get()) t->set_text(data ? data->text : std::string());
  if (Image* img = captionImage.get()) {
    img->set_sprite(data ? data->image : nullptr);
    img->set_enabled(img->sprite() != nullptr);
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& opts) {
  options.insert(options.end(), opts.begin(), opts.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Written directly rather than through Set, so clearing raises no onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (IsLeft(e)) Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::CopyRaycasters(GameObject* to, Transform* from) {
  // The list and the blocker take the same kinds of raycaster as the canvas the control is on.
  Canvas* parentCanvas = nullptr;
  // Stops at the nearest Canvas at or above the starting transform.
  for (Transform* t = from; t && !parentCanvas; t = t->parent()) parentCanvas = t->GetComponent<Canvas>();
  bool any = false;
  if (parentCanvas) {
    for (Component* c : parentCanvas->gameObject()->components()) {
      auto* r = dynamic_cast<BaseRaycaster*>(c);
      if (!r || c->IsDestroying()) continue;
      const TypeInfo& ti = c->GetTypeInfo();
      bool has = false;
      for (Component* o : to->components())
        if (&o->GetTypeInfo() == &ti) has = true;
      // Makes a fresh component of the same exact type; no settings are copied from the original.
      // A type already present on the target is not added twice but still counts, so the
      // GraphicRaycaster fallback is used only when nothing matched.
      if (!has && ti.createComponent) {
        to->AddComponentInstance(ti.createComponent());
        any = true;
      } else if (has) {
        any = true;
      }
    }
  }
  if (!any) to->GetOrAddComponent<GraphicRaycaster>();
}

void Dropdown::SetupTemplate(Canvas*) {
  validTemplate_ = false;
  RectTransform* tr = templateRect.get();
  if (!tr) {
    Log::Error(
        "The dropdown template is not assigned. The template needs to be assigned and must have a child GameObject "
        "with a Toggle component serving as the item.",
        this);
    return;
  }
  GameObject* t = tr->gameObject();
  // Active only while it is checked and fitted out; both the failure path and the success path
  // switch it off again.
  t->SetActive(true);
  Toggle* itemToggle = t->GetComponentInChildren<Toggle>();
  const char* problem = nullptr;
  if (!itemToggle || itemToggle->transform() == tr)
    problem = "The dropdown template is not valid. The template must have a child GameObject with a Toggle component "
              "serving as the item.";
  else if (!dynamic_cast<RectTransform*>(itemToggle->transform()->parent()))
    problem = "The dropdown template is not valid. The child GameObject with a Toggle component (the item) must have "
              "a RectTransform on its parent.";
  else if (itemText.get() && !itemText->transform()->IsChildOf(itemToggle->transform()))
    problem = "The dropdown template is not valid. The Item Text must be on the item GameObject or children of it.";
  else if (itemImage.get() && !itemImage->transform()->IsChildOf(itemToggle->transform()))
    problem = "The dropdown template is not valid. The Item Image must be on the item GameObject or children of it.";
  if (problem) {
    Log::Error(problem, this);
    t->SetActive(false);
    return;
  }
  DropdownItem* item = itemToggle->gameObject()->GetOrAddComponent<DropdownItem>();
  item->text = itemText.get();
  item->image = itemImage.get();
  item->toggle = itemToggle;
  item->rect = dynamic_cast<RectTransform*>(itemToggle->transform());

  // These components go on the template itself, so each list cloned from it already has its own
  // canvas, raycasters and the CanvasGroup that FadeList writes to.
  Canvas* popup = t->GetOrAddComponent<Canvas>();
  popup->set_overrideSorting(true);
  popup->set_sortingOrder(30000);
  CopyRaycasters(t, tr->parent());
  t->GetOrAddComponent<CanvasGroup>();
  t->SetActive(false);
  validTemplate_ = true;
}

void Dropdown::Show() {
  // list_ stays set until a fade-out has ended, so a call during that time does nothing either.
  if (!IsActive() || !IsInteractable() || list_.get()) return;
  Canvas* rootCanvas = nullptr;
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    Canvas* c = g->GetComponent<Canvas>();
    if (!c || !c->isActiveAndEnabled()) continue;
    rootCanvas = c;
    // Ends at the nearest enabled canvas that is a root or sorts on its own. Plain nested canvases
    // are passed over, though the last enabled one found is kept if the walk runs out of parents.
    if (c->isRootCanvas() || c->overrideSorting()) break;
  }
  if (!rootCanvas) return;
  // A template that passes is not checked again; one that fails is retried, and its error logged
  // again, at the next Show.
  if (!validTemplate_) {
    SetupTemplate(rootCanvas);
    if (!validTemplate_) return;
  }
  GameObject* tmpl = templateRect->gameObject();
  tmpl->SetActive(true);
  // Set before cloning so that the list inherits the control's sorting layer.
  tmpl->GetComponent<Canvas>()->set_sortingLayerID(rootCanvas->sortingLayerID());

  GameObject* list = Instantiate(tmpl, tmpl->transform()->parent(), false);
  if (!list) {
    tmpl->SetActive(false);
    return;
  }
  list->set_name("Dropdown List");
  list->SetActive(true);
  auto* listRect = dynamic_cast<RectTransform*>(list->transform());

  DropdownItem* itemTemplate = list->GetComponentInChildren<DropdownItem>();
  RectTransform* itemRect = itemTemplate ? itemTemplate->rect.get() : nullptr;
  auto* contentRect = itemRect ? dynamic_cast<RectTransform*>(itemRect->parent()) : nullptr;
  if (!listRect || !contentRect) {
    Log::Error("The dropdown list could not be built from its template.", this);
    Destroy(list);
    tmpl->SetActive(false);
    return;
  }
  itemTemplate->gameObject()->SetActive(true);

  Rect contentR = contentRect->rect();
  Rect itemR = itemRect->rect();
  Vector3 itemLocal = itemRect->localPosition();
  // Padding of the template row inside the content, measured before the content is resized. Adding
  // localPosition brings the row's corners into the content's space. Content from -14 to 14 and a
  // centred row from -10 to 10 give offsetMin.y 4 and offsetMax.y -4.
  Vector2 offsetMin = itemR.min() - contentR.min() + Vector2(itemLocal.x, itemLocal.y);
  Vector2 offsetMax = itemR.max() - contentR.max() + Vector2(itemLocal.x, itemLocal.y);
  Vector2 itemSize = itemR.size();

  items_.clear();
  Ref<Dropdown> self(this);
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionData& data = options[i];
    GameObject* go = Instantiate(itemTemplate->gameObject(), contentRect, false);
    DropdownItem* item = go ? go->GetComponent<DropdownItem>() : nullptr;
    if (!item) continue;
    go->SetActive(true);
    go->set_name("Item " + std::to_string(items_.size()) + ": " + data.text);
    if (Toggle* tg = item->toggle.get()) tg->SetIsOnWithoutNotify(false);
    if (Text* tx = item->text.get()) tx->set_text(data.text);
    if (Image* im = item->image.get()) {
      im->set_sprite(data.image);
      im->set_enabled(data.image != nullptr);
    }
    items_.emplace_back(item);
    if (Toggle* tg = item->toggle.get()) {
      // The state is set before the listener is attached, so building the list doesn't run
      // OnSelectItem.
      tg->set_isOn(value_ == int(i));
      Ref<Toggle> tref(tg);
      tg->onValueChanged.AddListener([self, tref](bool) {
        if (self && tref) self->OnSelectItem(tref.get());
      });
      if (tg->isOn()) tg->Select();
    }
  }

  // Size the content to the items, then shrink the list if the content is shorter.
  Vector2 sd = contentRect->sizeDelta();
  // Three rows of 20 with the paddings 4 and -4 give 60 + 4 + 4 = 68. A list 150 tall would then
  // lose the spare 82.
  sd.y = itemSize.y * float(items_.size()) + offsetMin.y - offsetMax.y;
  contentRect->set_sizeDelta(sd);
  float extra = listRect->rect().height - contentRect->rect().height;
  if (extra > 0) listRect->set_sizeDelta({listRect->sizeDelta().x, listRect->sizeDelta().y - extra});

  // A list that would leave the canvas opens the other way (above the control instead of below).
  Vector3 corners[4];
  listRect->GetWorldCorners(corners);
  auto* rootRect = dynamic_cast<RectTransform*>(rootCanvas->transform());
  if (rootRect) {
    Rect rr = rootRect->rect();
    for (int axis = 0; axis < 2; ++axis) {
      bool outside = false;
      for (const Vector3& w : corners) {
        Vector3 c = rootRect->InverseTransformPoint(w);
        float lo = rr.min()[axis], hi = rr.max()[axis];
        // The approximate test keeps a list lying flush with the canvas edge from being flipped by
        // rounding error.
        if ((c[axis] < lo && !Mathf::Approximately(c[axis], lo)) || (c[axis] > hi && !Mathf::Approximately(c[axis], hi))) {
          outside = true;
          break;
        }
      }
      if (!outside) continue;
      Vector2 p = listRect->pivot(), amin = listRect->anchorMin(), amax = listRect->anchorMax(),
              ap = listRect->anchoredPosition();
      // Mirrors the list about its parent on this axis alone: pivot 1 becomes 0, anchors 0 and
      // 0.25 become 0.75 and 1, and the offset changes sign. a0 keeps the old minimum, which is
      // overwritten before the maximum needs it.
      p[axis] = 1 - p[axis];
      float a0 = amin[axis];
      amin[axis] = 1 - amax[axis];
      amax[axis] = 1 - a0;
      ap[axis] = -ap[axis];
      listRect->set_anchorMin(amin);
      listRect->set_anchorMax(amax);
      listRect->set_pivot(p);
      listRect->set_anchoredPosition(ap);
    }
  }

  const float n = float(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    RectTransform* r = items_[i]->rect.get();
    if (!r) continue;
    // Both y anchors go to the bottom edge, so positions count upwards and the first option needs
    // the largest one. With three rows of 20, padding 4 and pivot 0.5, the rows sit at 54, 34 and
    // 14.
    r->set_anchorMin({r->anchorMin().x, 0});
    r->set_anchorMax({r->anchorMax().x, 0});
    r->set_anchoredPosition(
        {r->anchoredPosition().x, offsetMin.y + itemSize.y * (n - 1 - float(i)) + itemSize.y * r->pivot().y});
    r->set_sizeDelta({r->sizeDelta().x, itemSize.y});
  }

  // Must come before FadeList and CreateBlocker, since both read list_: one for the CanvasGroup,
  // the other for the sorting layer and order.
  list_ = list;
  closeAt_ = -1;
  FadeList(0, 1, alphaFadeSpeed);
  tmpl->SetActive(false);
  // Hidden but kept, because OnSelectItem subtracts one for it when it turns a child index into an
  // option index.
  itemTemplate->gameObject()->SetActive(false);
  blocker_ = CreateBlocker(rootCanvas);
}

GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas) {
  GameObject* b = GameObject::Create("Blocker", rootCanvas->transform());
  auto* rt = b->AddComponent<RectTransform>();
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  rt->set_sizeDelta({0, 0});
  Canvas* bc = b->AddComponent<Canvas>();
  bc->set_overrideSorting(true);
  Canvas* lc = list_.get() ? list_->GetComponent<Canvas>() : nullptr;
  bc->set_sortingLayerID(lc ? lc->sortingLayerID() : rootCanvas->sortingLayerID());
  // One below the list, so rows stay above the blocker while it covers the rest of the canvas.
  bc->set_sortingOrder(lc ? lc->sortingOrder() - 1 : 29999);
  CopyRaycasters(b, templateRect.get() ? templateRect->parent() : transform());
  // Fully transparent, there to give the raycasters a graphic to hit.
  b->AddComponent<Image>()->set_color(Color::clear());
  Ref<Dropdown> self(this);
  b->AddComponent<Button>()->onClick.AddListener([self] {
    if (self) self->Hide();
  });
  return b;
}

void Dropdown::OnSelectItem(Toggle* toggle) {
  // Clicking the current option again can switch its toggle off; it is put back on and the list
  // still closes.
  if (!toggle->isOn()) toggle->set_isOn(true);
  Transform* tr = toggle->transform();
  Transform* parent = tr->parent();
  int selected = -1;
  // Child 0 of the content is the (inactive) item template.
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (parent->GetChild(i) == tr) {
      // Child 3 is option 2. The template row would give -1 and is ignored below.
      selected = i - 1;
      break;
    }
  if (selected < 0) return;
  set_value(selected);
  Hide();
}

void Dropdown::Hide() {
  // The closeAt_ test keeps a second Hide from restarting the fade or pushing the deadline back.
  if (list_.get() && closeAt_ < 0) {
    CanvasGroup* g = list_->GetComponent<CanvasGroup>();
    // Starts from the present alpha, so closing halfway through the fade-in doesn't jump to full
    // opacity.
    FadeList(g ? g->alpha() : 1.0f, 0, alphaFadeSpeed);
    if (IsActive()) closeAt_ = Time::unscaledTime() + alphaFadeSpeed;
    else DestroyListNow();
  }
  // Removed at once rather than after the fade, so it no longer covers the canvas while the list
  // fades out.
  if (GameObject* b = blocker_.get()) Destroy(b);
  blocker_ = nullptr;
  Select();
}

void Dropdown::DestroyListNow() {
  for (auto& item : items_)
    if (DropdownItem* i = item.get()) Destroy(i->gameObject());
  items_.clear();
  if (GameObject* l = list_.get()) Destroy(l);
  list_ = nullptr;
  closeAt_ = -1;
  fading_ = nullptr;
}

void Dropdown::FadeList(float from, float to, float duration) {
  fading_ = list_;
  fadeFrom_ = from;
  fadeTo_ = to;
  fadeStart_ = Time::unscaledTime();
  fadeDuration_ = duration;
  // The first alpha is applied immediately, not at the next Update; a duration of zero or less
  // goes straight to the end value.
  if (GameObject* l = list_.get())
    if (CanvasGroup* g = l->GetComponent<CanvasGroup>()) g->set_alpha(duration > 0 ? from : to);
}

void Dropdown::Update() {
  if (GameObject* l = fading_.get()) {
    // At 0.06 s into a 0.15 s fade t is 0.4, so a fade from 0 to 1 stands at alpha 0.4.
    float t = fadeDuration_ > 0 ? (Time::unscaledTime() - fadeStart_) / fadeDuration_ : 1.0f;
    if (CanvasGroup* g = l->GetComponent<CanvasGroup>()) g->set_alpha(Mathf::Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1) fading_ = nullptr;
  }
  // A negative closeAt_ means no close is pending.
  if (closeAt_ >= 0 && Time::unscaledTime() >= closeAt_) DestroyListNow();
}

}  // namespace eng
