#include "ui/widgets/register_ui_widgets.h"

#include "engine/scene/reflect.h"
#include "ui/lists/vyq_scroll_list.h"

void RegisterUIWidgetTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::TypeRegistry::Get();
  r.RegisterComponent<UICell>("UICell");
  r.RegisterComponent<VYQScrollList>("VYQScrollList");
}
