// Fixture of the remote media tests: the table fixture's engine and framework, a media loader
// component on its own object, and a scripted image loader whose answers the test decides.
#pragma once

#include <deque>
#include <map>
#include <set>

#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "tests/game/support/tables_fixture.h"
#include "ui/widgets/vyq_ui_services.h"

namespace gametest {

/// Records every load and answers only when the test says so (or at once for URLs it knows).
class ScriptedImageLoader : public IVYQImageLoader {
 public:
  struct Started {
    ImageLoadRequest request;
    ImageLoadListener listener;
  };
  std::vector<Started> started;
  std::set<std::string> onDisk;  // answered as cached on disk
  std::map<std::string, int> loadsOf;
  std::deque<std::function<void()>> queued;

  void FetchConfig(const std::string&) override {}
  void SetCipher(const std::string&, const std::string&) override {}
  void SetDiskFolder(const std::string&) override {}
  void SaveDigests() override {}
  bool DiskCacheContains(const std::string& url, ResType) const override { return onDisk.count(url) > 0; }
  bool CacheContains(const std::string& url, ResType) const override { return onDisk.count(url) > 0; }
  std::string DiskCachePath(const std::string& url, ResType) const override { return "/disk/" + url; }
  void ClearMemory(const std::string&) override {}
  void Load(const ImageLoadRequest& request, ImageLoadListener listener) override {
    ++loadsOf[request.url];
    started.push_back({request, std::move(listener)});
  }
  void Pump() override {}

  /// The latest try of `url`.
  Started* Last(const std::string& url) {
    for (auto it = started.rbegin(); it != started.rend(); ++it)
      if (it->request.url == url) return &*it;
    return nullptr;
  }
  /// Answers the latest try of `url` with a picture (or the given asset).
  void Succeed(const std::string& url, LoadedAsset asset = Picture()) {
    Started* s = Last(url);
    ASSERT_NE(s, nullptr) << url;
    auto listener = s->listener;
    listener(ImageLoadEvent::LoadingSource, nullptr);
    listener(ImageLoadEvent::LoadedSource, &asset);
    listener(ImageLoadEvent::Complete, nullptr);
  }
  void Fail(const std::string& url) {
    Started* s = Last(url);
    ASSERT_NE(s, nullptr) << url;
    auto listener = s->listener;
    listener(ImageLoadEvent::Failed, nullptr);
    listener(ImageLoadEvent::Complete, nullptr);
  }
  static LoadedAsset Picture() {
    LoadedAsset a;
    a.sprite = eng::Sprite::FromTexture(eng::Texture::Create(4, 4, {200, 100, 50, 255}));
    return a;
  }
};

struct MediaFixture : TablesFixture {
  VYQResourceLoaderComponent* loader = nullptr;
  ScriptedImageLoader* script = nullptr;
  int64_t nowMs = 1'000'000;
  double retryNow = 100.0;  // the clock of the pauses between tries (seconds)

  void SetUp() override {
    TablesFixture::SetUp();
    VYQResourceLoaderCacheData::Clock = [this] { return nowMs; };
    VYQResourceLoaderComponent::RetryClock = [this] { return retryNow; };
    config->NetConfigs()["ResourceUrl"] = "http://127.0.0.1:1/";
    auto* go = eng::GameObject::Create("ResourceLoader");
    loader = go->AddComponent<VYQResourceLoaderComponent>();
    auto s = std::make_unique<ScriptedImageLoader>();
    script = s.get();
    loader->SetImageLoader(std::move(s));
    VYQGameEntryBase::SetResourceLoader(loader);
    Frames(1);
  }
  void TearDown() override {
    VYQResourceLoaderCacheData::Clock = nullptr;
    VYQResourceLoaderComponent::RetryClock = nullptr;
    TablesFixture::TearDown();
  }
  /// Fails every try of `url`, each next one started once its pause is over.
  void FailEveryTry(const std::string& url) {
    for (int i = 0; i < VYQResourceLoaderComponent::kTries; ++i) {
      if (i > 0) {
        retryNow += 60;
        loader->StartDueRetries();
      }
      script->Fail(url);
    }
  }
  eng::Image* NewImage(const std::string& name) {
    auto* go = eng::GameObject::Create(name);
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<eng::Image>();
  }
  /// A callback that counts its calls and keeps the last status.
  struct Answers {
    int calls = 0, status = 0;
    VYQResourceLoaderCacheData* entry = nullptr;
    ResourceLoaderCallback Callback() {
      return [this](int s, const std::string&, VYQResourceLoaderCacheData* e) {
        ++calls;
        status = s;
        entry = e;
      };
    }
  };
};

}  // namespace gametest
