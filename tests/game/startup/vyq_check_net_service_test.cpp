// The connectivity probe: each address is tried three times before the next, a stopped probe never
// calls back, and a new one starts at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devserver/dev_server.h"
#include "startup/net/vyq_check_net_service.h"
#include "tests/game/support/net_protocol_fixture.h"

namespace gametest {
namespace {

struct Probe : NetProtocol {
  VYQCheckVYQNetService* probe = nullptr;
  std::vector<bool> results;
  void SetUp() override {
    NetProtocol::SetUp();
    probe = VYQCheckVYQNetService::Instance();
    std::filesystem::path root = TmpDir() + "/probe-root";
    std::filesystem::create_directories(root);
    std::ofstream(root / "home.html") << "<html>home</html>";
    server.reset();
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root.string(), 0, "/"});
    ASSERT_TRUE(server->Start());
    probe->StopCheckNet();
    probe->CheckUrls = {server->BaseUrl() + "home.html?a", server->BaseUrl() + "home.html?b"};
  }
  void Start() {
    probe->StartDoCheckNet([this](bool ok) { results.push_back(ok); });
  }
  bool Idle() { return !probe->checking(); }
};

TEST_F(Probe, AddressesAreTriedThreeTimesEach) {
  LogCapture log;
  struct Case {
    const char* what;
    int failFirst;   // failing answers on the way, in order over both addresses
    bool result;
    int attempts;
    int switches;
  };
  for (const Case& c : {Case{"first try", 0, true, 1, 0}, Case{"second address", 3, true, 4, 1},
                        Case{"all fail", 6, false, 6, 2}}) {
    results.clear();
    log.lines.clear();
    server->ClearRequests();
    server->ClearFaults();
    // The query is not part of the path: both addresses share one fault of `failFirst` answers.
    if (c.failFirst) server->SetFault("/home.html", {500, 0, "", c.failFirst});
    Start();
    ASSERT_TRUE(RunUntil([&] { return !results.empty() && Idle(); })) << c.what;
    Frames(5);
    EXPECT_EQ(results, std::vector<bool>{c.result}) << c.what;
    EXPECT_EQ(server->RequestCount("/home.html"), c.attempts) << c.what;
    int switches = 0;
    for (auto& l : log.lines) switches += l.find("After three consecutive failures, switch the URL check") != std::string::npos;
    EXPECT_EQ(switches, c.switches) << c.what;
    EXPECT_EQ(probe->urlIndex(), 0) << c.what;
  }
  // What reached the server were plain GETs of the address, without the protocol's header.
  for (auto& r : server->Requests()) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.headers.count("lib-encoding"), 0u);
  }
}

TEST_F(Probe, StoppedProbeNeverCallsBackAndANewOneStartsAtOnce) {
  server->SetFault("/home.html", {500, 0, "", 3});
  Start();
  ASSERT_TRUE(RunUntil([&] { return probe->urlIndex() == 1; }));
  probe->StopCheckNet();
  EXPECT_FALSE(probe->checking());
  std::vector<bool> second;
  probe->StartDoCheckNet([&](bool ok) { second.push_back(ok); });
  probe->StartDoCheckNet([&](bool) { ADD_FAILURE() << "a probe started while one runs is ignored"; });
  ASSERT_TRUE(RunUntil([&] { return !second.empty() && Idle(); }));
  Frames(10);
  EXPECT_TRUE(results.empty()) << "the stopped probe reports nothing";
  EXPECT_EQ(second, std::vector<bool>{true});
}

}  // namespace
}  // namespace gametest
