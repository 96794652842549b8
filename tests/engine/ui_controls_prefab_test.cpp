// Controls and event components read from prefab JSON and cloned: fields by name, references inside
// the tree remapped to each clone, clones that work when pressed.
#include <gtest/gtest.h>

#include "engine/prefab/prefab.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/controls/toggle_group.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/image.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// References are paths that start below the root, so "Scroll/Content" omits "Form", and each also
// names the component wanted on the target. Several point to children that come later in the text
// than the component using them, so they can only be resolved once the target exists. The controls
// are spaced down the screen without overlapping, which lets the taps at the end of the test pick
// one by position.
const char* kForm = R"({
  "name": "Form",
  "transform": {"type": "RectTransform"},
  "components": [{"type": "Canvas", "sortingOrder": 3}, {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "Scroll", "transform": {"type": "RectTransform", "anchoredPosition": [0, 500], "sizeDelta": [600, 400]},
     "components": [
       {"type": "Image"},
       {"type": "ScrollRect", "content": {"ref": "Scroll/Content", "component": "RectTransform"}, "horizontal": false,
        "movementType": "Clamped", "decelerationRate": 0.2, "elasticity": 0.3}
     ],
     "children": [
       {"name": "Content", "transform": {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                         "pivot": [0.5, 1], "sizeDelta": [600, 1200]}}
     ]},
    {"name": "Ok", "transform": {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [300, 100]},
     "components": [{"type": "Image"}, {"type": "Button", "transition": "None", "interactable": true},
                    {"type": "EventTrigger"}]},
    {"name": "Tabs", "transform": {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [600, 100]},
     "components": [{"type": "ToggleGroup", "allowSwitchOff": false}],
     "children": [
       {"name": "A", "transform": {"type": "RectTransform", "anchoredPosition": [-150, 0], "sizeDelta": [200, 100]},
        "components": [{"type": "Image"}, {"type": "Toggle", "isOn": true, "group": {"ref": "Tabs", "component": "ToggleGroup"}}]},
       {"name": "B", "transform": {"type": "RectTransform", "anchoredPosition": [150, 0], "sizeDelta": [200, 100]},
        "components": [{"type": "Image"}, {"type": "Toggle", "isOn": false, "group": {"ref": "Tabs", "component": "ToggleGroup"}}]}
     ]},
    {"name": "Volume", "transform": {"type": "RectTransform", "anchoredPosition": [0, -500], "sizeDelta": [400, 40]},
     "components": [
       {"type": "Image"},
       {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 4,
        "direction": "LeftToRight", "fillRect": {"ref": "Volume/Fill", "component": "RectTransform"}}
     ],
     "children": [{"name": "Fill", "transform": {"type": "RectTransform"}}]},
    {"name": "Language", "transform": {"type": "RectTransform", "anchoredPosition": [0, -700], "sizeDelta": [400, 60]},
     "components": [
       {"type": "Image"},
       {"type": "Dropdown", "template": {"ref": "Language/Template", "component": "RectTransform"},
        "captionText": {"ref": "Language/Label", "component": "Text"},
        "options": [{"text": "English"}, {"text": "한국어"}], "value": 1}
     ],
     "children": [
       {"name": "Label", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
       {"name": "Template", "active": false, "transform": {"type": "RectTransform"}}
     ]},
    {"name": "Name", "transform": {"type": "RectTransform", "anchoredPosition": [0, -850], "sizeDelta": [400, 60]},
     "components": [
       {"type": "Image"},
       {"type": "InputField", "textComponent": {"ref": "Name/Text", "component": "Text"}, "characterLimit": 8,
        "contentType": "Alphanumeric", "text": "abc"}
     ],
     "children": [{"name": "Text", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]}
  ]
})";
}  // namespace

// The same form is checked twice, as built from the JSON and as a copy of that live object, before
// one of the two is pressed. Loading and cloning have to give the same field values, while
// references have to differ, each staying within its own tree.
TEST_F(UiFixture, ControlsLoadFromPrefabsAndCloneWithTheirReferences) {
  auto prefab = Prefab::Parse(kForm, "form.prefab");
  // The null checks use ASSERT because everything after them dereferences these pointers.
  ASSERT_NE(prefab, nullptr);
  GameObject* a = Instantiate(prefab);
  ASSERT_NE(a, nullptr);
  // Cloned from the live form a, not from the prefab, so this covers copying components whose
  // references are already resolved.
  GameObject* b = Instantiate(a);
  ASSERT_NE(b, nullptr);
  Frames();
  for (GameObject* form : {a, b}) {
    SCOPED_TRACE(form == a ? "from the prefab" : "cloned");
    auto* scroll = form->Find("Scroll")->GetComponent<ScrollRect>();
    // The expected object is looked up from the form under test. A clone whose content still
    // pointed into the first form would therefore fail, even though names and values are
    // identical. The group, fill and template checks below work the same way.
    EXPECT_EQ(scroll->content.get(), form->Find("Scroll/Content")->GetComponent<RectTransform>());
    EXPECT_FALSE(scroll->horizontal);
    // Enum fields are written by name in the JSON, here "Clamped".
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(scroll->decelerationRate, 0.2f);

    auto* ok = form->Find("Ok")->GetComponent<Button>();
    EXPECT_EQ(ok->transition(), Selectable::Transition::None);
    // The JSON gives the button no target graphic, so it has to end up with the Image on its own
    // object.
    EXPECT_EQ(ok->targetGraphic(), form->Find("Ok")->GetComponent<Image>());

    auto* tabA = form->Find("Tabs/A")->GetComponent<Toggle>();
    auto* tabB = form->Find("Tabs/B")->GetComponent<Toggle>();
    EXPECT_EQ(tabA->group(), form->Find("Tabs")->GetComponent<ToggleGroup>());
    // Both toggles name the same group, and exactly the one marked isOn in the JSON may be on
    // after loading.
    EXPECT_TRUE(tabA->isOn());
    EXPECT_FALSE(tabB->isOn());

    auto* slider = form->Find("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(slider->fillRect(), form->Find("Volume/Fill")->GetComponent<RectTransform>());
    // A value of 4 in the range 0..10 is the fraction 0.4, and the slider places the right anchor
    // of its fill there. This shows that the loaded value reached the referenced rect as well as
    // the slider's own field.
    EXPECT_NEAR(slider->fillRect()->anchorMax().x, 0.4f, 1e-4f);

    auto* dd = form->Find("Language")->GetComponent<Dropdown>();
    ASSERT_EQ(dd->options.size(), 2u);
    // The value is a zero-based index, so 1 selects the second option. The caption object has no
    // text in the JSON, so the string found there was written by the dropdown.
    EXPECT_EQ(dd->value(), 1);
    EXPECT_EQ(dd->captionText->text(), "한국어");
    // The template is inactive in the JSON, so both the reference and Find have to reach objects
    // that are switched off.
    EXPECT_EQ(dd->templateRect.get(), form->Find("Language/Template")->GetComponent<RectTransform>());

    auto* name = form->Find("Name")->GetComponent<InputField>();
    EXPECT_EQ(name->text(), "abc");
    // Only contentType appears in the JSON; the validation rule has to follow from it.
    EXPECT_EQ(name->characterValidation(), InputField::CharacterValidation::Alphanumeric);
    // The Text child is declared without a string, so "abc" must have been passed on by the field,
    // with no focus or typing involved.
    EXPECT_EQ(name->textComponent->text(), "abc");
  }

  // Clones work on their own: a listener added to one button hears only its own clicks, and the
  // tabs of one form do not switch the other's.
  Destroy(b);
  // Both forms have the same layout and so cover the same screen positions. The frame lets the
  // destruction of b take effect first, so that the taps below can only reach a.
  Frames();
  int clicks = 0;
  a->Find("Ok")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  std::string downs;
  // Button and EventTrigger sit on the same object, and neither may swallow the event from the
  // other: one tap has to give one click and one pointer-down.
  a->Find("Ok")->GetComponent<EventTrigger>()->AddListener(EventTriggerType::PointerDown,
                                                          [&](BaseEventData&) { downs += "d"; });
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, "d");
  // Tabs is at y -300 and B is 150 to the right within it, hence this point. Turning B on has to
  // turn A off through the group, which only works if the references of both toggles lead to the
  // same group in this form.
  Tap(At(150, -300));
  EXPECT_TRUE(a->Find("Tabs/B")->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(a->Find("Tabs/A")->GetComponent<Toggle>()->isOn());
}
