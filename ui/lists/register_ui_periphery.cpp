/*
 * Registers a fixed list of UI component types with the engine's type registry, each under a name
 * equal to its class name. A static flag makes repeated calls harmless.
 */
#include "ui/lists/register_ui_periphery.h"

#include "engine/scene/reflect.h"
#include "ui/forms/vyq_dynamic_set_resolution.h"
#include "ui/forms/vyq_ui_orientation.h"
#include "ui/images/vyq_async_image_download.h"
#include "ui/images/vyq_set_flow_tex_material.h"
#include "ui/lists/vyq_card_view.h"
#include "ui/lists/vyq_grid_layout_group_middle.h"
#include "ui/lists/vyq_page_view.h"
#include "ui/lists/vyq_ui_bindings.h"
#include "ui/text/vyq_text_expand.h"
#include "ui/text/vyq_text_warp.h"

void RegisterUIPeripheryTypes() {
  // The flag lasts for the whole run and is set before the first registration, so a second call
  // returns without touching the registry. It is a plain bool with no locking, so calls must not
  // overlap on different threads.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::TypeRegistry::Get();
  // The name is a separate string from the type argument, so renaming a class does not change the
  // name it is registered under.
  r.RegisterComponent<VYQUIOrientation>("VYQUIOrientation");
  r.RegisterComponent<VYQDynamicSetResolution>("VYQDynamicSetResolution");
  r.RegisterComponent<VYQTextExpand>("VYQTextExpand");
  r.RegisterComponent<VYQTextOutline>("VYQTextOutline");
  r.RegisterComponent<VYQStyledWarpText>("VYQStyledWarpText");
  r.RegisterComponent<VYQWarpStyledText>("VYQWarpStyledText");
  r.RegisterComponent<VYQPageView>("VYQPageView");
  r.RegisterComponent<VYQPageView_Ex>("VYQPageView_Ex");
  r.RegisterComponent<VYQCardView>("VYQCardView");
  r.RegisterComponent<VYQGridLayoutGroupMiddle>("VYQGridLayoutGroupMiddle");
  r.RegisterComponent<VYQComponentAutoBindTool>("VYQComponentAutoBindTool");
  r.RegisterComponent<VYQArrayControl>("VYQArrayControl");
  r.RegisterComponent<VYQDictionaryControl>("VYQDictionaryControl");
  r.RegisterComponent<VYQCustomEventHandler>("VYQCustomEventHandler");
  r.RegisterComponent<VYQInputFieldReactive>("VYQInputFieldReactive");
  r.RegisterComponent<VYQSetFlowTexMaterial>("VYQSetFlowTexMaterial");
  // Declared in the same header as VYQSetFlowTexMaterial, so it needs no include of its own.
  r.RegisterComponent<VYQShaderHelper>("VYQShaderHelper");
  r.RegisterComponent<VYQAsyncImageDownload>("VYQAsyncImageDownload");
}
