// The remote media loader on a scripted image loader: references per URL, release, newest request
// per target, the waiting queue, three tries, the fault cases, and video file names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "devserver/dev_server.h"
#include "engine/core/paths.h"
#include "engine/video/video_player.h"
#include "framework/webrequest/web_request_component.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "framework/sound/sound_component.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "tests/game/support/media_fixture.h"
#include "tests/game/support/play_fixture.h"

namespace gametest {
namespace {

using RemoteMediaTest = MediaFixture;

// A reference belongs to a pair of mark and image, not to a load call: ResourceCount goes up only
// when a new pair binds to the URL. The rows below run in order on the same two images, so each
// expected count depends on the rows before it.
TEST_F(RemoteMediaTest, CacheEntriesCountOneReferencePerBinding) {
  eng::Image* a = NewImage("A");
  eng::Image* b = NewImage("B");
  loader->LoadImage("Form", a, "u/one", false, nullptr);
  script->Succeed("u/one");
  // The entry exists only once the load has succeeded, and the image shows the very sprite the
  // entry holds, not a copy of its own.
  VYQResourceLoaderCacheData* one = loader->CacheEntry("u/one");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(a->sprite(), one->Sprite);
  EXPECT_EQ(one->ResourceCount, 1);

  // The two counts are the ResourceCount expected for u/one and u/two after this step has run on
  // top of the earlier ones.
  struct Step {
    const char* what;
    std::string mark;
    eng::Image* image;
    std::string url;
    int oneCount, twoCount;
  };
  // Traced through, u/one goes 1, 1, 2, 3, 2. In the last row b gives up its hold on u/one as it
  // takes u/two, while a keeps both of its holds, under Form and under Other.
  const Step steps[] = {
      {"the same image again under one mark holds one", "Form", a, "u/one", 1, 0},
      {"a second image under the same mark adds one", "Form", b, "u/one", 2, 0},
      {"the same image under another mark adds one", "Other", a, "u/one", 3, 0},
      {"switching an image to another URL moves its reference", "Form", b, "u/two", 2, 1},
  };
  // u/two must be cached before the loop, because every row reads its count through CacheEntry.
  // Releasing Seed brings that count back to 0 but leaves the entry in place, so the last row
  // binds to a cached picture without another load.
  loader->LoadImage("Seed", NewImage("Seed"), "u/two", false, nullptr);
  script->Succeed("u/two");
  loader->UnspawnCacheData("Seed");
  for (const Step& s : steps) {
    loader->LoadImage(s.mark, s.image, s.url, false, nullptr);
    EXPECT_EQ(loader->CacheEntry("u/one")->ResourceCount, s.oneCount) << s.what;
    EXPECT_EQ(loader->CacheEntry("u/two")->ResourceCount, s.twoCount) << s.what;
  }
}

// The marks are prefixes of one another on purpose. With prefix or substring matching, releasing
// Form1 would also take the hold of Form10.
TEST_F(RemoteMediaTest, ReleasingAMarkMatchesTheWholeName) {
  eng::Image* a = NewImage("A");
  eng::Image* b = NewImage("B");
  loader->LoadImage("Form1", a, "u/pic", false, nullptr);
  script->Succeed("u/pic");
  loader->LoadImage("Form10", b, "u/pic", false, nullptr);
  ASSERT_EQ(loader->CacheEntry("u/pic")->ResourceCount, 2);
  loader->UnspawnCacheData("Form1");
  EXPECT_EQ(loader->CacheEntry("u/pic")->ResourceCount, 1);  // Form10 keeps its picture
  EXPECT_EQ(loader->bindingCount(), 1);
  EXPECT_EQ(a->sprite(), loader->CacheEntry("u/pic")->Sprite);  // a UI image goes on showing it
  // No binding carries exactly this mark, so the call must change nothing. A match by prefix would
  // drop Form10 here.
  loader->UnspawnCacheData("Form");
  EXPECT_EQ(loader->bindingCount(), 1);
  loader->UnspawnCacheData("Form10");
  // At 0 references the entry is still in the cache. Only AutoReleaseUnusedResources removes it,
  // under the conditions of the next test.
  EXPECT_EQ(loader->CacheEntry("u/pic")->ResourceCount, 0);
}

// An entry goes only if three things hold together: nothing references it, it has been idle long
// enough, and the cache is over its capacity.
TEST_F(RemoteMediaTest, IdleEntriesAreReleasedOnlyOverCapacity) {
  // 20 entries: 6 unheld and idle for 61 s, 14 held.
  for (int i = 0; i < 20; ++i) {
    const std::string url = "u/" + std::to_string(i);
    loader->LoadImage(i < 6 ? "Gone" : "Held", NewImage(url), url, false, nullptr);
    script->Succeed(url);
  }
  // Pictures u/0 to u/5 drop to 0 references here and become candidates; the 14 under Held keep
  // theirs.
  loader->UnspawnCacheData("Gone");
  nowMs += 59'000;
  loader->AutoReleaseUnusedResources();
  EXPECT_EQ(loader->cacheCount(), 20) << "used 59 s ago: kept";
  // The idle time is now 61 s, past the limit that 59 s did not reach. All six candidates qualify,
  // but going from 20 to 16 takes only four of them: u/0 to u/3 go, and u/4 and u/5 stay although
  // they are just as idle.
  nowMs += 2'000;
  loader->AutoReleaseUnusedResources();
  EXPECT_EQ(loader->cacheCount(), 16) << "the walk stops once the cache is back at its capacity";
  EXPECT_EQ(loader->CacheEntry("u/0"), nullptr);
  EXPECT_EQ(loader->CacheEntry("u/3"), nullptr);
  EXPECT_NE(loader->CacheEntry("u/4"), nullptr);
  EXPECT_NE(loader->CacheEntry("u/5"), nullptr);
  loader->AutoReleaseUnusedResources();
  EXPECT_EQ(loader->cacheCount(), 16) << "within capacity nothing more goes";
}

// Two things are kept apart: the callback of a request, which is answered when its own URL ends,
// and the sprite of the image, which follows only the last URL asked for.
TEST_F(RemoteMediaTest, NewestRequestOfATargetWins) {
  eng::Image* image = NewImage("Image");
  Answers a, b;
  loader->LoadImage("Form", image, "u/a", false, a.Callback());
  loader->LoadImage("Form", image, "u/b", false, b.Callback());
  script->Succeed("u/a");
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.status, CALL_SUCCESS);
  EXPECT_EQ(image->sprite(), nullptr) << "A arrived after the image asked for B";
  // The end of u/a must not clear the image's task, since u/b is still on its way and needs the
  // task to know it is the wanted one.
  ASSERT_NE(VYQResourceLoaderComponent::Task(image), nullptr);
  EXPECT_EQ(VYQResourceLoaderComponent::Task(image)->filePath, "u/b");
  script->Succeed("u/b");
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(image->sprite(), loader->CacheEntry("u/b")->Sprite);
  EXPECT_EQ(VYQResourceLoaderComponent::Task(image), nullptr) << "every URL it asked for has ended";

  // A cached B shows at once; the pending C that came first never replaces it.
  eng::Image* other = NewImage("Other");
  // This time the older request is the slow one: u/c has to be fetched, while u/b is in the cache
  // from the first half of the test.
  loader->LoadImage("Form", other, "u/c", false, nullptr);
  loader->LoadImage("Form", other, "u/b", false, nullptr);
  EXPECT_EQ(other->sprite(), loader->CacheEntry("u/b")->Sprite);
  script->Succeed("u/c");
  EXPECT_EQ(other->sprite(), loader->CacheEntry("u/b")->Sprite);
}

// Requests are keyed by URL. A second target joins the pending request with its own callback, so
// one load ends in a sprite and an answer for both.
TEST_F(RemoteMediaTest, OneRequestServesEveryTargetOfAURL) {
  eng::Image* a = NewImage("A");
  eng::Image* b = NewImage("B");
  Answers first, second, again;
  loader->LoadImage("Form", a, "u/shared", false, first.Callback());
  loader->LoadImage("Form", b, "u/shared", false, second.Callback());
  // Image a already waits for this URL, so the new callback is not added and is never called. What
  // takes effect is the priority, which becomes 5 for the one shared request.
  loader->LoadImage("Form", a, "u/shared", false, again.Callback(), 5);
  EXPECT_EQ(loader->pendingCount(), 1);
  EXPECT_EQ(loader->Pending("u/shared")->Priority, 5);
  script->Succeed("u/shared");
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(again.calls, 0) << "a repeated ask of the same target only sets the priority";
  EXPECT_EQ(a->sprite(), b->sprite());
  EXPECT_NE(a->sprite(), nullptr);
  EXPECT_EQ(script->loadsOf["u/shared"], 1);
}

// The limit of ten is on loads that have started, not on requests held: pendingCount includes
// those that only wait.
TEST_F(RemoteMediaTest, AtMostTenPendingAndTheRestWait) {
  for (int i = 0; i < 11; ++i) loader->PreDownload("u/" + std::to_string(i), ResType::Image, nullptr);
  EXPECT_EQ(loader->pendingCount(), 11);
  // Requests u/0 to u/9 reach the image loader, and u/10 is kept with IsLoading false.
  EXPECT_EQ(script->started.size(), 10u);
  EXPECT_FALSE(loader->Pending("u/10")->IsLoading);
  // A file already on disk never waits.
  script->onDisk.insert("u/disk");
  loader->LoadImage("Form", NewImage("Disk"), "u/disk", false, nullptr);
  EXPECT_TRUE(loader->Pending("u/disk")->IsLoading);
  // One ending starts one waiting request.
  script->Succeed("u/3");
  // The disk load has not ended yet, so u/10 gets its turn from the end of u/3 alone.
  EXPECT_TRUE(loader->Pending("u/10")->IsLoading);
  EXPECT_EQ(script->loadsOf["u/10"], 1);
}

// The test sets the retry clock, retryNow, by hand, so it can stand just before and just after
// each pause without real waiting.
TEST_F(RemoteMediaTest, ThreeTriesPacedThenOneFailure) {
  eng::Image* image = NewImage("Image");
  Answers answers;
  loader->LoadImage("Form", image, "u/broken", false, answers.Callback());
  // Each try's pause, jitter included: the second try after 1 to 1.5 s, the third 2 to 3 s later.
  // Frames pass in between, as fast as a headless run draws them: only the clock starts a try.
  struct Pause {
    double soonest, latest;
  };
  for (Pause p : {Pause{1.0, 1.5}, Pause{2.0, 3.0}}) {
    const int tries = script->loadsOf["u/broken"];
    // Both limits are measured from the moment of the failure. For the second pause the clock is
    // set to 1.99 s, where no try may come, and then to 3.01 s, where one must have come whatever
    // the jitter was.
    const double failedAt = retryNow;
    script->Fail("u/broken");
    retryNow = failedAt + p.soonest - 0.01;
    Frames(3);
    EXPECT_EQ(script->loadsOf["u/broken"], tries) << "a try before its pause of at least " << p.soonest << " s";
    // A failure that will be retried is not reported; the requester hears only the final outcome.
    EXPECT_EQ(answers.calls, 0);
    retryNow = failedAt + p.latest + 0.01;
    Frames(1);
    EXPECT_EQ(script->loadsOf["u/broken"], tries + 1) << "no try after a pause of " << p.latest << " s";
  }
  script->Fail("u/broken");  // the third failure answers at once
  EXPECT_EQ(script->loadsOf["u/broken"], 3);
  EXPECT_EQ(answers.calls, 1);
  EXPECT_EQ(answers.status, CALL_FALIED);
  EXPECT_EQ(answers.entry, nullptr);
  EXPECT_EQ(loader->pendingCount(), 0);
  EXPECT_EQ(image->sprite(), nullptr);
}

// A load can end without a usable asset and without a failure event. It must still answer once
// with a failure and leave the pending list, or it would hold its slot for good.
TEST_F(RemoteMediaTest, LoadsThatEndWithoutAnythingFailAndFreeTheirSlot) {
  struct Case {
    const char* what;
    ResType kind;
    std::function<void(ImageLoadListener&)> answer;
  };
  const Case cases[] = {
      {"a video of 0 bytes", ResType::Video,
       [](ImageLoadListener& l) {
         // The asset is passed on with no bytes in it. Two events follow each other here, yet the
         // requester must get one answer, not two.
         LoadedAsset empty;
         l(ImageLoadEvent::LoadedSource, &empty);
         l(ImageLoadEvent::Complete, nullptr);
       }},
      {"a load that completes with no asset and no failure", ResType::Image,
       [](ImageLoadListener& l) { l(ImageLoadEvent::Complete, nullptr); }},
  };
  Answers none;
  // No loader event follows for this kind, so the failure has to come from within the PreDownload
  // call itself.
  loader->PreDownload("u/of-no-kind", ResType::None, none.Callback());
  EXPECT_EQ(none.status, CALL_FALIED) << "a request that could never start";
  EXPECT_EQ(loader->pendingCount(), 0);
  for (const Case& c : cases) {
    Answers answers;
    // Each case gets a URL of its own, so nothing left from the previous case can answer for it.
    const std::string url = std::string("u/") + c.what;
    loader->PreDownload(url, c.kind, answers.Callback());
    ASSERT_NE(script->Last(url), nullptr);
    // The listener is copied out first, so the call does not depend on the script's record staying
    // as it is while the request ends.
    auto listener = script->Last(url)->listener;
    c.answer(listener);
    EXPECT_EQ(answers.calls, 1) << c.what;
    EXPECT_EQ(answers.status, CALL_FALIED) << c.what;
    EXPECT_EQ(loader->pendingCount(), 0) << c.what;
  }
}

// PreDownload has no target image to tell requesters apart, so each call for the same URL adds its
// callback, unlike the repeated LoadImage of one image above.
TEST_F(RemoteMediaTest, PreDownloadsAnswerEveryRequesterAndCancelDropsOnlyWaitingOnes) {
  Answers first, second, cached;
  loader->PreDownload("u/v", ResType::Video, first.Callback());
  loader->PreDownload("u/v", ResType::Video, second.Callback(), 3);
  LoadedAsset video;
  // The video needs some content, since one of 0 bytes counts as a failed load.
  video.bytes = "mp4";
  script->Succeed("u/v", video);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.status, CALL_SUCCESS);

  script->onDisk.insert("u/there");
  // For a file on disk the answer comes before PreDownload returns, and no pending request is left
  // behind.
  loader->PreDownload("u/there", ResType::Image, cached.Callback());
  EXPECT_EQ(cached.calls, 1);
  EXPECT_EQ(cached.status, CALL_SUCCESS);
  EXPECT_EQ(loader->Pending("u/there"), nullptr);

  // Ten of these start and u/10 waits, so u/late is sure to be waiting too when it is cancelled.
  for (int i = 0; i < 11; ++i) loader->PreDownload("u/" + std::to_string(i), ResType::Image, nullptr);
  Answers dropped;
  loader->PreDownload("u/late", ResType::Image, dropped.Callback());
  loader->CancelLoad("u/late");
  loader->CancelLoad("u/0");  // started: goes on
  EXPECT_EQ(loader->Pending("u/late"), nullptr);
  ASSERT_NE(loader->Pending("u/0"), nullptr);
  script->Succeed("u/0");
  // Cancelling removes the request silently: its callback gets neither success nor failure, even
  // after the end of u/0 frees a slot.
  EXPECT_EQ(dropped.calls, 0);
}

// A name is built from an underscore, a hash of the URL, and the last segment of the path, with
// either kind of slash ending a segment.
TEST_F(RemoteMediaTest, VideoFilesAreNamedFromTheWholeUrl) {
  const std::string slash = VYQResourceLoaderComponent::VideoFileName("http://h/assets/V/clip.mp4");
  const std::string back = VYQResourceLoaderComponent::VideoFileName("http:\\\\h\\assets\\V\\clip.mp4");
  EXPECT_EQ(slash.front(), '_');
  // The last nine characters are the underscore and clip.mp4, so the segment keeps its name and
  // extension behind the hash.
  EXPECT_EQ(slash.substr(slash.size() - 9), "_clip.mp4");
  EXPECT_EQ(back.substr(back.size() - 9), "_clip.mp4");
  EXPECT_NE(slash, back) << "the hash is of the URL as given";
  // A last segment of two dots must not survive into the name, where it would read as a step to
  // the parent directory.
  EXPECT_EQ(VYQResourceLoaderComponent::VideoFileName("http://h/..").find(".."), std::string::npos);
}

}  // namespace
}  // namespace gametest

// A clip from the content server plays on an audio source of the scene; the "Music" group's
// switch and volume hold for it as for the game's own music.
namespace playtest {
namespace {

using RemoteClipTest = PlayFixture;

TEST_F(RemoteClipTest, AClipFromTheServerFollowsTheMusicGroupsSwitchAndVolume) {
  fw::SoundGroup* music = VYQGameEntryBase::Sound()->GetSoundGroup("Music");
  ASSERT_NE(music, nullptr);
  music->set_volume(0.6f);
  // Volume and switch are set before the source exists, so SetAudioSource has to bring the group's
  // present state to it and not only pass on later changes.
  music->set_mute(true);
  eng::GameObject* go = eng::GameObject::Create("RemoteClip");
  auto* source = go->AddComponent<eng::AudioSource>();
  auto clip = eng::AudioClip::DecodeFile(
      std::string(SORVANE_SOURCE_DIR) + "/assets/GameMain/VYQResources/Sounds/bgm_home.ogg", "remote");
  ASSERT_NE(clip, nullptr);
  VYQResourceLoaderComponent::SetAudioSource(source, clip);
  // Muting does not hold back playback: the clip runs silently, so it can be heard as soon as the
  // switch comes back on.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->mute) << "switched off before it came: silent from its first sample";
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
  // From here on nothing touches the source directly. Both changes must reach it through the group
  // it was attached to.
  music->set_mute(false);
  music->set_volume(0.3f);
  EXPECT_FALSE(source->mute);
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  VYQGameEntryBase::Sound()->GetSoundGroup("Sound")->set_mute(true);
  EXPECT_FALSE(source->mute) << "the effects' switch is not the music's";
  VYQGameEntryBase::Sound()->GetSoundGroup("Sound")->set_mute(false);
  eng::DestroyImmediate(go);
  // The group is checked after a frame has passed, and by then it must no longer list the
  // destroyed source.
  Frames();
  EXPECT_EQ(music->attachedCount(), 0);
  // The mute is already off from the checks above, so the volume is the one setting left to put
  // back.
  music->set_volume(1.0f);
}

}  // namespace
}  // namespace playtest
