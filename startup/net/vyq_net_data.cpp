#include "startup/net/vyq_net_data.h"

#include <chrono>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "platform/vyq_slide_component.h"
#include "platform/vyq_platform_interface.h"

namespace {

VYQPlatformInterface* PlatformInterface() {
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  return component ? component->Platform() : nullptr;
}

std::string Quoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string NetValue::Write(const std::string& s, bool json) { return json ? Quoted(s) : s; }

int64_t VYQNetData::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

VYQNetData::VYQNetData(std::string command, NetValue data, NetCallBack callBackFc, bool queue, bool asyn,
                       bool isToJson)
    : Command(std::move(command)),
      RequestData(std::move(data)),
      CallBackFc(std::move(callBackFc)),
      Queue(queue),
      Asyn(asyn),
      IsToJson(isToJson) {
  Time = NowMs();
  Index = _currentIndex++;
  if (VYQPlatformInterface* p = PlatformInterface()) ChannelId = p->GetChannel();
}

std::string VYQNetData::PayloadJson() const {
  if (IsToJson) {
    if (!RequestData.HasValue()) return "{}";
    std::string json = RequestData.ToJson();
    return json.empty() ? "{}" : json;
  }
  if (!RequestData.HasValue()) {
    VYQDebug::LogW0("VYQNetData: command '{0}' has no payload to send as text; an empty object is sent", Command);
    return "{}";
  }
  // A text payload that is not one JSON value goes as a JSON string, so it can never break the
  // envelope or add members to it.
  std::string text = RequestData.ToText();
  if (nlohmann::json::accept(text)) return text;
  return Quoted(text);
}

std::string VYQNetData::Serialize() {
  if (!SerializedStr.empty()) return SerializedStr;
  Time = NowMs();
  if (Queue) return std::string();
  std::string payload = PayloadJson();
  if (ThirdPartyUrl) return payload;

  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  std::string deviceId = config ? config->DeviceUniqueIdentifier() : std::string();
  std::string version;
  if (VYQPlatformInterface* p = PlatformInterface())
    version = p->GetVersionName();
  else if (config)
    version = config->VersionName;
  const int gameId = GameId != 0 ? GameId : (config ? config->GameId : 0);

  std::string out;
  out.reserve(payload.size() + 256);
  out += "{\"mCommand\":" + Quoted(Command);
  out += ",\"mTimestamp\":\"" + std::to_string(Index) + "\"";
  out += ",\"mChannelId\":" + Quoted(ChannelId);
  out += ",\"mData\":" + payload;
  out += ",\"mDeviceId\":" + Quoted(deviceId);
  out += ",\"mPlayerId\":" + Quoted(PlayerId);
  out += ",\"mAreaId\":\"" + std::to_string(AreaId) + "\"";
  out += ",\"mVersion\":" + Quoted(version);
  out += ",\"mGameId\":" + std::to_string(gameId) + "}";
  return out;
}
