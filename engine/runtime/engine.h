// Engine: owns the world, the scheduler, the systems and the graphics device, and runs the frame loop.
//
// One Engine per process at a time (tests create and destroy them in turn). Frame order of Tick():
//   platform events -> time -> input -> systems EarlyUpdate -> Start -> fixed steps (FixedUpdate,
//   systems FixedStep, fixed-step routines) -> Start -> Update -> systems Update -> routines ->
//   LateUpdate -> systems LateUpdate -> render -> end-of-frame routines -> systems EndOfFrame ->
//   deferred destruction -> present -> frame pacing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/routine/routine.h"
#include "engine/runtime/system.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"

namespace eng {

class Graphics;
class TweenManager;
class PlayerPrefs;

enum class VideoMode {
  None,       // no graphics at all (logic tests)
  Offscreen,  // SDL "offscreen" driver with EGL (headless rendering)
  Window,     // a real window
};

struct EngineOptions {
  VideoMode video = VideoMode::None;
  /// Fixed frame delta, no sleeping; real time advances by the same delta.
  bool deterministic = false;
  float frameDelta = 1.0f / 60.0f;
  int width = 1080, height = 1920;
  int targetFrameRate = 60;
  std::string title = "Sorvane";
  /// Use SDL's software renderer (fallback when no GL ES 2 is available).
  bool softwareRenderer = false;
  /// Load the player-preferences file from the user data folder at start-up.
  bool loadPrefs = true;
  /// Draw one frame in this many; 0 draws only when a frame or a render target is read back.
  /// Headless runs nobody watches spend most of their time drawing frames at phone size.
  int renderEvery = 1;
};

class Engine {
 public:
  explicit Engine(const EngineOptions& options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineOptions& options() const { return options_; }
  World& world() { return *world_; }
  Scheduler& scheduler() { return *scheduler_; }
  Graphics* graphics() { return graphics_.get(); }
  TweenManager& tweens() { return *tweens_; }

  /// Runs one frame. Returns false once quit has been requested and carried out.
  bool Tick();
  /// Runs n frames (stops early on quit). Returns the number run.
  int RunFrames(int n);
  /// Runs until quit.
  void Run();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// Adds a system ticked by the frame loop; the engine owns it.
  EngineSystem* AddSystem(std::unique_ptr<EngineSystem> s);
  void RemoveSystem(EngineSystem* s);
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  /// Application events as the platform would send them (also used by tests).
  void SendPause(bool paused);
  void SendFocus(bool focused);
  /// Sends OnApplicationQuit to components and systems (once), then requests quit.
  void SendQuit();
  bool paused() const { return paused_; }

  /// Scripted input played frame by frame (owned by the engine once set).
  void SetInputScript(std::unique_ptr<InputScript> script);
  InputScript* inputScript() { return script_.get(); }
  /// Called for "screenshot FILE" lines of a script.
  std::function<void(const std::string&)> onScriptScreenshot;

  /// Milliseconds the last frame spent in update (logic), render (submission) and present (the
  /// driver drawing what was submitted).
  double lastUpdateMs() const { return lastUpdateMs_; }
  double lastRenderMs() const { return lastRenderMs_; }
  double lastPresentMs() const { return lastPresentMs_; }

 private:
  void PollPlatformEvents();
  void AdvanceTime();
  void RunFixedSteps();
  template <class F>
  void ForSystems(F&& f);

  EngineOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Graphics> graphics_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  TweenManager* tweens_ = nullptr;  // owned through systems_
  std::unique_ptr<InputScript> script_;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  bool paused_ = false;
  bool sdlEvents_ = false;
  int targetFrameRate_ = 60;
  double fixedAccumulator_ = 0;
  uint64_t startCounter_ = 0;
  uint64_t lastCounter_ = 0;
  double lastUpdateMs_ = 0, lastRenderMs_ = 0, lastPresentMs_ = 0;
};

}  // namespace eng
