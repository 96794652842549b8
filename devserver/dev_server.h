// Development server: stands in for the game server and the content server on 127.0.0.1 only.
//
// GET/HEAD of any path serves the file under the root folder (version file, version info, version
// lists, packages, pictures, videos), with byte ranges. POST "{commandBase}{Command}.action" goes
// to the handler registered for that command. Tests start it on a free port and stop it after;
// the `devserver` binary runs it in the foreground.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dev {

struct Request {
  std::string method;
  std::string path;  ///< decoded path, "/..." without the query
  std::string body;  ///< raw body as received (not decoded)
  std::multimap<std::string, std::string> headers;
  std::string Header(const std::string& name) const;  ///< "" when absent (case-insensitive name)
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
};

/// Called on a server thread; must not touch game state. `command` is the "{Command}" part.
using CommandHandler = std::function<Reply(const std::string& command, const Request& request)>;

/// A deliberate misbehaviour for one path, for tests of time-outs and errors.
struct Fault {
  int status = 0;     ///< answer with this status (0: answer normally)
  int delayMs = 0;    ///< wait this long before answering (cut short when the server stops)
  std::string body;   ///< body sent with `status`
  int times = -1;     ///< how many requests it applies to; -1 for all
  int dropAfter = -1; ///< >= 0: declare all of `body`, send this many bytes of it, then close the connection
};

/// Picks a fault per request for paths without a fixed one; false lets the request through.
using FaultPicker = std::function<bool(const std::string& path, Fault& fault)>;

struct RequestRecord {
  std::string method, path, range;
  int status = 0;
  std::multimap<std::string, std::string> headers;
};

class DevServer {
 public:
  struct Options {
    std::string root;  ///< folder served for GET; may be empty (then only commands answer)
    int port = 0;      ///< 0 picks a free port
    std::string commandBase = "/";  ///< path before "{Command}.action", starts and ends with "/"
  };

  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  /// Binds 127.0.0.1 and serves on a background thread. False (with a log line) if binding fails.
  bool Start();
  /// Serves on the calling thread until Stop() is called from another thread or a signal.
  bool Run();
  /// Stops serving and wakes delayed answers; safe to call twice.
  void Stop();
  bool running() const;
  int port() const;
  /// "http://127.0.0.1:<port>/".
  std::string BaseUrl() const;
  const std::string& root() const;

  void SetCommandHandler(const std::string& command, CommandHandler handler);
  /// Handles commands that have no handler of their own (otherwise they get 404).
  void SetDefaultCommandHandler(CommandHandler handler);
  /// Applies to requests whose path equals `path` exactly ("/a/b.gz").
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();
  /// Asked on every request (file or command) that no SetFault() fault applies to.
  void SetFaultPicker(FaultPicker picker);

  /// Requests seen so far (all methods), oldest first.
  std::vector<RequestRecord> Requests() const;
  int RequestCount(const std::string& path) const;
  void ClearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dev
