// Downloads against the in-process development server: temp file then rename, progress events,
// resume with a range, restart when the range is refused, checks, and refused paths.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/paths.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "framework/download/download_component.h"
#include "framework/event/framework_events.h"
#include "tests/framework/webrequest_test_support.h"

using namespace fwtest;
namespace fs = std::filesystem;

namespace {

// One callback flattened into a row. For 's' the length is what was already on disk, for 'u' and
// 'k' the bytes reached so far, and for 'f' it is set to 0 and only error carries information.
struct Report {
  char kind;  // 's'tart, 'u'pdate, 'k' success, 'f'ailure
  int serial;
  int64_t length;
  std::string error;
};

// Records every callback of every download in arrival order. Reports of different downloads can
// interleave in the one vector, so the helpers below pick out rows by serial.
struct DownloadTest : NetFixture {
  fw::DownloadComponent* downloads = nullptr;
  std::vector<Report> reports;
  std::string dir;

  void SetUp() override {
    NetFixture::SetUp();
    downloads = frameworkObject->AddComponent<fw::DownloadComponent>();
    fw::DownloadCallbacks cb;
    cb.onStart = [this](int s, auto&, auto&, int64_t n, auto&) { reports.push_back({'s', s, n, ""}); };
    cb.onUpdate = [this](int s, auto&, auto&, int64_t n, auto&) { reports.push_back({'u', s, n, ""}); };
    cb.onSuccess = [this](int s, auto&, auto&, int64_t n, auto&) { reports.push_back({'k', s, n, ""}); };
    cb.onFailure = [this](int s, auto&, auto&, const std::string& e, auto&) { reports.push_back({'f', s, 0, e}); };
    downloads->AddListener(cb);
    // Each test works in a folder named after itself. It is removed first because a temp file left
    // by an earlier run would turn a fresh download into a resumed one.
    dir = eng::Paths::Cache() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
  }
  // Returns the first closing report of a download, or null while it is still open. The pointer
  // leads into the reports vector, so it must not be kept across frames: a later callback may grow
  // the vector and move its rows.
  const Report* Final(int serial) const {
    for (auto& r : reports)
      if (r.serial == serial && (r.kind == 'k' || r.kind == 'f')) return &r;
    return nullptr;
  }
  // Runs frames until the download has succeeded or failed. Tests assert the result before they
  // dereference Final, which would still be null after a wait that gave up.
  bool WaitFor(int serial) {
    return RunUntil([&] { return Final(serial) != nullptr; });
  }
  // Gives the order of report kinds with neighbouring repeats folded together, so s, u, u, u, k
  // becomes "suk" however many updates arrived. A serial without reports gives an empty string.
  std::string Kinds(int serial) const {
    std::string k;
    for (auto& r : reports)
      if (r.serial == serial && (k.empty() || k.back() != r.kind)) k += r.kind;
    return k;
  }
};

TEST_F(DownloadTest, WritesTempThenRenamesAndReportsProgress) {
  std::string content = Noise(3 * 1024 * 1024);
  WriteText(serverRoot + "/video.mp4", content);
  // Nothing in the test creates the Video folder, and SetUp removed its parent, so success also
  // shows that missing folders are made for the target.
  std::string path = dir + "/Video/video.mp4";
  int serial = downloads->AddDownload(path, Url("video.mp4"), std::string("ud"));
  ASSERT_GT(serial, 0);
  ASSERT_TRUE(WaitFor(serial));
  const Report* r = Final(serial);
  ASSERT_EQ(r->kind, 'k') << r->error;
  EXPECT_EQ(r->length, int64_t(content.size()));
  EXPECT_EQ(ReadText(path), content);
  EXPECT_FALSE(fs::exists(fw::DownloadComponent::TempPath(path)));
  std::string kinds = Kinds(serial);
  EXPECT_EQ(kinds.front(), 's');
  EXPECT_EQ(kinds.back(), 'k');
  EXPECT_NE(kinds.find('u'), std::string::npos);
  // Update lengths only grow.
  int64_t last = -1;
  for (auto& rep : reports)
    if (rep.serial == serial && rep.kind == 'u') {
      // The comparison is strict, so an update repeating the same length fails. Starting from -1
      // lets a first update of 0 pass.
      EXPECT_GT(rep.length, last);
      last = rep.length;
    }
  // The last update must reach the full 3145728 bytes. With no update at all, last would still be
  // -1 and fail here too.
  EXPECT_EQ(last, int64_t(content.size()));
  EXPECT_EQ(downloads->pendingCount(), 0);
}

// Adds three downloads in one Update and holds that frame open long enough for the answers to
// arrive. Only the success that asked for frame-end reporting may then be heard in the same frame;
// the failure and the plain success must come in the next one.
TEST_F(DownloadTest, ASuccessReportedAtTheFrameEndComesThenAndEverythingElseAFrameLater) {
  WriteText(serverRoot + "/list.gz", "list");
  // Added in the middle of a frame; every answer is there well before the frame ends.
  struct Frame : eng::Component {
    std::function<void()> add;
    int lateFrame = -1;
    void Update() override {
      // Runs the hook once and then drops it, so later frames don't add the downloads again.
      if (add) add();
      add = nullptr;
    }
    void LateUpdate() override {
      // The frame number is stored before the sleep, so a callback that finds it equal to the
      // current frame knows LateUpdate has already begun in that frame.
      lateFrame = eng::Time::frameCount();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  };
  auto* frame = frameworkObject->AddComponent<Frame>();
  struct Case {
    const char* name;
    std::string path;
    bool atFrameEnd;
    bool ok;
    int frameAfterAdding;
  };
  const std::vector<Case> cases{
      {"success reported at the frame end", "list.gz", true, true, 0},
      {"failure of one reported at the frame end", "missing.gz", true, false, 1},
      {"success of a plain download", "list.gz", false, true, 1},
  };
  // kinds gathers every callback, while frame and afterLateUpdate are overwritten each time and
  // end up describing the last one, which is the success or failure.
  struct Seen {
    std::string kinds;
    int frame = -1;
    bool afterLateUpdate = false;
  };
  std::vector<Seen> seen(cases.size());
  std::vector<int> serials(cases.size());
  int addedFrame = -1;
  frame->add = [&] {
    addedFrame = eng::Time::frameCount();
    for (size_t i = 0; i < cases.size(); ++i) {
      fw::DownloadInfo info;
      // The case index gives each download its own folder. Without it the first and third cases
      // would both aim at list.gz, and two open downloads may not share a target.
      info.path = dir + "/" + std::to_string(i) + "/" + cases[i].path;
      info.uri = Url(cases[i].path);
      info.reportAtFrameEnd = cases[i].atFrameEnd;
      // The index is captured by value because the loop has ended when the callbacks run. The
      // other locals are captured by reference and outlive the frames run in this test.
      auto note = [&, i](char kind) {
        seen[i].kinds += kind;
        seen[i].frame = eng::Time::frameCount();
        seen[i].afterLateUpdate = frame->lateFrame == eng::Time::frameCount();
      };
      info.callbacks.onStart = [note](int, auto&, auto&, int64_t, auto&) { note('s'); };
      info.callbacks.onUpdate = [note](int, auto&, auto&, int64_t, auto&) { note('u'); };
      info.callbacks.onSuccess = [note](int, auto&, auto&, int64_t, auto&) { note('k'); };
      info.callbacks.onFailure = [note](int, auto&, auto&, auto&, auto&) { note('f'); };
      serials[i] = downloads->AddDownload(std::move(info));
    }
  };
  // This tick runs Update, which fills in the serials. Until then they are all 0, so waiting on
  // them has to come after it.
  engine->Tick();
  for (size_t i = 0; i < cases.size(); ++i) ASSERT_TRUE(WaitFor(serials[i])) << cases[i].name;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Unlike Kinds, this string is not folded, so "suk" demands exactly one update for the
    // four-byte file.
    EXPECT_EQ(seen[i].kinds, cases[i].ok ? "suk" : "sf");
    // If the downloads were added in frame 10, the frame-end success must be heard in frame 10 and
    // the other two in frame 11.
    EXPECT_EQ(seen[i].frame, addedFrame + cases[i].frameAfterAdding);
    if (cases[i].frameAfterAdding == 0) {
      EXPECT_TRUE(seen[i].afterLateUpdate);
    }
    EXPECT_EQ(Kinds(serials[i]), seen[i].kinds) << "the listeners hear the same";
    if (cases[i].ok) {
      EXPECT_EQ(ReadText(dir + "/" + std::to_string(i) + "/" + cases[i].path), "list");
    }
  }
  EXPECT_EQ(downloads->pendingCount(), 0);
}

TEST_F(DownloadTest, ResumesFromAPartialTempFileWithARange) {
  std::string content = Noise(200000, 7);
  WriteText(serverRoot + "/pack.gz", content);
  std::string path = dir + "/pack.gz";
  // Plants the first 123456 of 200000 bytes as if an earlier try had stopped there, which leaves
  // 76544 to fetch.
  WriteText(fw::DownloadComponent::TempPath(path), content.substr(0, 123456));
  int serial = downloads->AddDownload(path, Url("pack.gz"));
  ASSERT_TRUE(WaitFor(serial));
  ASSERT_EQ(Final(serial)->kind, 'k') << Final(serial)->error;
  EXPECT_EQ(ReadText(path), content);
  // The start report counts what was already on disk, and only the rest was sent.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front().kind, 's');
  EXPECT_EQ(reports.front().length, 123456);
  auto reqs = server->Requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Byte offsets start at 0, so the count of bytes on disk is also the offset of the first missing
  // one. A status of 206 confirms that the server sent a part and not the whole file.
  EXPECT_EQ(reqs[0].range, "bytes=123456-");
  EXPECT_EQ(reqs[0].status, 206);
}

TEST_F(DownloadTest, StartsOverWhenTheRangeIsRefused) {
  std::string content = Noise(5000, 3);
  WriteText(serverRoot + "/small.bin", content);
  std::string path = dir + "/small.bin";
  // A leftover longer than the file on the server (the file changed since).
  WriteText(fw::DownloadComponent::TempPath(path), Noise(9000, 4));
  int serial = downloads->AddDownload(path, Url("small.bin"));
  ASSERT_TRUE(WaitFor(serial));
  ASSERT_EQ(Final(serial)->kind, 'k') << Final(serial)->error;
  EXPECT_EQ(ReadText(path), content);
  auto reqs = server->Requests();
  // Both requests belong to one download. The range starting at 9000 lies past the end of a
  // 5000-byte file and gets 416; the second request then asks for everything without a range.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].status, 416);
  EXPECT_EQ(reqs[1].range, "");
  EXPECT_EQ(reqs[1].status, 200);
}

TEST_F(DownloadTest, FailuresNeverReplaceTheExistingFile) {
  WriteText(serverRoot + "/bad.bin", "new content");
  server->SetFault("/err.bin", {500, 0, "", -1});
  std::string path = dir + "/keep.bin";
  WriteText(path, "old content");
  struct Case {
    std::string uri;
    int64_t length;
    std::string sha;
    std::string error;
  };
  // The body "new content" has 11 bytes, so 3 is exceeded while receiving and 20 is never reached.
  // The last row passes -1 and still gets as far as the hash, which shows that -1 leaves the
  // length unchecked.
  std::vector<Case> cases = {
      {Url("missing.bin"), -1, "", "HTTP 404"},
      {Url("err.bin"), -1, "", "HTTP 500"},
      {Url("bad.bin"), 3, "", "longer than the expected 3 bytes"},  // cut off as it passes the length
      {Url("bad.bin"), 20, "", "length mismatch"},
      {Url("bad.bin"), -1, std::string(64, 'a'), "hash mismatch"},
  };
  // The rows run one after another against the same target, so each also starts from whatever the
  // previous failure left on disk.
  for (auto& c : cases) {
    SCOPED_TRACE(c.error);
    fw::DownloadInfo info;
    info.path = path;
    info.uri = c.uri;
    info.expectedLength = c.length;
    info.expectedSha256 = c.sha;
    int serial = downloads->AddDownload(info);
    ASSERT_TRUE(WaitFor(serial));
    ASSERT_EQ(Final(serial)->kind, 'f');
    EXPECT_NE(Final(serial)->error.find(c.error), std::string::npos) << Final(serial)->error;
    EXPECT_EQ(ReadText(path), "old content");
  }
  // A failed check leaves no partial file behind to resume from.
  EXPECT_FALSE(fs::exists(fw::DownloadComponent::TempPath(path)));

  // The same target and address with the right length and hash must replace the old file. This
  // shows that the failures above came from the checks and not from the file already being there.
  fw::DownloadInfo good;
  good.path = path;
  good.uri = Url("bad.bin");
  good.expectedLength = 11;
  good.expectedSha256 = fw::res::Sha256Hex("new content");
  int serial = downloads->AddDownload(good);
  ASSERT_TRUE(WaitFor(serial));
  EXPECT_EQ(Final(serial)->kind, 'k');
  EXPECT_EQ(ReadText(path), "new content");
}

// The server declares the whole file, sends part of it and closes the connection: the download
// fails without touching the kept file, and the next try still ends with the whole file.
TEST_F(DownloadTest, AConnectionClosedMidBodyFailsAndTheRetryGetsTheWholeFile) {
  const std::string content = Noise(100000, 3);
  WriteText(serverRoot + "/cut.gz", content);
  dev::Fault drop;
  drop.status = 200;
  drop.body = content;
  // The server declares 100000 bytes but closes after 40000. The fault is used up by the first
  // request, so the retry meets the real file.
  drop.dropAfter = 40000;
  drop.times = 1;
  server->SetFault("/cut.gz", drop);
  const std::string path = dir + "/cut.gz";
  WriteText(path, "old content");
  fw::DownloadInfo info;
  info.path = path;
  info.uri = Url("cut.gz");
  // With length and hash both set, a retry that joined old and new bytes wrongly would fail
  // instead of passing as complete.
  info.expectedLength = int64_t(content.size());
  info.expectedSha256 = fw::res::Sha256Hex(content);
  int serial = downloads->AddDownload(info);
  ASSERT_TRUE(WaitFor(serial));
  EXPECT_EQ(Final(serial)->kind, 'f');
  EXPECT_EQ(ReadText(path), "old content");
  serial = downloads->AddDownload(info);
  ASSERT_TRUE(WaitFor(serial));
  ASSERT_EQ(Final(serial)->kind, 'k') << Final(serial)->error;
  EXPECT_EQ(ReadText(path), content);
}

TEST_F(DownloadTest, RefusesPathsOutsideTheGameFoldersAndDoubleTargets) {
  WriteText(serverRoot + "/a.bin", "a");
  // The fault keeps the first download open, so its target is still taken when the second one asks
  // for it.
  server->SetFault("/slow.bin", {0, 2000, "", -1});
  int outside = downloads->AddDownload("/tmp/sorvane-escape.bin", Url("a.bin"));
  // The text begins with the user data folder but ".." steps out of it, so comparing the start of
  // the raw path would not be enough to refuse it.
  int sneaky = downloads->AddDownload(eng::Paths::UserData() + "/../escape.bin", Url("a.bin"));
  int first = downloads->AddDownload(dir + "/same.bin", Url("slow.bin"));
  int second = downloads->AddDownload(dir + "/same.bin", Url("a.bin"));
  // A refused download still gets a serial and reports its failure through the callbacks, so it
  // can be waited for like the others.
  for (int s : {outside, sneaky, second}) {
    ASSERT_TRUE(WaitFor(s));
    EXPECT_EQ(Final(s)->kind, 'f') << s;
  }
  EXPECT_FALSE(fs::exists("/tmp/sorvane-escape.bin"));
  EXPECT_TRUE(downloads->HasDownload(first));
  // Removing a download is silent. The frames that follow give a late report the chance to show
  // up, and neither success nor failure may arrive.
  EXPECT_TRUE(downloads->RemoveDownload(first));
  RunFrames(3);
  EXPECT_EQ(Final(first), nullptr);
}

TEST_F(DownloadTest, EventsReachTheEventModule) {
  WriteText(serverRoot + "/e.bin", Noise(1000));
  std::vector<int> ids;
  auto h = fw::EventHandler::Lambda(this, [&](const void*, const fw::GameEventArgs& e) { ids.push_back(e.Id()); });
  events->Subscribe(fw::DownloadStartEventArgs::EventId, h);
  events->Subscribe(fw::DownloadSuccessEventArgs::EventId, h);
  int serial = downloads->AddDownload(dir + "/e.bin", Url("e.bin"));
  ASSERT_TRUE(WaitFor(serial));
  // Waits separately because the listener's closing report does not prove that the event module
  // has delivered both events yet.
  ASSERT_TRUE(RunUntil([&] { return ids.size() == 2; }));
  EXPECT_EQ(ids[0], fw::DownloadStartEventArgs::EventId);
  EXPECT_EQ(ids[1], fw::DownloadSuccessEventArgs::EventId);
}

}  // namespace
