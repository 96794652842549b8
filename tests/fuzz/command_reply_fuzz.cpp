// Server replies through the command queue's lookup. The first byte picks the form: even, the
// input is a reply text as the net service hands it over (JSON); odd, it is the wire form
// (Base64 of gzip) that the service decodes first. Any text is safe: it answers no record, or
// the record it answers gets an error code (0, the server's, or -404). And a reply the
// development server encodes for a pending command, with any JSON object as its data, decodes
// to that command with the data's outcome: decode(encode(x)).
#include <nlohmann/json.hpp>

#include "core/text/vyq_string_codec.h"
#include "devserver/game_protocol.h"
#include "game_world.h"
#include "platform/net/vyq_command_handler.h"
#include "startup/net/vyq_command_service.h"

namespace {
// Pending records with fixed stamps, so that inputs can name them.
const char* kCommands[] = {"properties", "findNotice", "hotter", "time"};

void RegisterPending() {
  auto* queue = VYQCommandService::Instance();
  queue->ResetForTests();
  int index = 1;
  for (const char* c : kCommands) {
    auto d = VYQNetData::Create(c);
    d->Index = std::string(c) == "time" ? 0 : index++;
    queue->CheckCommand(d);
  }
}
}  // namespace

void FuzzInit() {
  fuzz::StartGameWorld();
  VYQCommandHandler::Instance();
}

fuzz::Seeds FuzzSeeds() {
  const std::string props = dev::ReplyJson("properties", "1", R"({"mValue":{"a":"1"}})");
  const std::string notice = dev::ReplyJson("findNotice", "2", R"({"mValue":[{"mKey":"k","mValue":"v"}]})");
  const std::string error = dev::ReplyJson("hotter", "3", R"({"mError":"7"})");
  const std::string time = R"({"responseMsg":{"mCommand":"time","mData":{"mValue":1767139200000}}})";
  return {{"properties.json", std::string(1, '\0') + props},       {"notice.json", std::string(1, '\0') + notice},
          {"error.json", std::string(1, '\0') + error}, {"time.json", std::string(1, '\0') + time},
          {"array.json", std::string(1, '\0') + R"({"responseMsg":[]})"},
          {"properties.wire", "\x01" + dev::EncodeReply(props)}, {"error.wire", "\x01" + dev::EncodeReply(error)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(fuzz::Text(data + 1, size - 1));
  RegisterPending();
  auto* queue = VYQCommandService::Instance();
  std::string text = rest;
  if (data[0] & 1) {
    auto decoded = VYQStringUtils::DecompressString(rest);
    if (!decoded) return 0;
    text = *decoded;
  }
  if (auto record = queue->GetNetDateFromList(text))
    fuzz::Check(queue->Pending(VYQCommandService::GetKey(*record)) == record, "a reply answers a pending record");
  (void)VYQCommandService::CheckIsArray(text);
  (void)queue->GetNetDateArrayFromList(text);
  (void)dev::DecodeRequestBody(rest);

  // The input as the data of a reply the development server sends.
  auto value = nlohmann::json::parse(rest, nullptr, false);
  if (!value.is_discarded() && value.is_object()) {
    RegisterPending();
    const std::string wire = dev::EncodeReply(dev::ReplyJson("findNotice", "2", value.dump()));
    auto decoded = VYQStringUtils::DecompressString(wire);
    fuzz::Check(decoded.has_value(), "the client decodes what the server encodes");
    auto record = queue->GetNetDateFromList(*decoded);
    fuzz::Check(record && record->Command == "findNotice", "an encoded reply answers its own command");
    auto err = value.find("mError");
    if (err == value.end()) fuzz::Check(record->ErrorCode == 0, "a reply without an error succeeds");
    else if (err->is_number_integer() && err->get<int64_t>() == 7) fuzz::Check(record->ErrorCode == 7, "the server's error code is kept");
  }
  VYQCommandService::Instance()->ResetForTests();
  return 0;
}
