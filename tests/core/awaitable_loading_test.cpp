// Awaitable loading on the real framework modules: asset loads one after the other with the first
// failure ending the await, a scene load, a web request and a download over file:// addresses,
// events of other serial ids ignored, a second await of a kind refused while the first is
// pending, and the shared wait objects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "core/util/vyq_awaitable_extension.h"
#include "core/util/vyq_share_wait.h"
#include "core_fixture.h"
#include "engine/assets/asset.h"
#include "engine/core/paths.h"
#include "engine/prefab/prefab.h"
#include "engine/render/texture.h"
#include "framework/download/download_component.h"
#include "framework/entity/entity_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/pool/reference_pool.h"
#include "framework/resource/resource_component.h"
#include "framework/scene/scene_component.h"
#include "framework/webrequest/web_request_component.h"

namespace {

/// A fresh folder inside the game's user data folder (the test's temporary one).
std::string TmpDir(const std::string& name) {
  std::string dir = eng::Paths::UserData() + "/" + name;
  // Any folder left by an earlier test of the same name is wiped, so an old file can neither
  // satisfy an existence check nor be loaded in place of a new one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

/// What an awaiting routine ended with.
template <class T>
struct Outcome {
  // Set last by Await, on success and failure alike, so value and error are final once this is
  // true.
  bool done = false;
  T value{};
  std::string error;
};

// Turns the end of a task into plain data a test can poll: the result goes to value, an exception
// to error. The inner task is a by-value parameter and so lives in the coroutine frame, but the
// outcome is reached through a pointer and must outlive the routine. The tests declare each
// Outcome before its task, so it is destroyed after it.
template <class T>
eng::Task<> Await(eng::Task<T> task, Outcome<T>* out) {
  try {
    out->value = co_await task;
  } catch (const std::exception& e) {
    out->error = e.what();
    // The tests take an empty error to mean success, so an exception without a message still has
    // to leave some text.
    if (out->error.empty()) out->error = "error";
  }
  out->done = true;
}

// An empty component that gives a coroutine an owner to be started on.
struct WaitHost : eng::Component {};

struct AwaitableTest : coretest::CoreFixture {
  std::string assets;
  void SetUp() override {
    CoreFixture::SetUp();
    // The awaiting functions are static, so a pending await could outlast the test that began it
    // and make the next one of its kind be refused. The state is therefore reset both before and
    // after each test.
    VYQAwaitableExtension::ResetForTests();
    assets = TmpDir("awaitable-assets");
    Write(assets + "/AwaitTest/a.txt", "alpha");
    Write(assets + "/AwaitTest/c.txt", "gamma");
    Write(assets + "/AwaitTest/Scene.prefab", R"({"name": "AwaitScene", "children": [{"name": "Child"}]})");
    // The override root stands in for the leading "Assets/" of a name: Assets/AwaitTest/a.txt is
    // read from AwaitTest/a.txt below this folder.
    eng::Assets::AddOverrideRoot(assets);
  }
  void TearDown() override {
    VYQAwaitableExtension::ResetForTests();
    CoreFixture::TearDown();
    eng::Assets::ClearOverrideRoots();
  }
  // Ticks the engine until the predicate holds or the frame budget is spent. It is tested before
  // each tick, so a condition already met costs no frame, and once more at the end, so one met by
  // the last tick still counts. With 600 frames the first 61 ticks run at full speed and the other
  // 539 sleep 2 ms each, which gives worker threads at least a second of real time.
  template <class P>
  bool RunUntil(P pred, int frames = 600) {
    for (int i = 0; i < frames && !pred(); ++i) {
      engine->Tick();
      if (i > 60) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // worker threads
    }
    return pred();
  }
};

}  // namespace

TEST_F(AwaitableTest, AssetLoadsRunInSequenceAndStopAtTheFirstFailure) {
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  ASSERT_NE(res, nullptr);

  auto empty = VYQAwaitableExtension::AwaitLoadAssets(res, {});
  EXPECT_TRUE(empty.IsCompleted()) << "nothing to load: complete at once";
  EXPECT_TRUE(empty.Result().empty());

  Outcome<std::vector<std::shared_ptr<eng::Asset>>> all;
  auto ok = Await(VYQAwaitableExtension::AwaitLoadAssets(res, {"Assets/AwaitTest/a.txt", "Assets/AwaitTest/c.txt"}), &all);
  ASSERT_TRUE(RunUntil([&] { return all.done; }));
  ASSERT_EQ(all.error, "");
  ASSERT_EQ(all.value.size(), 2u);
  // The cast yields null for another asset type, so both pointers are asserted before their text
  // is read.
  auto* a = dynamic_cast<eng::TextAsset*>(all.value[0].get());
  auto* c = dynamic_cast<eng::TextAsset*>(all.value[1].get());
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a->text(), "alpha");
  EXPECT_EQ(c->text(), "gamma") << "each result stands at its name's position";

  res->ForceUnloadUnusedAssets();
  Outcome<std::vector<std::shared_ptr<eng::Asset>>> broken;
  // Only the middle name lacks a file. The star image does exist, as the typed load test shows, so
  // its use count of zero below comes from the sequence stopping and not from a failed load.
  auto bad = Await(VYQAwaitableExtension::AwaitLoadAssets(
                       res, {"Assets/AwaitTest/a.txt", "Assets/AwaitTest/missing.txt", "Assets/Demo/star.svg"}),
                   &broken);
  ASSERT_TRUE(RunUntil([&] { return broken.done; }));
  EXPECT_NE(broken.error, "") << "the second name's failure ends the await";
  EXPECT_TRUE(broken.value.empty());
  // Extra frames give a wrongly issued third request the chance to show up before the count is
  // read.
  Frames(5);
  EXPECT_EQ(res->AssetUseCount("Assets/Demo/star.svg"), 0) << "the third name is never requested";
}

TEST_F(AwaitableTest, TypedAssetLoadChecksTheType) {
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  Outcome<std::shared_ptr<eng::Texture>> tex;
  auto t1 = Await(VYQAwaitableExtension::AwaitLoadAsset<eng::Texture>(res, "Assets/Demo/star.svg"), &tex);
  ASSERT_TRUE(RunUntil([&] { return tex.done; }));
  EXPECT_EQ(tex.error, "");
  EXPECT_NE(tex.value, nullptr);

  // A second asset await while one is pending is refused; the first still completes.
  Outcome<std::shared_ptr<eng::TextAsset>> first, second;
  auto t2 = Await(VYQAwaitableExtension::AwaitLoadAsset<eng::TextAsset>(res, "Assets/AwaitTest/a.txt"), &first);
  // No frame runs between these two calls, so the first load is still pending here. The refusal
  // arrives within the call itself: second.done is checked without a tick.
  auto t3 = Await(VYQAwaitableExtension::AwaitLoadAsset<eng::TextAsset>(res, "Assets/AwaitTest/c.txt"), &second);
  EXPECT_TRUE(second.done);
  EXPECT_NE(second.error.find("already awaited"), std::string::npos) << second.error;
  ASSERT_TRUE(RunUntil([&] { return first.done; }));
  EXPECT_EQ(first.error, "");
  ASSERT_NE(first.value, nullptr);
  EXPECT_EQ(first.value->text(), "alpha");
}

TEST_F(AwaitableTest, SceneWebRequestAndDownloadComplete) {
  Outcome<bool> scene;
  auto s = Await(VYQAwaitableExtension::AwaitLoadScene(VYQGameEntryBase::Scene(), "Assets/AwaitTest/Scene.prefab"), &scene);
  ASSERT_TRUE(RunUntil([&] { return scene.done; }));
  EXPECT_EQ(scene.error, "");
  EXPECT_TRUE(scene.value);
  // The object is found by the name inside the prefab's JSON, AwaitScene, not by the file name
  // Scene.
  EXPECT_NE(eng::GameObject::FindByPath("AwaitScene/Child"), nullptr);

  Outcome<bool> missingScene;
  auto s2 = Await(VYQAwaitableExtension::AwaitLoadScene(VYQGameEntryBase::Scene(), "Assets/AwaitTest/None.prefab"),
                  &missingScene);
  ASSERT_TRUE(RunUntil([&] { return missingScene.done; }));
  EXPECT_NE(missingScene.error, "");

  std::string dir = TmpDir("awaitable-files");
  Write(dir + "/body.bin", "payload");
  Outcome<std::vector<uint8_t>> body;
  auto w = Await(VYQAwaitableExtension::AwaitAddWebRequest(VYQGameEntryBase::WebRequest(), "file://" + dir + "/body.bin", {}),
                 &body);
  ASSERT_TRUE(RunUntil([&] { return body.done; }));
  EXPECT_EQ(body.error, "");
  EXPECT_EQ(std::string(body.value.begin(), body.value.end()), "payload");

  // Starts only after the first request has ended, because a second pending await of the same kind
  // would be refused.
  Outcome<std::vector<uint8_t>> noBody;
  auto w2 = Await(VYQAwaitableExtension::AwaitAddWebRequest(VYQGameEntryBase::WebRequest(), "file://" + dir + "/none.bin", {}),
                  &noBody);
  ASSERT_TRUE(RunUntil([&] { return noBody.done; }));
  EXPECT_NE(noBody.error, "") << "a failed request reaches the routine as an error";

  Outcome<bool> got;
  std::string target = dir + "/copy.bin";
  auto d = Await(VYQAwaitableExtension::AwaitAddDownload(VYQGameEntryBase::Download(), target, "file://" + dir + "/body.bin"),
                 &got);
  ASSERT_TRUE(RunUntil([&] { return got.done; }));
  EXPECT_EQ(got.error, "");
  EXPECT_TRUE(got.value);
  // The awaited result is just a flag, so the file on disk is checked separately.
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(AwaitableTest, EventsOfOtherSerialIdsAreIgnored) {
  std::string dir = TmpDir("awaitable-events");
  Write(dir + "/x.bin", "x");
  Outcome<bool> got;
  auto d = Await(VYQAwaitableExtension::AwaitAddDownload(VYQGameEntryBase::Download(), dir + "/y.bin", "file://" + dir + "/x.bin"),
                 &got);
  fw::EventComponent* events = VYQGameEntryBase::Event();
  // The forged events carry the same paths as the real download and differ only in the serial id.
  // Matching by path would end the await here, as a success or as a failure.
  events->FireNow(this, fw::DownloadSuccessEventArgs::Create(-12345, dir + "/y.bin", "file://" + dir + "/x.bin", 1, {}));
  events->FireNow(this, fw::DownloadFailureEventArgs::Create(-12345, dir + "/y.bin", "file://" + dir + "/x.bin", 0, {}));
  EXPECT_FALSE(got.done) << "a success event with another serial id leaves the download pending";
  ASSERT_TRUE(RunUntil([&] { return got.done; }));
  EXPECT_TRUE(got.value);

  // An entity await completes with the entity the show event carries.
  Outcome<fw::Entity*> shown;
  auto e = Await(VYQAwaitableExtension::AwaitShowEntity(VYQGameEntryBase::Entity(), typeid(void), 0, 42), &shown);
  // Entity 42 is awaited, so a success for 41 must pass unnoticed, while the failure for 42 ends
  // the await. FireNow calls its handlers before it returns, which is why the outcome is checked
  // with no frame in between.
  auto* other = fw::ReferencePool::Acquire<fw::ShowEntitySuccessEventArgs>();
  other->entityId = 41;
  events->FireNow(this, other);
  EXPECT_FALSE(shown.done);
  auto* failure = fw::ReferencePool::Acquire<fw::ShowEntityFailureEventArgs>();
  failure->entityId = 42;
  failure->errorMessage = "no such entity asset";
  events->FireNow(this, failure);
  ASSERT_TRUE(shown.done);
  EXPECT_EQ(shown.error, "no such entity asset");
}

TEST(ShareWaitTest, OneObjectPerDurationAndKind) {
  const eng::WaitForSeconds& a = VYQShareWait::ForSeconds(0.5f);
  const eng::WaitForSeconds& b = VYQShareWait::ForSeconds(0.5f);
  EXPECT_EQ(&a, &b) << "asked twice, the same object";
  EXPECT_FLOAT_EQ(a.seconds, 0.5f);
  const eng::WaitForSecondsRealtime& r = VYQShareWait::ForRealtime(0.5f);
  // The two wait types are different classes, so their addresses are compared as untyped pointers.
  EXPECT_NE(static_cast<const void*>(&r), static_cast<const void*>(&a));
  EXPECT_NE(&VYQShareWait::ForSeconds(0.25f), &a);
  EXPECT_EQ(&VYQShareWait::EndOfFrame(), &VYQShareWait::EndOfFrame());
  EXPECT_EQ(&VYQShareWait::FixedStep(), &VYQShareWait::FixedStep());
}

TEST_F(AwaitableTest, SharedWaitsPauseRoutines) {
  auto* go = eng::GameObject::Create("Waiter");
  auto* h = go->AddComponent<WaitHost>();
  int ticks = 0;
  // The counter is passed as a parameter and not captured: parameters are copied into the
  // coroutine frame, while captures stay in the lambda object.
  auto body = [](int* n) -> eng::Routine {
    for (int i = 0; i < 3; ++i) {
      co_await VYQShareWait::ForSeconds(0.1f);
      ++*n;
    }
  };
  h->StartCoroutine(body(&ticks));
  // Three frames are 0.05 s, short of the first 0.1 s wait. The 30 that follow bring the total to
  // 0.55 s, enough for all three waits, which need about 0.3 s.
  Frames(3);
  EXPECT_EQ(ticks, 0);
  Frames(30);  // half a second at the deterministic 60 frames a second
  EXPECT_EQ(ticks, 3);
}
