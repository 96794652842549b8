/*
 * Checks and stores the replies to server commands, and sends the "properties" command.
 * ExecuteCommand passes each reply through ReadReply, which classifies it without throwing, and
 * then decides what becomes the command's ResponseData. Outgoing commands go on to
 * VYQCommandService. InstallLoadingHook has to run before the loading layer hides, or "properties"
 * is not sent from there.
 */
#include "platform/net/vyq_command_handler.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "startup/version/vyq_build_info.h"

VYQCommandHandler* VYQCommandHandler::Instance() {
  // The static's initializer runs once, so the delegate is set once. The object is not deleted,
  // which keeps the Delegate pointer valid up to the end of the process.
  static VYQCommandHandler* instance = [] {
    auto* h = new VYQCommandHandler();
    VYQCommandDelegate::Delegate = h;
    return h;
  }();
  return instance;
}

namespace {
/// The text cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutToBound(const std::string& text, size_t limit) {
  // text[n] is the first byte cut off; while it is a continuation byte (binary 10xxxxxx) the cut
  // moves back. For the bytes 61 C3 A9 and limit 2, text[2] is A9, so n becomes 1; text[1] is C3,
  // a lead byte, and "a" is left.
  size_t n = std::min(text.size(), limit);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::string Head(const std::string& text) { return CutToBound(text, 80); }
}  // namespace

VYQCommandHandler::ReplyCheck VYQCommandHandler::ReadReply(const std::string& command, const std::string& value) {
  ReplyCheck check;
  if (value.empty()) return check;
  // Tested before parsing, so the size of the parsed tree is bounded as well.
  if (value.size() > kMaxReplyBytes) {
    check.problem = ReplyProblem::TooLarge;
    VYQDebug::LogWarning0("VYQCommandHandler: the reply to '" + command + "' is " + std::to_string(value.size()) +
                         " bytes, over the bound of " + std::to_string(kMaxReplyBytes) + "; it is not read");
    return check;
  }
  // With exceptions off, a broken text gives a discarded value, which is no object. A valid array
  // or bare number fails the next test too and is reported as NotJson.
  const auto j = nlohmann::json::parse(value, nullptr, false);
  if (!j.is_object()) {
    const size_t first = value.find_first_not_of(" \t\r\n");
    const bool page = first != std::string::npos && value[first] == '<';
    check.problem = page ? ReplyProblem::Page : ReplyProblem::NotJson;
    VYQDebug::LogWarning0("VYQCommandHandler: the reply to '" + command + "' is " +
                         (page ? "a page, not JSON" : "not a whole JSON object") + ": " + Head(value));
    return check;
  }
  auto err = j.find("mError");
  if (err == j.end()) return check;
  // The range is checked before narrowing to int: 3000000000 is not cut down but leaves error
  // unset, and so ends as ErrorNotNumber.
  if (err->is_number_integer() && err->get<int64_t>() >= INT32_MIN && err->get<int64_t>() <= INT32_MAX) {
    check.error = int(err->get<int64_t>());
  } else if (err->is_string()) {
    const std::string& s = err->get_ref<const std::string&>();
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be the number: "12" gives 12, while "12a" stops at the "a" and "" has no
    // digits, so both leave error unset.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) check.error = n;
  }
  // Tests whether a number was read, not its value; an mError of 0 counts as read.
  if (!check.error) {
    check.problem = ReplyProblem::ErrorNotNumber;
    VYQDebug::LogWarning0("VYQCommandHandler: the reply to '" + command + "' has an \"mError\" that is no number: " +
                         Head(err->dump()));
  }
  return check;
}

void VYQCommandHandler::ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value) {
  if (!data) return;
  // The error number is only read here: failed commands are the command queue's business, and a
  // failed reply is stored like any other.
  const ReplyCheck check = ReadReply(data->Command, value);
  // Set before the early returns, so LastCheck also covers WebSocket and oversized replies.
  mLastCheck = check;
  // A WebSocket reply is checked but not stored; its ResponseData stays untouched.
  if (data->RequestConnectType == ERequestConnectType::RCT_WSocket) return;
  if (check.problem == ReplyProblem::TooLarge) {
    data->ResponseData = CutToBound(value, kMaxReplyBytes);
    return;
  }
  data->ResponseData = value;
  // A reply without "mError" also has no problem and is read as BuildInfo; one with an unreadable
  // "mError" keeps the text stored just above.
  if (data->Command == "hotter" && check.problem == ReplyProblem::None) data->DeSerialize<BuildInfo>(value);
}

void VYQCommandHandler::AddCommand(const std::shared_ptr<VYQNetData>& data) {
  VYQCommandService::Instance()->AddCommand(data);
}

void VYQCommandHandler::RequestProperties() {
  auto data = VYQNetData::Create("properties", {}, [](CallBackStatus, const NetValue&) {}, false, true, true);
  if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) {
    const std::string* url = config->NetConfigs().Find(config->IsDebugTestUrl ? "CommoTestUrl" : "CommonUrl");
    // Without a configuration or a matching entry the address stays as Create left it, and the
    // command is still queued.
    if (url) data->UrlStr = *url;
  }
  Instance()->AddCommand(data);
}

void VYQCommandHandler::InstallLoadingHook() {
  // Makes sure the handler is registered as the delegate before the hook can fire.
  Instance();
  VYQLoadingLayer::RequestProperties = [] { RequestProperties(); };
}
