/*
 * Hands the singleton services to VYQUIServices, through which the widgets reach them, and hooks
 * the command handler to the loading layer.
 */
#include "home/vyq_ui_service_hooks.h"

#include "home/image/vyq_image_service.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "home/video/vyq_video_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "platform/net/vyq_command_handler.h"
#include "progression/player/vyq_player_service.h"
#include "startup/net/vyq_net_service.h"
#include "ui/widgets/vyq_ui_services.h"

// Each Instance() pointer is passed on as it is, so the widgets and the rest of the game share the
// same service objects and their state.
void VYQInstallUIServices() {
  VYQUIServices::SetImageService(VYQImageService::Instance());
  VYQUIServices::SetVideoService(VYQVideoService::Instance());
  VYQUIServices::SetGallery(VYQSaveToGalleryMgr::Instance());
  VYQUIServices::SetPlayer(VYQPlayerService::Instance());
  VYQUIServices::SetAdService(VYQAdService::Instance());
  VYQUIServices::SetAnalys(VYQAnalysService::Instance());
  VYQUIServices::SetNet(VYQNetService::Instance());
  VYQCommandHandler::InstallLoadingHook();  // "properties" goes out when the loading layer hides
}
