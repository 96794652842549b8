#include "startup/net/vyq_net_service.h"

#include <nlohmann/json.hpp>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string_codec.h"
#include "framework/webrequest/web_request_component.h"
#include "startup/net/vyq_command_service.h"
#include "startup/net/vyq_net_data.h"

namespace {

std::string Quoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Tag {
  std::string command, timestamp;
  bool thirdParty = false;
};

// The tag handed back with an outcome; a tag that is not ours reads as empty members.
Tag ReadTag(const fw::UserData& ud) {
  Tag t;
  const std::string* text = ud.Get<std::string>();
  if (!text) return t;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return t;
  auto str = [&](const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  t.command = str("mCommand");
  t.timestamp = str("mTimestamp");
  t.thirdParty = str("ThirdPartyUrl") == "True";
  return t;
}

}  // namespace

void VYQCustomWebRequest::Succeed(const WebRequestSuccess& e) {
  auto f = std::move(OnSucceed);
  OnSucceed = nullptr;
  OnFail = nullptr;
  if (f) f(e);
}

void VYQCustomWebRequest::Fail(const WebRequestFailure& e) {
  auto f = std::move(OnFail);
  OnSucceed = nullptr;
  OnFail = nullptr;
  if (f) f(e);
}

void VYQNetService::InitData() {
  VYQInstance::InitData();
  Listen();
}

void VYQNetService::Listen() {
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web || listeningTo_.get() == web) return;
  listeningTo_ = web;
  // Requests of an earlier component can no longer end.
  mVYQCustomWebRequestDict.clear();
  mNetRequestDict.clear();
  web->AddSuccessListener([this](int serial, const std::string& uri, const std::string& bytes, const fw::UserData& ud) {
    OnWebRequestSuccess({serial, uri, bytes, ud});
  });
  web->AddFailureListener([this](int serial, const std::string& uri, const std::string& error, const fw::UserData& ud) {
    OnWebRequestFailure({serial, uri, error, ud});
  });
}

void VYQNetService::SetServerUrl(const std::string& url) {
  mServerUrl = url;
  VYQDebug::Log("=[" + url + "]=");
}

std::string VYQNetService::RequestTag(const VYQNetData& data) {
  return "{\"mCommand\":" + Quoted(data.Command) + ",\"mTimestamp\":\"" + std::to_string(data.Index) +
         "\",\"lib-encoding\":\"" + VYQNetData::kLibEncoding + "\", \"ThirdPartyUrl\":\"" +
         (data.ThirdPartyUrl ? "True" : "False") + "\"}";
}

std::string VYQNetService::FailureReply(const std::string& command, const std::string& timestamp) {
  return "{\"responseMsg\":{\"mCommand\":" + Quoted(command) + ",\"mTimestamp\":" + Quoted(timestamp) +
         ",\"mData\":{\"mError\":-404} } }";
}

std::string VYQNetService::ThirdPartyReply(const std::string& command, const std::string& timestamp) {
  return "{\"responseMsg\":{\"mCommand\":" + Quoted(command) + ",\"mTimestamp\":" + Quoted(timestamp) +
         ",\"mData\":{\"mValue\":\"\"} } }";
}

std::optional<std::string> VYQNetService::ReplyForQueue(const std::string& json) {
  auto j = nlohmann::json::parse(json, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // A reply object alone is wrapped; the wrapper is looked for as a member, not as a word
  // anywhere in the text, so a reply that mentions it in its data is still wrapped.
  const bool wrapped = j.contains("responseMsg");
  const nlohmann::json& reply = wrapped ? j["responseMsg"] : j;
  if (!reply.is_object()) return std::nullopt;
  auto cmd = reply.find("mCommand");
  if (cmd == reply.end() || !(cmd->is_string() || cmd->is_number_integer())) return std::nullopt;
  return wrapped ? json : "{\"responseMsg\":" + json + "}";
}

void VYQNetService::HttpUrl(const std::shared_ptr<VYQNetData>& data) {
  if (!data) return;
  const std::string base = data->UrlStr.empty() ? mServerUrl : data->UrlStr;
  const std::string stamp = std::to_string(data->Index);
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  // Without an address or a web-request module the command cannot leave; it fails like a
  // transport failure instead of going to a host made of its own name.
  if (base.empty() || !web) {
    VYQDebug::LogW0("Request failed: command '{0}' has {1}", data->Command,
                    base.empty() ? "no server address" : "no web-request module");
    VYQCommandService::Instance()->AddExecuteCommand(FailureReply(data->Command, stamp));
    return;
  }
  Listen();

  std::string address = base;
  std::optional<std::string> post;
  if (!data->ThirdPartyUrl) {
    address = base + data->Command + ".action";
    const std::string envelope = data->Serialize();
    std::string body = "requestMsg=" + VYQStringUtils::CompressString(envelope);
    if (VYQConfigComponent::IsShowNetLog()) {
      VYQDebug::Log0("Raw data = " + envelope);
      VYQDebug::Log0(address + "?requestMsg=" + envelope);
      VYQDebug::Log0("data base64 = " + body);
      VYQDebug::Log0("postData=" + body);
    }
    post = std::move(body);
  }
  std::string tag = RequestTag(*data);
  int serial;
  if (post && !post->empty())
    serial = web->AddWebRequest(address, std::move(post), fw::UserData(std::move(tag)), 0);
  else
    serial = web->AddWebRequest(address, std::nullopt, fw::UserData(std::move(tag)), 0);
  if (serial < 0) {
    VYQCommandService::Instance()->AddExecuteCommand(FailureReply(data->Command, stamp));
    return;
  }
  mNetRequestDict.try_emplace(serial, true);
}

void VYQNetService::HttpUrl(const std::string& text) {
  std::string command = text, body;
  const size_t hash = text.find('#');
  if (hash != std::string::npos && text.find('#', hash + 1) == std::string::npos) {
    command = text.substr(0, hash);
    body = text.substr(hash + 1);
  }
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (mServerUrl.empty() || !web) {
    VYQDebug::LogW0("VYQNetService: '{0}' is not sent: no server address or web-request module", command);
    return;
  }
  VYQDebug::Log(">>>>" + body);
  const std::string address = mServerUrl + command + ".action";
  if (!body.empty())
    web->AddWebRequest(address, body, {}, 1);
  else
    web->AddWebRequest(address, std::nullopt, {}, 1);
}

void VYQNetService::OnWebRequestSuccess(const WebRequestSuccess& e) {
  if (auto it = mVYQCustomWebRequestDict.find(e.serialId); it != mVYQCustomWebRequestDict.end()) {
    auto request = it->second;
    mVYQCustomWebRequestDict.erase(it);
    request->Succeed(e);
    return;
  }
  auto it = mNetRequestDict.find(e.serialId);
  if (it == mNetRequestDict.end()) return;  // another user of the web-request module
  mNetRequestDict.erase(it);
  if (e.bytes.empty()) return;  // no reply: the record ends by the time-out sweep

  const Tag tag = ReadTag(e.userData);
  std::string reply;
  if (tag.thirdParty) {
    reply = ThirdPartyReply(tag.command, tag.timestamp);
  } else {
    std::optional<std::string> text = VYQStringUtils::DecompressString(e.bytes);
    if (text && VYQConfigComponent::IsShowNetLog()) VYQDebug::Log0("responseJson\xEF\xBC\x9A" + *text);
    std::optional<std::string> ready = text ? ReplyForQueue(*text) : std::nullopt;
    if (!ready) {
      VYQDebug::LogW0("Request failed: the reply to '{0}' ({1}) is {2}", tag.command, tag.timestamp,
                      text ? "not a reply object" : "not Base64 of gzip");
      reply = FailureReply(tag.command, tag.timestamp);
    } else {
      reply = std::move(*ready);
    }
  }
  if (!reply.empty()) VYQCommandService::Instance()->AddExecuteCommand(reply);
}

void VYQNetService::OnWebRequestFailure(const WebRequestFailure& e) {
  if (auto it = mVYQCustomWebRequestDict.find(e.serialId); it != mVYQCustomWebRequestDict.end()) {
    auto request = it->second;
    mVYQCustomWebRequestDict.erase(it);
    request->Fail(e);
    return;
  }
  auto it = mNetRequestDict.find(e.serialId);
  if (it == mNetRequestDict.end()) return;
  mNetRequestDict.erase(it);
  const Tag tag = ReadTag(e.userData);
  VYQCommandService::Instance()->AddExecuteCommand(FailureReply(tag.command, tag.timestamp));
  VYQDebug::LogWarning0("Request failed: " + e.errorMessage);
}

void VYQNetService::CustomRequest(std::shared_ptr<VYQCustomWebRequest> request) {
  if (!request) return;
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web) {
    VYQDebug::Error("VYQNetService: no web-request component; " + request->URL + " is not fetched");
    static const std::string kError = "no web-request component";
    static const fw::UserData kNone;
    request->Fail({0, request->URL, kError, kNone});
    return;
  }
  Listen();
  const int serial = web->AddWebRequest(request->URL);
  mVYQCustomWebRequestDict[serial] = std::move(request);
}

void VYQNetService::CustomRequest(const std::string& url, std::function<void(const std::string&)> onSucceed,
                                  std::function<void(const std::string&)> onFail) {
  CustomRequest(std::make_shared<VYQCustomWebRequest>(
      url,
      [f = std::move(onSucceed)](const WebRequestSuccess& e) {
        if (f) f(e.bytes);
      },
      [f = std::move(onFail)](const WebRequestFailure& e) {
        if (f) f(e.errorMessage);
      }));
}
