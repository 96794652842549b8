// Web requests against the in-process development server: answers, HTTP errors, time-outs, form
// posts and their headers, one report per request, and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "framework/event/framework_events.h"
#include "framework/webrequest/http_worker.h"
#include "framework/webrequest/web_request_component.h"
#include "tests/framework/webrequest_test_support.h"

using namespace fwtest;

namespace {

// Runs a function once from its Update, i.e. in the middle of a frame.
struct RunOnce : eng::Component {
  // Emptied after the call, so later frames do nothing. The reset comes after f returns, so a
  // function that f stores here itself would be lost.
  std::function<void()> f;
  void Update() override {
    if (f) f();
    f = nullptr;
  }
};

// One report as the component's listeners heard it. A failure has no bytes and a success no error;
// frame is the one in which the listener ran.
struct Outcome {
  int serial = 0;
  bool ok = false;
  std::string uri, bytes, error;
  fw::UserData userData;
  int frame = 0;
};

// Adds the web component to the network fixture and records each report it makes.
struct WebRequestTest : NetFixture {
  fw::WebRequestComponent* web = nullptr;
  std::vector<Outcome> outcomes;

  void SetUp() override {
    NetFixture::SetUp();
    web = frameworkObject->AddComponent<fw::WebRequestComponent>();
    // Reports are appended without looking for an earlier one of the same serial, so a request
    // reported twice shows up in the size of the list.
    web->AddSuccessListener([this](int s, const std::string& u, const std::string& b, const fw::UserData& ud) {
      outcomes.push_back({s, true, u, b, "", ud, eng::Time::frameCount()});
    });
    web->AddFailureListener([this](int s, const std::string& u, const std::string& e, const fw::UserData& ud) {
      outcomes.push_back({s, false, u, "", e, ud, eng::Time::frameCount()});
    });
  }
  // The pointer leads into the vector, so it is good only until the next report is added. Fetch it
  // again after running more frames.
  const Outcome* Find(int serial) const {
    for (auto& o : outcomes)
      if (o.serial == serial) return &o;
    return nullptr;
  }
  // Runs frames until the request has been reported, and gives false if the time runs out first.
  bool WaitFor(int serial, double seconds = 10) {
    return RunUntil([&] { return Find(serial) != nullptr; }, seconds);
  }
};

// A request counts as pending from the moment it is added until it is reported; by then its serial
// is no longer known and the pending count is back to zero.
TEST_F(WebRequestTest, GetDeliversBodyAndUserDataInALaterFrame) {
  WriteText(serverRoot + "/version.txt", "{\"GameVersion\":\"1.0.0\"}");
  int added = eng::Time::frameCount();
  int serial = web->AddWebRequest(Url("version.txt"), std::nullopt, std::string("CheckVersionUrl"), 1);
  ASSERT_GT(serial, 0);
  EXPECT_TRUE(web->HasWebRequest(serial));
  ASSERT_TRUE(WaitFor(serial));
  const Outcome* o = Find(serial);
  EXPECT_TRUE(o->ok) << o->error;
  EXPECT_EQ(o->bytes, "{\"GameVersion\":\"1.0.0\"}");
  EXPECT_EQ(o->uri, Url("version.txt"));
  // User data is read back by its exact type and is null for any other, so the pointer is checked
  // before it is used.
  ASSERT_NE(o->userData.Get<std::string>(), nullptr);
  EXPECT_EQ(*o->userData.Get<std::string>(), "CheckVersionUrl");
  EXPECT_GT(o->frame, added);
  EXPECT_FALSE(web->HasWebRequest(serial));
  EXPECT_EQ(web->pendingCount(), 0);
}

TEST_F(WebRequestTest, AnswerThatArrivesAtOnceStillWaitsForTheNextFrame) {
  WriteText(serverRoot + "/a.txt", "x");
  // Add from inside a frame and give the worker time to finish before the module's update runs.
  int serial = 0, addedFrame = 0;
  auto* adder = frameworkObject->AddComponent<RunOnce>();
  // The lambda refers to locals of the test, which is fine because it runs once, inside the Tick
  // below.
  adder->f = [&] {
    serial = web->AddWebRequest(Url("a.txt"));
    addedFrame = eng::Time::frameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  engine->Tick();
  ASSERT_GT(serial, 0);
  // The reply had 200 milliseconds to arrive within the adding frame, yet nothing may be reported
  // in it. The report must come in exactly the next frame, not just some later one.
  EXPECT_EQ(Find(serial), nullptr);
  ASSERT_TRUE(WaitFor(serial));
  EXPECT_EQ(Find(serial)->frame, addedFrame + 1);
}

// Marks the frames whose LateUpdate ran: what comes after it in a frame comes at the frame's end.
struct LateMark : eng::Component {
  // Starts at a value that matches no frame, so nothing counts as after LateUpdate until it has
  // run.
  int frame = -1;
  void LateUpdate() override { frame = eng::Time::frameCount(); }
};

// Adds all four combinations of success or failure and early or normal answer in one frame, and
// lets the replies arrive during that same frame. Any difference in the frame of the answer then
// comes from the component's rule, not from the network.
TEST_F(WebRequestTest, ASuccessAskedForAtTheFrameEndComesThenAndEverythingElseAFrameLater) {
  WriteText(serverRoot + "/a.txt", "x");
  auto* late = frameworkObject->AddComponent<LateMark>();
  struct Case {
    const char* name;
    std::string path;
    bool atFrameEnd;
    bool ok;
    int frameAfterAdding;  // the frame of its answer, counted from the one that added it
  };
  const std::vector<Case> cases{
      {"success asked for at the frame end", "a.txt", true, true, 0},
      {"failure asked for at the frame end", "missing.txt", true, false, 1},
      {"success of a plain request", "a.txt", false, true, 1},
      {"failure of a plain request", "missing.txt", false, false, 1},
  };
  struct Answer {
    bool ok = false;
    int frame = -1;
    bool afterLateUpdate = false;
  };
  // Both lists get their full size up front, because the callbacks write by index, in whatever
  // order the answers come.
  std::vector<int> serials(cases.size());
  std::vector<Answer> answers(cases.size());
  int addedFrame = 0;
  auto* adder = frameworkObject->AddComponent<RunOnce>();
  adder->f = [&] {
    addedFrame = eng::Time::frameCount();
    for (size_t i = 0; i < cases.size(); ++i) {
      fw::WebRequestInfo info;
      info.uri = Url(cases[i].path);
      info.answerAtFrameEnd = cases[i].atFrameEnd;
      // The index is captured by value because the loop variable moves on before the answers
      // arrive. Everything else is taken by reference and has to outlive the callbacks.
      auto record = [&, i](bool ok) {
        // The marker holds the current frame only once LateUpdate has run in it, so equality means
        // this callback came after that point.
        answers[i] = {ok, eng::Time::frameCount(), late->frame == eng::Time::frameCount()};
      };
      info.onSuccess = [record](int, auto&, auto&, auto&) { record(true); };
      info.onFailure = [record](int, auto&, auto&, auto&) { record(false); };
      serials[i] = web->AddWebRequest(std::move(info));
    }
    // Every answer is there before the module's update of this frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  engine->Tick();
  for (size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(WaitFor(serials[i])) << cases[i].name;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(answers[i].ok, cases[i].ok);
    EXPECT_EQ(answers[i].frame, addedFrame + cases[i].frameAfterAdding);
    // Not from inside the update that would have taken it a frame later: after the frame's drawing.
    if (cases[i].frameAfterAdding == 0) {
      EXPECT_TRUE(answers[i].afterLateUpdate);
    }
    // The component-wide listeners and the request's own callback are compared by frame.
    EXPECT_EQ(Find(serials[i])->frame, answers[i].frame) << "the listeners hear it at the same moment";
  }
  EXPECT_EQ(web->pendingCount(), 0);
}

TEST_F(WebRequestTest, AChainOfRequestsAskedForAtTheFrameEndTakesOneFrameForTwoLinks) {
  // Each success asks for the next link. One asked for in an update is answered while the frame
  // draws and taken at its end; one asked for at a frame's end is answered in the pause between
  // frames and taken by the next update: two links a frame, where the frame rule alone gives one.
  WriteText(serverRoot + "/a.txt", "x");
  struct Drawing : eng::Component {
    // Keeps the frame busy long enough for a request made in Update to be answered before the
    // frame ends.
    void LateUpdate() override { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
  };
  frameworkObject->AddComponent<Drawing>();
  std::vector<int> frames;
  // Held in a std::function captured by reference, so that each success can call it again. It adds
  // at most four links.
  std::function<void()> ask = [&] {
    fw::WebRequestInfo info;
    info.uri = Url("a.txt");
    info.answerAtFrameEnd = true;
    info.onSuccess = [&](int, auto&, auto&, auto&) {
      frames.push_back(eng::Time::frameCount());
      if (frames.size() < 4) ask();
    };
    web->AddWebRequest(std::move(info));
  };
  auto* adder = frameworkObject->AddComponent<RunOnce>();
  adder->f = ask;
  // The sleep is the pause in which a request made at the frame's end gets its reply. The cap of
  // 20 frames turns a broken chain into a failed check instead of an endless loop.
  for (int i = 0; i < 20 && frames.size() < 4; ++i) {
    engine->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_EQ(frames.size(), 4u);
  // If the first link is taken at the end of frame n, the second comes in the update of n+1, the
  // third at the end of n+1 and the fourth in the update of n+2.
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1]);
  EXPECT_EQ(frames[3], frames[2] + 1);
}

// Mixes file and HTTP addresses, an unsupported scheme and an empty address. Even the unusable
// ones get a serial id and are reported like any other failure.
TEST_F(WebRequestTest, HttpErrorsAndTransportErrorsAreFailures) {
  server->SetFault("/broken", {500, 0, "server exploded", -1});
  WriteText(serverRoot + "/empty.txt", "");
  struct Case {
    std::string uri;
    bool ok;
    std::string error;  // expected substring
  };
  std::vector<Case> cases = {
      {"file://" + serverRoot + "/empty.txt", true, ""},
      {"file://" + serverRoot + "/nothing.txt", false, ""},
      {Url("broken"), false, "HTTP 500"},
      {Url("missing.txt"), false, "HTTP 404"},
      {Url("empty.txt"), true, ""},  // an empty body is still a success
      {"http://127.0.0.1:1/nothing", false, ""},
      {"gopher://127.0.0.1/x", false, ""},
      {"", false, "empty URI"},
  };
  std::vector<int> serials;
  // Serials are kept in the order of the cases, so results can be matched by index whatever order
  // they arrive in.
  for (auto& c : cases) serials.push_back(web->AddWebRequest(c.uri));
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() >= cases.size(); }));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].uri);
    const Outcome* o = Find(serials[i]);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->ok, cases[i].ok) << o->error;
    if (!cases[i].ok) {
      EXPECT_FALSE(o->error.empty());
      EXPECT_NE(o->error.find(cases[i].error), std::string::npos) << o->error;
    }
  }
}

// The time is measured as well as the error text: the wait would allow four seconds, but the
// request has to end within two, which shows that the 0.3 second limit ended it.
TEST_F(WebRequestTest, SlowServerTimesOut) {
  server->SetFault("/slow", {0, 5000, "", -1});
  web->set_timeout(0.3f);
  EXPECT_FLOAT_EQ(web->timeout(), 0.3f);
  auto start = std::chrono::steady_clock::now();
  int serial = web->AddWebRequest(Url("slow"));
  ASSERT_TRUE(WaitFor(serial, 4));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Outcome* o = Find(serial);
  EXPECT_FALSE(o->ok);
  EXPECT_EQ(o->error, "timed out");
  EXPECT_LT(took, 2.0);
}

TEST_F(WebRequestTest, DefaultTimeOutIsThirtySeconds) { EXPECT_FLOAT_EQ(web->timeout(), 30.0f); }

// A reply is held in memory: one past its limit fails as it passes the limit, whether the server
// declares the length or streams it without one, and the rest of it is never read. One log line
// names it. A request may ask for a longer limit of its own.
TEST_F(WebRequestTest, AReplyPastItsLimitFailsAtOnceAndIsNotReadOn) {
  // The default is 4 << 20, or 4194304 bytes. The test lowers it to 256 << 10, or 262144, the
  // number that appears in the error text.
  EXPECT_EQ(web->maxReplyBytes(), int64_t(4) << 20);
  web->set_maxReplyBytes(256 << 10);
  // 64 << 20 is 67108864 bytes, 256 times the lowered limit, so a client that reads on is easy to
  // tell from one that stops.
  const int64_t answer = int64_t(64) << 20;
  std::vector<std::string> lines;
  const int listener = eng::Log::AddListener(
      [&](const std::string& text, const std::string&, eng::LogType) { lines.push_back(text); });
  struct Case {
    const char* what;
    int64_t length;
    bool chunked;
    // 0 leaves the component's limit in force.
    int64_t ownLimit;
    bool ok;
  };
  // A reply of exactly the limit still succeeds, so only a longer one fails. The last reply is
  // four times the component's limit but half of the request's own, which takes precedence.
  const Case cases[] = {
      {"declared length past the limit", answer, false, 0, false},
      {"streamed past the limit", answer, true, 0, false},
      {"exactly the limit", 256 << 10, true, 0, true},
      {"within the request's own limit", 1 << 20, false, 2 << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev::Fault f;
    f.status = 200;
    f.fillBytes = c.length;
    f.fillChunked = c.chunked;
    server->SetFault("/version.txt", f);
    lines.clear();
    // The server's counter runs on across the cases, so each case compares against its value at
    // the start.
    const int64_t sentBefore = server->FillBytesSent();
    fw::WebRequestInfo info;
    info.uri = Url("version.txt");
    info.maxReplyBytes = c.ownLimit;
    const int serial = web->AddWebRequest(std::move(info));
    ASSERT_TRUE(WaitFor(serial));
    const Outcome* o = Find(serial);
    EXPECT_EQ(o->ok, c.ok) << o->error;
    if (c.ok) {
      EXPECT_EQ(int64_t(o->bytes.size()), c.length);
      continue;
    }
    EXPECT_EQ(o->error, "reply larger than 262144 bytes");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](auto& l) { return l.find("reply larger than") != std::string::npos; }),
              1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // whatever the server still pushes
    // A quarter of the answer is 16777216 bytes. That leaves room for data already on its way when
    // the client stopped, which the limit itself would not.
    EXPECT_LT(server->FillBytesSent() - sentBefore, answer / 4) << "the client read on";
  }
  eng::Log::RemoveListener(listener);
}

// The user data serves two purposes here: it comes back unchanged with the answer, and the
// lib-encoding value inside its JSON text becomes a request header when the request is a post.
TEST_F(WebRequestTest, FormPostIsPercentEncodedAndCarriesLibEncodingHeader) {
  std::string body, contentType, libEncoding;
  bool sawLibEncoding = false;
  server->SetCommandHandler("properties", [&](const std::string&, const dev::Request& r) {
    body = r.body;
    contentType = r.Header("Content-Type");
    libEncoding = r.Header("lib-encoding");
    // Presence is recorded apart from the value, so a missing header is told from one with the
    // wrong content.
    sawLibEncoding = r.headers.count("lib-encoding") > 0;
    return dev::Reply{200, "reply-bytes", "text/plain", {}};
  });
  std::string tag =
      "{\"mCommand\":\"properties\",\"mTimestamp\":\"1\",\"lib-encoding\":\"libTarnikZip\", \"ThirdPartyUrl\":\"False\"}";
  int serial = web->AddWebRequest(Url("properties.action"), std::string("requestMsg=H4s+/A=="), tag, 0);
  ASSERT_TRUE(WaitFor(serial));
  const Outcome* o = Find(serial);
  ASSERT_TRUE(o->ok) << o->error;
  EXPECT_EQ(o->bytes, "reply-bytes");
  // The whole string is encoded, including the equals sign between name and value: = becomes %3d,
  // + becomes %2b and / becomes %2f.
  EXPECT_EQ(body, "requestMsg%3dH4s%2b%2fA%3d%3d");
  EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
  EXPECT_TRUE(sawLibEncoding);
  EXPECT_EQ(libEncoding, "libTarnikZip");
  ASSERT_NE(o->userData.Get<std::string>(), nullptr);
  EXPECT_EQ(*o->userData.Get<std::string>(), tag);

  // A GET with the same tag (an outside address) sends no such header.
  WriteText(serverRoot + "/probe.html", "ok");
  // Drops the post from the server's record, so the GET is the only entry left to examine.
  server->ClearRequests();
  int get = web->AddWebRequest(Url("probe.html"), std::nullopt, tag);
  ASSERT_TRUE(WaitFor(get));
  EXPECT_TRUE(Find(get)->ok);
  auto reqs = server->Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].headers.count("lib-encoding"), 0u);
}

// With form encoding off, the body must reach the server byte for byte, under the content type
// given by the caller.
TEST_F(WebRequestTest, RawPostAndExtraHeaders) {
  std::string body, contentType, custom;
  server->SetCommandHandler("echo", [&](const std::string&, const dev::Request& r) {
    body = r.body;
    contentType = r.Header("Content-Type");
    custom = r.Header("X-Test");
    return dev::Reply{200, r.body, "application/octet-stream", {}};
  });
  fw::WebRequestInfo info;
  info.uri = Url("echo.action");
  // Seven bytes, among them a zero and 0xff, so treating the body as a C string would cut it
  // short. The explicit length and the appended character keep the zero in the string.
  info.postData = std::string("a=b&c", 5) + std::string(1, '\0') + "\xff";
  info.formEncode = false;
  info.contentType = "application/json";
  info.headers = {{"X-Test", "yes"}};
  // Not moved in: its body is compared below, and the same object is changed and sent again.
  int serial = web->AddWebRequest(info);
  ASSERT_TRUE(WaitFor(serial));
  EXPECT_TRUE(Find(serial)->ok);
  EXPECT_EQ(body, *info.postData);
  EXPECT_EQ(Find(serial)->bytes, *info.postData);
  EXPECT_EQ(contentType, "application/json");
  EXPECT_EQ(custom, "yes");

  // A line break in a header name would end the header line early. Such a request is reported as a
  // failure instead of being sent with it.
  info.headers = {{"Bad\r\nName", "x"}};
  int bad = web->AddWebRequest(info);
  ASSERT_TRUE(WaitFor(bad));
  EXPECT_FALSE(Find(bad)->ok);
}

// Counts reports over three channels: the request's own callbacks, the events and the component's
// listeners. Thirty requests with mixed results and priorities make a lost or doubled report
// likely to show.
TEST_F(WebRequestTest, EveryRequestIsReportedExactlyOnceThroughEveryChannel) {
  WriteText(serverRoot + "/ok.txt", "fine");
  server->SetFault("/err", {503, 0, "", -1});
  // Reading a serial that was never counted gives zero, so a missing report fails the comparison
  // with 1 just as a double one does.
  std::map<int, int> ownCalls, eventCalls;
  auto onEvent = fw::EventHandler::Lambda(this, [&](const void*, const fw::GameEventArgs& e) {
    ++eventCalls[static_cast<const fw::WebRequestEventArgs&>(e).serialId];
  });
  events->Subscribe(fw::WebRequestSuccessEventArgs::EventId, onEvent);
  events->Subscribe(fw::WebRequestFailureEventArgs::EventId, onEvent);
  std::vector<int> serials;
  for (int i = 0; i < 30; ++i) {
    fw::WebRequestInfo info;
    // The remainder picks the result: 0 gives a server error, 1 the existing file and 2 a missing
    // one, ten of each.
    info.uri = Url(i % 3 == 0 ? "err" : i % 3 == 1 ? "ok.txt" : "missing");
    info.priority = i % 4;
    info.onSuccess = [&](int s, auto&, auto&, auto&) { ++ownCalls[s]; };
    info.onFailure = [&](int s, auto&, auto&, auto&) { ++ownCalls[s]; };
    serials.push_back(web->AddWebRequest(info));
  }
  ASSERT_TRUE(RunUntil([&] { return eventCalls.size() == serials.size(); }));
  RunFrames(10);  // nothing more may arrive
  EXPECT_EQ(outcomes.size(), serials.size());
  for (int s : serials) {
    EXPECT_EQ(ownCalls[s], 1) << s;
    EXPECT_EQ(eventCalls[s], 1) << s;
    ASSERT_NE(Find(s), nullptr);
    // Recovers the request's index from its serial, so this needs serials handed out one after
    // another. If the first is 1, then 2, 5 and 8 are among the successes.
    EXPECT_EQ(Find(s)->ok, (s - serials[0]) % 3 == 1) << s;
  }
}

// The low-priority request is added first, so plain arrival order would give the wrong result.
TEST_F(WebRequestTest, HigherPriorityStartsFirstWhenSlotsAreFull) {
  web->set_maxConcurrent(1);
  server->SetFault("/block", {0, 300, "", 1});
  WriteText(serverRoot + "/low", "l");
  WriteText(serverRoot + "/high", "h");
  WriteText(serverRoot + "/block", "b");
  web->AddWebRequest(Url("block"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the blocker holds the only slot
  web->AddWebRequest(Url("low"), std::nullopt, {}, 0);
  web->AddWebRequest(Url("high"), std::nullopt, {}, 5);
  ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 3; }));
  // With a single slot the requests run one at a time, so the server's record shows the order in
  // which they were started.
  auto reqs = server->Requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0].path, "/block");
  EXPECT_EQ(reqs[1].path, "/high");
  EXPECT_EQ(reqs[2].path, "/low");
}

// Covers both ways of dropping a request that is under way: removing it by serial and shutting the
// framework down. Neither may lead to a success or a failure report.
TEST_F(WebRequestTest, RemovedAndShutDownRequestsAreNeverReported) {
  server->SetFault("/slow", {0, 2000, "", -1});
  int removed = web->AddWebRequest(Url("slow"));
  int kept = web->AddWebRequest(Url("slow"));
  EXPECT_TRUE(web->RemoveWebRequest(removed));
  // The first removal already forgot the serial, so a repeated one answers false.
  EXPECT_FALSE(web->RemoveWebRequest(removed));
  RunFrames(3);
  EXPECT_TRUE(web->HasWebRequest(kept));
  fw::Framework::Shutdown(fw::ShutdownType::None);
  EXPECT_EQ(web->pendingCount(), 0);
  RunFrames(3);
  EXPECT_TRUE(outcomes.empty());
  // After shutdown nothing is accepted any more, and -1 takes the place of a serial.
  EXPECT_EQ(web->AddWebRequest(Url("slow")), -1);
}

TEST(FormEncodeTest, EncodesTheFormCharacterSetWithLowerCaseHex) {
  struct Case {
    std::string in, out;
  };
  // A space becomes %20, never a plus, and hex digits are lower case. Characters outside ASCII are
  // encoded byte by byte, so the two bytes c3 a9 give %c3%a9.
  std::vector<Case> cases = {
      {"requestMsg=abc", "requestMsg%3dabc"},
      {"a+b/c=", "a%2bb%2fc%3d"},
      {"x y", "x%20y"},
      {"!\"#$%&'", "%21%22%23%24%25%26%27"},
      {",:;<>?@[\\]^`{|}", "%2c%3a%3b%3c%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
      {"-._~()*", "-._~()*"},
      {std::string("\x01\x7f\xc3\xa9", 4), "%01%7f%c3%a9"},
      {"", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(fw::net::FormEncode(c.in), c.out) << c.in;
    // Decoding each expected text must give back the input, so the table checks both directions.
    EXPECT_EQ(fw::net::FormDecode(c.out), c.in) << c.out;
  }
  // The decoder accepts more than the encoder writes: a plus is read as a space, and an escape
  // with wrong digits or cut off at the end stays as it is.
  EXPECT_EQ(fw::net::FormDecode("a+b%zz%4"), "a b%zz%4");
}

}  // namespace
