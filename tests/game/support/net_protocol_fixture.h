// Fixture of the server tests: the table fixture's engine and framework with a platform component,
// a fresh command queue whose replies pass a spy on their way to the game's handler, and the
// development server with the game protocol on 127.0.0.1; records sent through it and their
// outcomes recorded.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/dev_server.h"
#include "devserver/game_protocol.h"
#include "platform/net/vyq_command_handler.h"
#include "platform/vyq_slide_component.h"
#include "startup/net/vyq_command_service.h"
#include "startup/net/vyq_net_data.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {

/// The test's own temporary folder (SORVANE_TEST_TMP), else /tmp.
std::string TmpDir();

struct Outcome {
  int calls = 0;
  int status = 0;
  NetValue value;
};

/// A callback that counts its calls and keeps the last status and value.
NetCallBack Recorder(std::shared_ptr<Outcome> o);

// Forwards replies to the game's handler and counts the error hook.
struct SpyHandler : VYQCommandDelegate {
  int errors = 0;
  std::vector<std::string> executed;
  void ExecuteCommand(const std::shared_ptr<VYQNetData>& d, const std::string& v) override {
    executed.push_back(d->Command);
    VYQCommandHandler::Instance()->ExecuteCommand(d, v);
  }
  void ErrorCommand(const std::shared_ptr<VYQNetData>&) override { ++errors; }
};

struct NetProtocol : TablesFixture {
  std::unique_ptr<dev::DevServer> server;
  std::shared_ptr<dev::GameProtocol> protocol;
  SpyHandler spy;
  VYQSlideComponent* platform = nullptr;

  void SetUp() override {
    TablesFixture::SetUp();
    platform = framework->AddComponent<VYQSlideComponent>();
    VYQGameEntryBase::SetPlatform(platform);
    VYQCommandService::Instance()->ResetForTests();
    VYQCommandHandler::Instance();
    VYQCommandDelegate::Delegate = &spy;
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{"", 0, "/"});
    protocol = dev::InstallGameProtocol(*server);
    ASSERT_TRUE(server->Start());
  }
  void TearDown() override {
    VYQCommandDelegate::Delegate = VYQCommandHandler::Instance();
    VYQCommandService::Instance()->ResetForTests();
    VYQGameEntryBase::SetPlatform(nullptr);
    TablesFixture::TearDown();
    server.reset();
  }

  template <class P>
  bool RunUntil(P pred, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::shared_ptr<VYQNetData> Send(const std::string& command, std::shared_ptr<Outcome> o, NetValue data = {}) {
    auto d = VYQNetData::Create(command, std::move(data), Recorder(std::move(o)));
    d->UrlStr = server->BaseUrl();
    VYQCommandService::Instance()->AddCommand(d);
    return d;
  }
  /// A handler for one command that answers a fixed status and body.
  void Answer(const std::string& command, int status, std::string body) {
    server->SetCommandHandler(command, [status, body](const std::string&, const dev::Request&) {
      dev::Reply r;
      r.status = status;
      r.body = body;
      return r;
    });
  }
};

}  // namespace gametest
