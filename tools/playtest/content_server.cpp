/*
 * Runs a development server inside the calling process with an asset folder published on it, and
 * finds a port without a listener for runs that do without one. StartContentServer settles the
 * content root, installs the protocol, starts, then publishes. A failed check writes its reason
 * through `why`, which must not be null, and returns null; on success the caller owns the running
 * server.
 */
#include "tools/playtest/content_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "devserver/game_protocol.h"
#include "devserver/package_builder.h"

namespace fs = std::filesystem;

namespace playtest {

int ClosedLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 9;  // the discard port: nothing listens there on a test machine either
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 has the kernel pick a free port, which getsockname then reads back; if either call
  // fails, 9 is returned.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 9;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  // The socket was bound but never listened, and nothing reserves the port once it is closed.
  close(s);
  return port;
}

namespace {

/// The build's "content" folder: the executable sits in <build>/tools.
std::string DefaultContentRoot() {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) return {};
  // /b/tools/playtest gives /b/content: the first parent step drops the executable's name, the
  // second its folder.
  return (exe.parent_path().parent_path() / "content").string();
}

}  // namespace

std::unique_ptr<dev::DevServer> StartContentServer(const std::string& contentRoot, const std::string& assetsDir,
                                                   std::string* why) {
  const std::string root = contentRoot.empty() ? DefaultContentRoot() : contentRoot;
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  if (root.empty() || !fs::is_directory(root, ec)) {
    *why = "no content folder at " + (root.empty() ? std::string("<build>/content") : root) +
           " (build the content_media target or pass --content-root DIR)";
    return nullptr;
  }
  auto server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, "/"});
  dev::InstallGameProtocol(*server);
  if (!server->Start()) {
    *why = "the development server did not start on 127.0.0.1";
    return nullptr;
  }
  // The addresses in the published files carry the port, known only now.
  dev::PublishOptions publish;
  publish.contentDir = assetsDir;
  publish.root = root;
  publish.baseUrl = server->BaseUrl();
  const dev::PublishResult published = dev::PublishVersion(publish);
  if (!published.ok) {
    *why = "cannot publish " + assetsDir + ": " + published.error;
    server->Stop();
    return nullptr;
  }
  std::printf("development server at %s serving %s (resource version %d)\n", server->BaseUrl().c_str(),
              root.c_str(), published.internalResourceVersion);
  std::fflush(stdout);
  return server;
}

}  // namespace playtest
