/*
 * Hands the UI control component types to the single registry returned by TypeRegistry::Get(),
 * each under a string that matches its class name. Nothing here registers itself during static
 * initialisation: the registrations happen when RegisterUiControlTypes() is called, and a further
 * control needs its own line in that function.
 */
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/scrollbar.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/controls/toggle_group.h"

namespace eng {

void RegisterUiControlTypes() {
  auto& r = TypeRegistry::Get();
  r.RegisterComponent<Selectable>("Selectable");
  r.RegisterComponent<Button>("Button");
  r.RegisterComponent<Toggle>("Toggle");
  r.RegisterComponent<ToggleGroup>("ToggleGroup");
  r.RegisterComponent<Slider>("Slider");
  r.RegisterComponent<Scrollbar>("Scrollbar");
  r.RegisterComponent<ScrollRect>("ScrollRect");
  r.RegisterComponent<Dropdown>("Dropdown");
  r.RegisterComponent<DropdownItem>("DropdownItem");
  r.RegisterComponent<InputField>("InputField");
  r.RegisterComponent<InputFieldCaret>("InputFieldCaret");
}

}  // namespace eng
