/*
 * Sends command records and brings the replies back to them on a timer. A record enters through
 * AddExecuteCommand, where CheckCommand files it under its key; a reply text waits in mCommands
 * until ExecuteCommand has GetNetDateFromList find and decode it for the matching record, whose
 * callback then gets the result. Fail is the shared exit for error replies and overdue records.
 * mCommandList holds the pending records in order and mIndex points into it by key, so the two
 * must change together.
 */
#include "startup/net/vyq_command_service.h"

#include <charconv>
#include <climits>
#include <optional>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/data/vyq_dictionary_data.h"
#include "core/data/vyq_group.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "engine/runtime/engine.h"
#include "framework/base/base_component.h"
#include "framework/webrequest/web_request_component.h"
#include "startup/net/vyq_net_service.h"
#include "startup/net/vyq_server_records.h"

namespace {

// A member read "as text": strings as they are, integers in decimal; anything else is empty.
std::string TextOf(const nlohmann::ordered_json& obj, const char* key) {
  // A number with a fraction part also gives an empty text: mTimestamp 7 and "7" both read as "7",
  // while 7.0 counts as no stamp.
  auto it = obj.find(key);
  if (it == obj.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return it->dump();
  return {};
}

// "mError" as a 32-bit integer: a JSON integer in range, or a text of one. Anything else is no
// error number at all.
std::optional<int> ErrorOf(const nlohmann::ordered_json& v) {
  // The unsigned test comes first because the JSON library also reports unsigned numbers as
  // integers. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check
  // below.
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > uint64_t(INT32_MAX)) return std::nullopt;
    return int(n);
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return int(n);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int n = 0;
    // The number must use up the whole text: "-12" gives -12, while "12x", " 12" and "+12" give no
    // number, and neither does a value outside the range of int.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
  }
  return std::nullopt;
}

// Callbacks belong to other subsystems; one that throws must not stop the queue.
template <class F>
void Guarded(const char* what, const std::string& command, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    VYQDebug::Error(std::string("VYQCommandService: ") + what + " of '" + command + "' threw: " + e.what());
  } catch (...) {
    VYQDebug::Error(std::string("VYQCommandService: ") + what + " of '" + command + "' threw");
  }
}

}  // namespace

// ---- the handler base ---------------------------------------------------------------------------

void VYQCommandDelegate::UpdateDataToServer(const NetValue&, bool) {}

// Chooses the type to decode into by the command name; the queue passes the whole mData object as
// text, with mError still in it if the reply had one. Other commands leave the record untouched,
// and a handler that overrides this method must call it to keep these decodings.
void VYQCommandDelegate::ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value) {
  if (!data) return;
  const std::string& c = data->Command;
  if (c == "findCondition")
    data->DeSerialize<VYQArray<VYQCondition>>(value);
  else if (c == "findDictionaryApi")
    data->DeSerialize<VYQArray<VYQDictionary>>(value);
  else if (c == "time")
    data->DeSerialize<VYQStringValue>(value);
  else if (c == "findNotice")
    data->DeSerialize<VYQArray<VYQNoticeData>>(value);
  else if (c == "findMail")
    data->DeSerialize<VYQArray<VYQMail>>(value);
  else if (c == "checkMail")
    data->DeSerialize<VYQIntValue>(value);
}

std::shared_ptr<VYQNetData> VYQCommandDelegate::CreateVYQNetData(const std::string&, const std::string&) {
  return nullptr;
}

void VYQCommandDelegate::AddCommand(const std::shared_ptr<VYQNetData>& data) {
  VYQCommandService::Instance()->AddExecuteCommand(data);
}

void VYQCommandDelegate::ErrorCommand(const std::shared_ptr<VYQNetData>&) {}

// ---- the queue --------------------------------------------------------------------------------------

void VYQCommandService::InitData() {
  VYQInstance::InitData();
  EnsurePump();
}

void VYQCommandService::EnsurePump() {
  // Both AddExecuteCommand forms come through here first, so a pump whose timer has ended is
  // replaced at the next record or reply.
  if (pump_ && !pump_->IsDone()) return;
  // Without a running engine there is nothing to tick it (a decoder used on its own); the next
  // use with an engine starts it.
  if (!eng::Engine::Current()) return;
  // Tied to the framework object, which lives for the game: a new game in the same process (the
  // tests) gets a new pump.
  pump_ = Timer::Register(
      kPumpInterval, [this] { ExecuteCommand(); }, {}, /*isLooped*/ true, /*useRealTime*/ false,
      VYQGameEntryBase::Base());
}

void VYQCommandService::ResetForTests() {
  mCommands.clear();
  mCommandList.clear();
  mIndex.clear();
  mRemoveList.clear();
  Timer::Cancel(pump_);
  // With pump_ cleared, EnsurePump cannot return early because of the old timer.
  pump_ = nullptr;
  EnsurePump();
}

// Must agree with the key GetNetDateFromList builds from a reply: findMail with Index 7 gives
// "findMail_7", which a reply with mCommand "findMail" and mTimestamp 7 matches. Index and Command
// must not change while the record is pending, since removal works out the key again.
std::string VYQCommandService::GetKey(const VYQNetData& data) {
  if (data.Index == 0 || data.Command == "time") return data.Command;
  return data.Command + "_" + std::to_string(data.Index);
}

std::shared_ptr<VYQNetData> VYQCommandService::Pending(const std::string& key) const {
  auto it = mIndex.find(key);
  return it == mIndex.end() ? nullptr : it->second->second;
}

void VYQCommandService::Register(const std::string& key, const std::shared_ptr<VYQNetData>& data) {
  mCommandList.emplace_back(key, data);
  // A list iterator stays valid while other elements come and go, so the index can keep it and a
  // removal needs no search.
  mIndex[key] = std::prev(mCommandList.end());
}

bool VYQCommandService::CheckCommand(const std::shared_ptr<VYQNetData>& data) {
  // Socket records pass without being registered, so the duplicate check and the time-out sweep do
  // not cover them.
  if (data->RequestConnectType == ERequestConnectType::RCT_WSocket) return true;
  const std::string key = GetKey(*data);
  auto it = mIndex.find(key);
  if (it == mIndex.end()) {
    Register(key, data);
    return true;
  }
  const std::shared_ptr<VYQNetData> pending = it->second->second;
  if (VYQNetData::NowMs() - data->Time <= Timeout) {
    // A refused duplicate can still change the pending record: if the new one has Asyn off, it is
    // turned off there too, and never back on here.
    if (!data->Asyn && pending->Asyn) pending->Asyn = false;
    return false;
  }
  // The list element goes first, because the iterator to it is stored in the index entry erased
  // next.
  mCommandList.erase(it->second);
  mIndex.erase(it);
  Register(key, data);
  return true;
}

void VYQCommandService::RemoveCommand(const std::shared_ptr<VYQNetData>& data) {
  if (!data) return;
  auto it = mIndex.find(GetKey(*data));
  if (it == mIndex.end()) return;
  mCommandList.erase(it->second);
  mIndex.erase(it);
}

void VYQCommandService::AddExecuteCommand(const std::shared_ptr<VYQNetData>& data) {
  EnsurePump();
  if (!data || data->Queue) return;
  // Registration comes before sending, so the record can already be found when its reply is
  // handled. The status is looked at afterwards: a record that is not RS_MYDATA stays registered
  // but is not sent from here.
  if (!CheckCommand(data)) return;
  if (data->RequestStatus != ERequestStatus::RS_MYDATA) return;
  switch (data->RequestConnectType) {
    case ERequestConnectType::RCT_WSocket:
      if (VYQSocketInterface::Delegate) VYQSocketInterface::Delegate->SendMsg(data);
      break;
    case ERequestConnectType::RCT_Http:
      VYQNetService::Instance()->HttpUrl(data);
      break;
    default:
      break;
  }
}

void VYQCommandService::AddExecuteCommand(const std::string& reply) {
  EnsurePump();
  if (!reply.empty()) mCommands.push_back(reply);
}

bool VYQCommandService::CheckIsArray(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto it = j.find("responseMsg");
  return it != j.end() && it->is_array();
}

std::vector<std::shared_ptr<VYQNetData>> VYQCommandService::GetNetDateArrayFromList(const std::string&) { return {}; }

std::shared_ptr<VYQNetData> VYQCommandService::GetNetDateFromList(const std::string& text) {
  // Ordered, so the handler gets the server's data members in the server's order.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object()) return nullptr;
  auto msg = j.find("responseMsg");
  if (msg == j.end() || !msg->is_object()) return nullptr;
  const std::string command = TextOf(*msg, "mCommand");
  if (command.empty()) return nullptr;
  const std::string stamp = TextOf(*msg, "mTimestamp");
  const std::string key = stamp.empty() ? command : command + "_" + stamp;
  std::shared_ptr<VYQNetData> data = Pending(key);
  if (!data) return nullptr;

  // Starting from 0 makes a body without mError a success. The early returns below hand back the
  // record with -404, which leads ExecuteCommand to Fail, whereas the null returns above concern
  // no record at all.
  data->ErrorCode = 0;
  auto body = msg->find("mData");
  if (body == msg->end() || !body->is_object()) {
    VYQDebug::LogW0("VYQCommandService: the reply to '{0}' has no data object; the command fails", key);
    data->ErrorCode = -404;
    return data;
  }
  if (auto err = body->find("mError"); err != body->end()) {
    std::optional<int> code = ErrorOf(*err);
    if (!code) {
      VYQDebug::LogW0("VYQCommandService: the reply to '{0}' has an error that is no number; the command fails", key);
      data->ErrorCode = -404;
      return data;
    }
    data->ErrorCode = *code;
  }
  if (data->ErrorCode == 0) {
    if (VYQCommandDelegate* handler = VYQCommandDelegate::Delegate) {
      // The replace mode keeps dump from throwing on invalid UTF-8; this call stands outside
      // Guarded, so an exception would leave the pump.
      const std::string value = body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      Guarded("the handler", key, [&] { handler->ExecuteCommand(data, value); });
    } else {
      VYQDebug::Log("VYQCommandDelegate.Delegate is null");
    }
  }
  return data;
}

// The callback runs once: it is taken off the record first, which also frees whatever it holds
// (a caller that keeps the failed record from inside its callback makes no cycle).
NetCallBack VYQCommandService::TakeCallBack(VYQNetData& data) {
  NetCallBack f = std::move(data.CallBackFc);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  data.CallBackFc = nullptr;
  return f;
}

// Runs the record's callback first, then the handler's ErrorCommand, which is called even if there
// was no callback. Set ErrorCode before calling this, so that both can read the reason. The record
// stays registered; removing it is left to the caller.
void VYQCommandService::Fail(const std::shared_ptr<VYQNetData>& data) {
  if (NetCallBack f = TakeCallBack(*data)) {
    Guarded("the callback", data->Command, [&] { f(CALL_FALIED, NetValue(data)); });
  }
  if (VYQCommandDelegate* handler = VYQCommandDelegate::Delegate)
    Guarded("the error handler", data->Command, [&] { handler->ErrorCommand(data); });
}

void VYQCommandService::ExecuteCommand() {
  // Replies that arrive while this runs (from callbacks) are handled in the same pass.
  for (size_t i = 0; i < mCommands.size(); ++i) {
    // The text is copied because a callback may queue another reply, and the growing vector could
    // then invalidate a reference into it.
    const std::string text = mCommands[i];
    if (text.empty()) continue;
    std::shared_ptr<VYQNetData> data = GetNetDateFromList(text);
    if (data && data->ErrorCode != 0) {
      Fail(data);
      RemoveCommand(data);
      continue;
    }
    if (data && !CheckIsArray(text)) {
      if (NetCallBack f = TakeCallBack(*data)) {
        const bool socket = data->RequestConnectType == ERequestConnectType::RCT_WSocket;
        Guarded("the callback", data->Command, [&] { f(CALL_SUCCESS, socket ? NetValue(data) : data->ResponseData); });
      }
      RemoveCommand(data);
    }
  }
  mCommands.clear();
  CommandCheckAll();
}

void VYQCommandService::CommandCheckAll() {
  mRemoveList.clear();
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  // The web time-out is in seconds and Time is compared in milliseconds: the fallback of 30 s
  // gives 30000, so a record is overdue from 30001 ms on.
  const double limitMs = double(web ? web->timeout() : 30.0f) * 1000.0;
  const int64_t now = VYQNetData::NowMs();
  std::shared_ptr<VYQNetData> overdue;
  for (auto& [key, data] : mCommandList) {
    if (data->RequestStatus == ERequestStatus::RS_NONE) continue;
    if (double(now - data->Time) > limitMs) {
      // The search ends before any callback runs, since Fail may lead to records being added or
      // removed while the loop still holds an iterator. With one record per sweep, 60 overdue ones
      // need 60 pumps, about a second at kPumpInterval.
      overdue = data;
      break;
    }
  }
  if (overdue) {
    overdue->ErrorCode = -404;
    mRemoveList.push_back(overdue);
    Fail(overdue);
  }
  for (auto& d : mRemoveList) RemoveCommand(d);
  mRemoveList.clear();
}
