/*
 * Fills the engine's type registry with a string key for each UI component class listed here, and
 * adds one data asset type through a separate call. All of it happens in a single pass behind a
 * function-local flag. The pass ends by handing over to the periphery registration, so one call
 * covers both sets of types.
 */
#include "ui/widgets/register_ui_widgets.h"

#include "engine/assets/data_asset.h"
#include "engine/scene/reflect.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_life_time_node.h"
#include "ui/images/vyq_pool_prop_manager.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/images/vyq_video_blur_controller.h"
#include "ui/images/vyq_video_node.h"
#include "ui/lists/vyq_camera_controller.h"
#include "ui/lists/register_ui_periphery.h"
#include "ui/lists/vyq_scroll_list.h"
#include "ui/text/vyq_link_image_text.h"
#include "ui/widgets/vyq_buttons.h"
#include "ui/widgets/vyq_fill_bar.h"
#include "ui/widgets/vyq_fly_coin_node.h"
#include "ui/widgets/vyq_reddot.h"
#include "ui/widgets/vyq_small_effects.h"
#include "ui/widgets/vyq_touch_areas.h"

// Every key is the exact spelling of its template argument. Renaming a class therefore means
// changing both, and prefabs that still carry the old key would no longer match.
void RegisterUIWidgetTypes() {
  static bool done = false;
  if (done) return;
  // Set before the first registration, so a nested call during the pass returns at once. The flag
  // is a plain bool without a lock, so calls belong on one thread.
  done = true;
  auto& r = eng::TypeRegistry::Get();
  // A new component type needs its own line in this list and its header among the includes above.
  r.RegisterComponent<UICell>("UICell");
  r.RegisterComponent<VYQScrollList>("VYQScrollList");
  // pictures, videos and effects
  r.RegisterComponent<VYQImageNode>("VYQImageNode");
  r.RegisterComponent<VYQVideoNode>("VYQVideoNode");
  r.RegisterComponent<VYQVideoBlurController>("VYQVideoBlurController");
  r.RegisterComponent<VYQVideoMaskNode>("VYQVideoMaskNode");
  r.RegisterComponent<VYQVideoBgComponent>("VYQVideoBgComponent");
  r.RegisterComponent<VYQPoolPropManager>("VYQPoolPropManager");
  r.RegisterComponent<VYQScreenShot>("VYQScreenShot");
  r.RegisterComponent<VYQLifeTimeNode>("VYQLifeTimeNode");
  r.RegisterComponent<VYQCameraController>("VYQCameraController");
  r.RegisterComponent<VYQShakeCamera>("VYQShakeCamera");
  // text
  r.RegisterComponent<VYQLinkImageText>("VYQLinkImageText");
  // widgets
  r.RegisterComponent<VYQReddot>("VYQReddot");
  r.RegisterComponent<VYQFillBar>("VYQFillBar");
  r.RegisterComponent<VYQFlyCoinNode>("VYQFlyCoinNode");
  r.RegisterComponent<VYQButtonComponent>("VYQButtonComponent");
  r.RegisterComponent<VYQButtonAd>("VYQButtonAd");
  r.RegisterComponent<VYQButtonAdNormal>("VYQButtonAdNormal");
  r.RegisterComponent<VYQButtonLike>("VYQButtonLike");
  r.RegisterComponent<VYQTouchButton>("VYQTouchButton");
  r.RegisterComponent<VYQFlashEffect>("VYQFlashEffect");
  r.RegisterComponent<VYQCurveAnimation>("VYQCurveAnimation");
  r.RegisterComponent<Flip>("Flip");
  r.RegisterComponent<VYQUIDepth>("VYQUIDepth");
  // This type is a data asset and not a component, so it goes through the free function instead of
  // the registry reference.
  eng::RegisterDataAsset<VYQSimpleTweenAnimation>("VYQSimpleTweenAnimation");
  // touch areas
  r.RegisterComponent<VYQGraphicRect>("VYQGraphicRect");
  r.RegisterComponent<VYQCircleHollowVYQGraphicRect>("VYQCircleHollowVYQGraphicRect");
  r.RegisterComponent<RectHollowVYQGraphicRect>("RectHollowVYQGraphicRect");
  r.RegisterComponent<VYQUIAlphaButton>("VYQUIAlphaButton");
  r.RegisterComponent<VYQUIPolygonButton>("VYQUIPolygonButton");
  r.RegisterComponent<VYQGraphicRaycastGuide>("VYQGraphicRaycastGuide");
  // Sits behind the same flag, so repeated calls to this function do not reach it again.
  RegisterUIPeripheryTypes();
}
