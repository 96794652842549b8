#include "framework/base/framework_component.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/system.h"
#include "engine/scene/game_object.h"
#include "framework/base/asset_loader.h"

namespace fw {

namespace {
std::vector<FrameworkComponent*>& List() {
  static std::vector<FrameworkComponent*> list;
  return list;
}
std::function<void()>& RestartHandler() {
  static std::function<void()> h;
  return h;
}
int gUpdating = 0;
bool gUnsorted = false;

// Ticks the framework's modules in the engine's Update phase, after the components' Update.
class FrameworkSystem : public eng::EngineSystem {
 public:
  int order() const override { return 100; }
  void Update() override { Framework::Update(eng::Time::deltaTime(), eng::Time::unscaledDeltaTime()); }
};

}  // namespace

void Framework::EnsureTicking() {
  eng::Engine* e = eng::Engine::Current();
  if (e && !e->GetSystem<FrameworkSystem>()) e->AddSystem(std::make_unique<FrameworkSystem>());
}

FrameworkComponent::FrameworkComponent() { Framework::Register(this); }

FrameworkComponent::~FrameworkComponent() { Framework::Unregister(this); }

void FrameworkComponent::Awake() { OnFrameworkInit(); }

void FrameworkComponent::OnDestroy() {
  // When the framework object goes, every module on it goes: release them in reverse tick order
  // so that, for example, forms close while the event module can still deliver.
  eng::GameObject* go = gameObject();
  std::vector<FrameworkComponent*> same;
  for (FrameworkComponent* c : List())
    if (c->gameObject() == go && !c->shutdown_) same.push_back(c);
  for (auto it = same.rbegin(); it != same.rend(); ++it) (*it)->DoShutdown();
  DoShutdown();
  Framework::Unregister(this);
}

void FrameworkComponent::DoShutdown() {
  if (shutdown_) return;
  shutdown_ = true;
  OnFrameworkShutdown();
}

const std::vector<FrameworkComponent*>& Framework::Components() { return List(); }

void Framework::Register(FrameworkComponent* c) {
  auto& l = List();
  if (std::find(l.begin(), l.end(), c) != l.end()) return;
  l.push_back(c);
  gUnsorted = true;
  EnsureTicking();
}

void Framework::Unregister(FrameworkComponent* c) { std::erase(List(), c); }

void Framework::Update(float elapsed, float realElapsed) {
  auto& l = List();
  // Priorities are fixed per class; sort lazily so registration order never matters.
  if (gUpdating == 0 && gUnsorted) {
    std::stable_sort(l.begin(), l.end(), [](auto* a, auto* b) { return a->Priority() < b->Priority(); });
    gUnsorted = false;
  }
  BuiltinAssetLoader::Instance().Update();
  ++gUpdating;
  // Modules may be added or removed while ticking: index loop, re-checked each step.
  for (size_t i = 0; i < l.size(); ++i) {
    FrameworkComponent* c = l[i];
    if (c->shutdown_ || !c->isActiveAndEnabled()) continue;
    c->OnFrameworkUpdate(elapsed, realElapsed);
  }
  --gUpdating;
}

void Framework::Shutdown(ShutdownType type) {
  std::vector<FrameworkComponent*> l = List();
  std::stable_sort(l.begin(), l.end(), [](auto* a, auto* b) { return a->Priority() < b->Priority(); });
  eng::Log::Info("Shutdown framework (" + std::to_string(int(type)) + ")");
  for (auto it = l.rbegin(); it != l.rend(); ++it) (*it)->DoShutdown();
  switch (type) {
    case ShutdownType::None:
      break;
    case ShutdownType::Restart:
      if (RestartHandler()) RestartHandler()();
      else eng::Log::Warning("Shutdown(Restart) without a restart handler; the framework stays released");
      break;
    case ShutdownType::Quit:
      if (eng::Engine::Current()) eng::Engine::Current()->SendQuit();
      break;
  }
}

void Framework::SetRestartHandler(std::function<void()> handler) { RestartHandler() = std::move(handler); }

int Framework::FrameCount() { return eng::Engine::Current() ? eng::Time::frameCount() : 0; }

}  // namespace fw
