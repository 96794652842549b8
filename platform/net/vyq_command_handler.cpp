#include "platform/net/vyq_command_handler.h"

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "startup/version/vyq_build_info.h"

VYQCommandHandler* VYQCommandHandler::Instance() {
  static VYQCommandHandler* instance = [] {
    auto* h = new VYQCommandHandler();
    VYQCommandDelegate::Delegate = h;
    return h;
  }();
  return instance;
}

void VYQCommandHandler::ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value) {
  if (!data) return;
  // The error number is the command queue's business: a failed reply is stored like any other.
  if (data->RequestConnectType == ERequestConnectType::RCT_WSocket) return;
  data->ResponseData = value;
  if (data->Command == "hotter") data->DeSerialize<BuildInfo>(value);
}

void VYQCommandHandler::AddCommand(const std::shared_ptr<VYQNetData>& data) {
  VYQCommandService::Instance()->AddCommand(data);
}

void VYQCommandHandler::RequestProperties() {
  auto data = VYQNetData::Create("properties", {}, [](CallBackStatus, const NetValue&) {}, false, true, true);
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
    const std::string* url = config->NetConfigs().Find(config->IsDebugTestUrl ? "CommoTestUrl" : "CommonUrl");
    if (url) data->UrlStr = *url;
  }
  Instance()->AddCommand(data);
}

void VYQCommandHandler::InstallLoadingHook() {
  Instance();
  VYQLoadingLayer::RequestProperties = [] { RequestProperties(); };
}
