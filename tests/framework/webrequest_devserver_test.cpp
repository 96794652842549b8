// The development server on its own: files and byte ranges, commands, faults, and what it refuses.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "devserver/dev_server.h"
#include "tests/framework/webrequest_test_support.h"

namespace {

// Runs the development server inside the test process on a loopback port and checks its answers
// through a real HTTP client, then does the same with the built binary as a child process. Fixture
// tests call Start first, because server and client are null until then. Start fills a new folder,
// lets the server pick a port and points the client at it. Handlers and faults are then set on the
// running server between requests. The last two tests skip the fixture and create their own
// servers.
struct DevServerTest : ::testing::Test {
  std::string root;
  std::unique_ptr<dev::DevServer> server;
  std::unique_ptr<httplib::Client> client;

  void Start(const std::string& commandBase = "/") {
    root = fwtest::TestDir("devserver");
    // Each byte is the digit of its own offset, so a returned body shows which range was served.
    fwtest::WriteText(root + "/v/data.bin", "0123456789");
    fwtest::WriteText(root + "/empty.txt", "");
    fwtest::WriteText(fwtest::TestTmp() + "/secret.txt", "secret");
    server = std::make_unique<dev::DevServer>(dev::DevServer::Options{root, 0, commandBase});
    ASSERT_TRUE(server->Start());
    EXPECT_TRUE(server->running());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
  }
};

TEST_F(DevServerTest, ServesFilesWithByteRanges) {
  Start();
  // An empty range sends no Range header; an empty contentRange also matches a reply without that
  // header.
  struct Case {
    std::string range;
    int status;
    std::string body, contentRange;
  };
  // The file has 10 bytes: "-3" means the last three, so 10 - 3 = 7 gives 7-9, and the end 100 is
  // cut to 9. Offset 10 is one past the last byte, hence 416. Two ranges at once get the whole
  // file with 200.
  std::vector<Case> cases = {
      {"", 200, "0123456789", ""},
      {"bytes=0-3", 206, "0123", "bytes 0-3/10"},
      {"bytes=4-", 206, "456789", "bytes 4-9/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=8-100", 206, "89", "bytes 8-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=0-1,4-5", 200, "0123456789", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.range);
    httplib::Headers h;
    if (!c.range.empty()) h.emplace("Range", c.range);
    auto r = client->Get("/v/data.bin", h);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(r->get_header_value("Content-Range"), c.contentRange);
  }
  auto head = client->Head("/v/data.bin");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "10");
  auto empty = client->Get("/empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->body, "");
}

TEST_F(DevServerTest, RefusesPathsOutsideTheRootAndFolders) {
  Start();
  for (const char* p : {"/../secret.txt", "/v/../../secret.txt", "/v", "/v/", "/nothing", "/"}) {
    auto r = client->Get(p);
    ASSERT_TRUE(r) << p;
    EXPECT_EQ(r->status, 404) << p;
    EXPECT_EQ(r->body.find("secret"), std::string::npos) << p;
  }
}

TEST_F(DevServerTest, RoutesCommandsUnderTheCommandBase) {
  Start("/api");
  std::string seenCommand, seenBody;
  // The lambda writes to locals of this test, so no request for this command may arrive after the
  // test body ends. The values are read only once Post has returned.
  server->SetCommandHandler("properties", [&](const std::string& cmd, const dev::Request& r) {
    seenCommand = cmd;
    seenBody = r.body;
    // The client sends this header in lower case, so the echoed value shows that lookup ignores
    // case.
    return dev::Reply{200, "ok:" + r.Header("LIB-ENCODING"), "text/plain", {{"X-Reply", "1"}}};
  });
  auto r = client->Post("/api/properties.action", httplib::Headers{{"lib-encoding", "libTarnikZip"}}, "requestMsg%3dx",
                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "ok:libTarnikZip");
  EXPECT_EQ(r->get_header_value("X-Reply"), "1");
  EXPECT_EQ(seenCommand, "properties");
  // The escape %3d arrives undecoded: the handler gets the raw body.
  EXPECT_EQ(seenBody, "requestMsg%3dx");

  // In order: no handler for the name, no command base, an empty name, a slash in the name, no
  // .action suffix. This runs before the default handler is set, which would answer the first one.
  for (const char* p : {"/api/other.action", "/properties.action", "/api/.action", "/api/a/b.action", "/api/x"}) {
    auto miss = client->Post(p, "", "text/plain");
    ASSERT_TRUE(miss) << p;
    EXPECT_EQ(miss->status, 404) << p;
  }
  server->SetDefaultCommandHandler(
      [](const std::string& cmd, const dev::Request&) { return dev::Reply{200, "default " + cmd, "text/plain", {}}; });
  auto d = client->Post("/api/other.action", "", "text/plain");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->body, "default other");
}

TEST_F(DevServerTest, FaultsApplyAsManyTimesAsAsked) {
  Start();
  server->SetFault("/v/data.bin", {503, 0, "busy", 2});
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) statuses.push_back(client->Get("/v/data.bin")->status);
  EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200}));
  // Requests answered by a fault are counted too: two faults and one normal answer make 3.
  EXPECT_EQ(server->RequestCount("/v/data.bin"), 3);
  server->ClearRequests();
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(DevServerTest, StopWakesDelayedAnswersAndFreesThePort) {
  Start();
  server->SetFault("/v/data.bin", {0, 60000, "", -1});
  std::thread t([&] { client->Get("/v/data.bin"); });
  // Gives the request time to reach the server, so that Stop finds an answer still waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto start = std::chrono::steady_clock::now();
  server->Stop();
  // Joining inside the timed span means the blocked client must return within the limit too, not
  // just Stop.
  t.join();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
  EXPECT_FALSE(server->running());
  // Another server can take the same port at once.
  dev::DevServer again(dev::DevServer::Options{root, server->port(), "/"});
  EXPECT_TRUE(again.Start());
}

TEST(DevServerStartTest, BadRootOrTakenPortFails) {
  dev::DevServer bad(dev::DevServer::Options{"/nonexistent/folder", 0, "/"});
  EXPECT_FALSE(bad.Start());
  // An empty root is accepted, so the second server's failure comes from the port, which first
  // holds while it lives.
  dev::DevServer first(dev::DevServer::Options{"", 0, "/"});
  ASSERT_TRUE(first.Start());
  dev::DevServer second(dev::DevServer::Options{"", first.port(), "/"});
  EXPECT_FALSE(second.Start());
}

}  // namespace

namespace {

// The binary: mkpackage prints the version-file members, and the server answers until SIGTERM.
TEST(DevServerBinaryTest, PackagesAndServesUntilTerminated) {
  std::string bin = std::string(SORVANE_BINARY_DIR) + "/devserver/devserver";
  ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
  std::string dir = fwtest::TestDir("devserver-bin");
  fwtest::WriteText(dir + "/content/GameMain/a.txt", "alpha");
  std::string cmd = bin + " mkpackage --content " + dir + "/content --out " + dir + "/root/1_0_0_3/Android --version 3";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512] = {};
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(pclose(p), 0);
  // Without exceptions, bad JSON yields a discarded value, which the is_object check turns into a
  // test failure.
  auto printed = nlohmann::json::parse(line, nullptr, false);
  auto written = nlohmann::json::parse(fwtest::ReadText(dir + "/root/1_0_0_3/Android/versioninfo.json"), nullptr, false);
  ASSERT_TRUE(printed.is_object());
  EXPECT_EQ(printed["files"], 1);
  for (const char* k : {"InternalResourceVersion", "VersionListLength", "VersionListHashCode", "VersionListZipLength",
                        "VersionListZipHashCode"})
    EXPECT_EQ(printed[k], written[k]) << k;

  // A free port: take one from a throwaway server.
  int port;
  {
    // The probe's scope ends before the fork, releasing the port for the child.
    dev::DevServer probe(dev::DevServer::Options{"", 0, "/"});
    ASSERT_TRUE(probe.Start());
    port = probe.port();
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    execl(bin.c_str(), bin.c_str(), "--root", (dir + "/root").c_str(), "--port", std::to_string(port).c_str(),
          (char*)nullptr);
    // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  httplib::Client c("127.0.0.1", port);
  int got = 0;
  // A refused connection gives an empty result and another try after 10 ms, up to 200 times; any
  // HTTP status ends the loop.
  for (int i = 0; i < 200 && got == 0; ++i) {
    if (auto r = c.Get("/1_0_0_3/Android/versioninfo.json"))
      got = r->status;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, 200);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // True only if the process exits by itself, so the binary must handle SIGTERM rather than be
  // killed by it.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
