#include "devserver/game_protocol.h"

#include <nlohmann/json.hpp>

#include "framework/resource/resource_files.h"
#include "framework/webrequest/http_worker.h"

namespace dev {

namespace {

constexpr const char* kLibEncoding = "libTarnikZip";
constexpr std::string_view kField = "requestMsg=";
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Reply Refuse(const std::shared_ptr<GameProtocol>& log, ReceivedCommand c, const std::string& why) {
  c.error = why;
  log->Add(std::move(c));
  Reply r;
  r.status = 400;
  r.body = why;
  return r;
}

std::string Quoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::vector<ReceivedCommand> GameProtocol::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

int GameProtocol::Count(const std::string& command) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& c : received_) n += c.command == command && c.error.empty();
  return n;
}

void GameProtocol::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

void GameProtocol::Add(ReceivedCommand c) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(std::move(c));
}

std::string ToBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = unsigned(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= unsigned(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2 && (k == 3 || text[i + 3] == '=')) {
        ++pad;
        v <<= 6;
        continue;
      }
      const int d = value(c);
      if (d < 0 || pad) return std::nullopt;
      v = v << 6 | unsigned(d);
    }
    out += char(v >> 16);
    if (pad < 2) out += char((v >> 8) & 255);
    if (pad < 1) out += char(v & 255);
  }
  return out;
}

std::optional<std::string> DecodeRequestBody(std::string_view formBody, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::string decoded = fw::net::FormDecode(formBody);
  if (decoded.compare(0, kField.size(), kField) != 0) return fail("the body is not requestMsg=...");
  auto gz = FromBase64(std::string_view(decoded).substr(kField.size()));
  if (!gz) return fail("requestMsg is not Base64");
  if (gz->size() < 18 || uint8_t((*gz)[0]) != 0x1f || uint8_t((*gz)[1]) != 0x8b) return fail("requestMsg is not gzip");
  std::string json;
  // A command is a few kilobytes of JSON; a body that inflates far past that is refused.
  if (!fw::res::Gunzip(*gz, json, nullptr, int64_t(4) << 20)) return fail("requestMsg is damaged gzip or too large");
  return json;
}

std::string EncodeReply(std::string_view json) { return ToBase64(fw::res::Gzip(json)); }

std::string ReplyJson(const std::string& command, const std::string& timestamp, const std::string& dataJson) {
  return "{\"responseMsg\":{\"mCommand\":" + Quoted(command) + ",\"mTimestamp\":" + Quoted(timestamp) +
         ",\"mData\":" + dataJson + "}}";
}

std::shared_ptr<GameProtocol> InstallGameProtocol(DevServer& server) {
  auto log = std::make_shared<GameProtocol>();
  // properties: an empty success. Others: their own data back.
  auto handle = [log](bool echo) {
    return [log, echo](const std::string& command, const Request& request) -> Reply {
      ReceivedCommand c;
      c.command = command;
      c.body = request.body;
      c.libEncoding = request.Header("lib-encoding");
      if (request.method != "POST") return Refuse(log, std::move(c), "commands are posted");
      if (c.libEncoding != kLibEncoding) return Refuse(log, std::move(c), "the lib-encoding header is missing or wrong");
      std::string why;
      auto envelope = DecodeRequestBody(request.body, &why);
      if (!envelope) return Refuse(log, std::move(c), why);
      c.envelope = *envelope;
      auto j = nlohmann::ordered_json::parse(*envelope, nullptr, false);
      if (!j.is_object()) return Refuse(log, std::move(c), "the envelope is not a JSON object");
      auto cmd = j.find("mCommand");
      auto stamp = j.find("mTimestamp");
      if (cmd == j.end() || !cmd->is_string() || *cmd != command)
        return Refuse(log, std::move(c), "the envelope's mCommand is not the address's command");
      if (stamp == j.end() || !stamp->is_string()) return Refuse(log, std::move(c), "the envelope has no mTimestamp");
      std::string data = "{\"mError\":0}";
      if (echo) {
        auto d = j.find("mData");
        if (d != j.end() && d->is_object())
          data = d->dump();
        else
          data = "{\"mValue\":" + (d != j.end() ? d->dump() : std::string("null")) + "}";
      }
      log->Add(c);
      Reply r;
      r.body = EncodeReply(ReplyJson(command, stamp->get<std::string>(), data));
      return r;
    };
  };
  server.SetCommandHandler("properties", handle(false));
  server.SetDefaultCommandHandler(handle(true));
  return log;
}

}  // namespace dev
