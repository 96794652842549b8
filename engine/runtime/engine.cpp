/*
 * Drives the program one frame at a time and owns the lifetimes of what the loop uses. The
 * constructor resets process-wide time and input state, so an Engine created after another starts
 * afresh, and only then builds the world. In each Tick, AdvanceTime writes the shared Time::State
 * that the later phases read, and RunFixedSteps turns the frame's scaled delta into whole fixed
 * steps. Platform events and outside callers share the same Send methods for pause, focus and
 * quit.
 */
#include "engine/runtime/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/allocator.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/graphics.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace eng {

namespace {
Engine* gEngine = nullptr;
using SteadyClock = std::chrono::steady_clock;

double NowSeconds() {
  return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
}

// Overrides no hooks: it only gives the manager an owner in systems_, while Tick updates tweens
// through tweens_ at its own point in the frame.
class TweenSystem : public EngineSystem {
 public:
  TweenManager manager;
};
}  // namespace

void RegisterEngineTypes();

Engine::Engine(const EngineOptions& options) : options_(options) {
  if (gEngine) Log::Error("a second Engine was created while one is alive");
  gEngine = this;
  SetAllocatorPolicy();
  targetFrameRate_ = options.targetFrameRate;
  RegisterEngineTypes();

  Time::state() = Time::State();
  Input::Reset();
  Screen::state().width = options.width;
  Screen::state().height = options.height;

  world_ = std::make_unique<World>();
  scheduler_ = std::make_unique<Scheduler>();
  // Ties routine lifetime to components: when the world reports one stopped, its routines end too.
  // The callback dereferences scheduler_, so the scheduler must exist whenever it fires.
  world_->onComponentStopped = [this](Component* c) { scheduler_->StopAllOwnedBy(c); };

  auto ts = std::make_unique<TweenSystem>();
  tweens_ = &ts->manager;
  systems_.push_back(std::move(ts));

  if (options.video != VideoMode::None) {
    // SDL picks its video driver during initialisation, so the hint has to be set first.
    if (options.video == VideoMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("cannot start video: ") + SDL_GetError());
    } else {
      sdlEvents_ = true;
      graphics_ = std::make_unique<Graphics>();
      GraphicsOptions go;
      go.offscreen = options.video == VideoMode::Offscreen;
      go.software = options.softwareRenderer;
      go.width = options.width;
      go.height = options.height;
      go.title = options.title;
      // A null graphics_ is a supported state: Tick then skips drawing but still runs logic, and
      // events are still polled.
      if (!graphics_->Init(go)) graphics_.reset();
    }
  }
  if (options.loadPrefs) PlayerPrefs::Load();

  startCounter_ = 0;
  lastCounter_ = 0;
  Time::state().realtime = 0;
}

Engine::~Engine() {
  // Components go first, while systems and scheduler are still there for their teardown hooks and
  // for onComponentStopped.
  world_->DestroyAll();
  systems_.clear();
  tweens_ = nullptr;
  scheduler_.reset();
  world_.reset();
  // The device is released before the SDL video subsystem it was created on shuts down.
  graphics_.reset();
  if (sdlEvents_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
  // A later Engine may have taken over the pointer, which must then stay.
  if (gEngine == this) gEngine = nullptr;
}

Engine* Engine::Current() { return gEngine; }

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  systems_.push_back(std::move(s));
  // Equal orders keep their insertion order. Sorting moves the owning pointers, not the systems,
  // so raw stays valid.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
  return raw;
}

void Engine::RemoveSystem(EngineSystem* s) {
  std::erase_if(systems_, [s](const auto& p) { return p.get() == s; });
}

template <class F>
void Engine::ForSystems(F&& f) {
  // Systems may be added while iterating; index loop over a snapshot of the count.
  size_t n = systems_.size();
  // The live size is checked as well, keeping the index in range if a callback removes systems.
  for (size_t i = 0; i < n && i < systems_.size(); ++i) f(systems_[i].get());
}

void Engine::SetInputScript(std::unique_ptr<InputScript> script) { script_ = std::move(script); }

void Engine::SendPause(bool paused) {
  // Overlapping events collapse here: losing focus and then being minimized asks for a pause
  // twice, but listeners hear it once.
  if (paused_ == paused) return;
  paused_ = paused;
  ForSystems([paused](EngineSystem* s) { s->ApplicationPause(paused); });
  world_->BroadcastPause(paused);
  if (paused) PlayerPrefs::Save();
}

void Engine::SendFocus(bool focused) { world_->BroadcastFocus(focused); }

void Engine::SendQuit() {
  if (!quitSent_) {
    // Set before the broadcast, so a hook that calls SendQuit again does not start a second round.
    // Saving comes last to include preferences written by the hooks.
    quitSent_ = true;
    world_->BroadcastQuit();
    ForSystems([](EngineSystem* s) { s->ApplicationQuit(); });
    PlayerPrefs::Save();
  }
  quitRequested_ = true;
}

void Engine::PollPlatformEvents() {
  if (!sdlEvents_) return;
  SDL_Event e;
  float w = float(Screen::width()), h = float(Screen::height());
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        SendQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SendPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SendPause(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
            SendPause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            SendPause(false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            SendFocus(false);
            SendPause(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SendFocus(true);
            SendPause(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            SendQuit();
            break;
          default:
            break;
        }
        break;
      default:
        Input::HandleSdlEvent(e, w, h);
        break;
    }
  }
}

void Engine::AdvanceTime() {
  Time::State& t = Time::state();
  double dt;
  if (options_.deterministic) {
    dt = options_.frameDelta;
    t.realtime += dt;
  } else {
    double now = NowSeconds();
    // Zero means no frame has been timed yet. The first delta is then the nominal one, 1/60 s at
    // 60 fps, and max() prevents division by zero when the rate is 0.
    if (lastCounter_ == 0) {
      startCounter_ = uint64_t(now * 1e6);
      dt = 1.0 / std::max(1, targetFrameRate_);
    } else {
      dt = now - double(lastCounter_) / 1e6;
    }
    lastCounter_ = uint64_t(now * 1e6);
    t.realtime = now - double(startCounter_) / 1e6;
  }
  t.unscaledDeltaTime = float(dt);
  // Only the scaled clock is capped, and before scaling: a 0.5 s stall with the default cap and
  // timeScale 2 gives deltaTime 0.667, while unscaledDeltaTime stays 0.5.
  float capped = std::min(float(dt), t.maximumDeltaTime);
  t.deltaTime = capped * t.timeScale;
  t.unscaledTime += float(dt);
  t.time += t.deltaTime;
  t.frameCount += 1;
}

void Engine::RunFixedSteps() {
  Time::State& t = Time::state();
  fixedAccumulator_ += t.deltaTime;
  int guard = 0;
  // With 1/60 s frames and 0.02 s steps, the first frame runs no step, and the second reaches
  // 0.0333, runs one and carries 0.0133 over. The small tolerance stops rounding from delaying a
  // due step by a frame.
  while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime && guard++ < 64) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    // At timeScale 0.5 a 0.02 s step covers 0.04 s unscaled. The zero case matters because a hook
    // can stop time between two steps of this loop.
    t.fixedUnscaledTime += t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
    world_->RunFixedUpdate();
    float fd = t.fixedDeltaTime;
    ForSystems([fd](EngineSystem* s) { s->FixedStep(fd); });
    scheduler_->RunFixedPhase();
    t.inFixedStep = false;
  }
  // Reaching 64 steps drops the remaining backlog, so slow steps cannot pile up work for later
  // frames.
  if (guard >= 64) fixedAccumulator_ = 0;
}

bool Engine::Tick() {
  if (quitRequested_) return false;
  auto frameStart = SteadyClock::now();
  PollPlatformEvents();
  AdvanceTime();

  if (script_) {
    // AdvanceTime has already counted this frame, so the first Tick asks for frame 1.
    for (auto& ev : script_->TakeDue(Time::frameCount())) {
      switch (ev.kind) {
        case ScriptedEvent::Kind::Pointer: Input::Inject(ev.pointer); break;
        case ScriptedEvent::Kind::Key: Input::InjectKey(ev.key, ev.keyDown); break;
        case ScriptedEvent::Kind::Quit: SendQuit(); break;
        case ScriptedEvent::Kind::Screenshot:
          if (onScriptScreenshot) onScriptScreenshot(ev.arg);
          break;
      }
    }
  }
  Input::BeginFrame(Time::unscaledDeltaTime());

  ForSystems([](EngineSystem* s) { s->EarlyUpdate(); });
  world_->RunPendingStarts();
  RunFixedSteps();
  // Repeated because fixed steps may activate components, which need Start before their first
  // Update.
  world_->RunPendingStarts();
  world_->RunUpdate();
  ForSystems([](EngineSystem* s) { s->Update(); });
  scheduler_->RunUpdatePhase();
  tweens_->Update(Time::deltaTime(), Time::unscaledDeltaTime());
  world_->RunLateUpdate();
  ForSystems([](EngineSystem* s) { s->LateUpdate(); });
  auto renderStart = SteadyClock::now();
  lastUpdateMs_ = std::chrono::duration<double, std::milli>(renderStart - frameStart).count();

  const int every = options_.renderEvery;
  // A value of 3 draws frames 3, 6 and 9; 0 draws none here and must not reach the modulo.
  const bool draw = every == 1 || (every > 1 && Time::frameCount() % every == 0);
  if (graphics_) {
    ForSystems([](EngineSystem* s) { s->PreRender(); });
    if (draw) graphics_->RenderFrame();
    else graphics_->SkipFrame();
  }
  lastRenderMs_ = std::chrono::duration<double, std::milli>(SteadyClock::now() - renderStart).count();
  scheduler_->RunEndOfFramePhase();
  ForSystems([](EngineSystem* s) { s->EndOfFrame(); });
  // Runs after the end-of-frame callbacks, which can therefore still use objects queued for
  // destruction.
  world_->ProcessDestroyQueue(Time::time());
  const auto presentStart = SteadyClock::now();
  if (graphics_ && draw) graphics_->Present();
  lastPresentMs_ = std::chrono::duration<double, std::milli>(SteadyClock::now() - presentStart).count();

  if (!options_.deterministic && targetFrameRate_ > 0) {
    // The deadline counts from the frame's start: at 60 fps, 10 ms of work leaves about 6.7 ms of
    // sleep. A late frame does not sleep.
    auto next = frameStart + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate_));
    if (SteadyClock::now() < next) std::this_thread::sleep_until(next);
  }
  return !quitRequested_;
}

int Engine::RunFrames(int n) {
  int i = 0;
  for (; i < n; ++i)
    if (!Tick()) break;
  return i;
}

void Engine::Run() {
  while (Tick()) {
  }
}

}  // namespace eng
