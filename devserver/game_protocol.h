// The game server's side of the command protocol, for the development server.
//
// A command arrives as a form post to "{command base}{Command}.action" with the header
// "lib-encoding: libTarnikZip" and the body "requestMsg=" + Base64(gzip(envelope JSON)),
// percent-encoded. The reply is Base64(gzip(JSON)) of {"responseMsg":{"mCommand":..,
// "mTimestamp":..,"mData":{..}}}. "properties" answers an empty success; any other command gets
// its own "mData" back (an echo). A request that breaks the protocol gets 400 with the reason.
//
// Everything here runs on the server's threads and is independent of the game's own codec, so
// tests can hold one against the other.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/dev_server.h"

namespace dev {

/// One command as the server received it.
struct ReceivedCommand {
  std::string command;      ///< from the address
  std::string body;         ///< the raw form body
  std::string libEncoding;  ///< the "lib-encoding" header ("" when absent)
  std::string envelope;     ///< the decoded envelope ("" when it could not be decoded)
  std::string error;        ///< why it was refused ("" when it was answered)
};

/// What the protocol handlers saw; safe from any thread.
class GameProtocol {
 public:
  std::vector<ReceivedCommand> Received() const;
  int Count(const std::string& command) const;
  void Clear();
  void Add(ReceivedCommand c);

 private:
  mutable std::mutex mutex_;
  std::vector<ReceivedCommand> received_;
};

/// Registers the "properties" handler and the echo as the default command handler.
std::shared_ptr<GameProtocol> InstallGameProtocol(DevServer& server);

/// The envelope JSON of a "requestMsg=" form body; none (with the reason) when it is not one.
std::optional<std::string> DecodeRequestBody(std::string_view formBody, std::string* error = nullptr);
/// Base64(gzip(text)): the reply body.
std::string EncodeReply(std::string_view json);
/// {"responseMsg":{"mCommand":..,"mTimestamp":..,"mData":data}} with `dataJson` inserted as is.
std::string ReplyJson(const std::string& command, const std::string& timestamp, const std::string& dataJson);

/// Standard Base64 with padding (RFC 4648).
std::string ToBase64(std::string_view bytes);
/// Strict decoding; none on any character outside the alphabet or a bad length.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace dev
