// FrameworkComponent: base of every framework module (Base, Event, UI, Resource, ...), and
// Framework: the registry that finds them and ticks them once per frame in a fixed order.
//
// Each module is an eng::Component on the framework's scene object. It registers itself when it is
// made, so the game's entry object can bind its accessors with Framework::Get<T>(). A framework
// EngineSystem calls OnFrameworkUpdate(elapsed, realElapsed) on every module, lowest Priority()
// first; Framework::Shutdown releases the modules in the reverse order.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace fw {

/// What happens after the modules are released: nothing, a restart, or quitting the application.
enum class ShutdownType { None = 0, Restart = 1, Quit = 2 };

/// Tick order of the framework's modules (lower first). Gaps leave room for game modules.
namespace ModulePriority {
inline constexpr int Base = 0;
inline constexpr int Event = 10;  // delivers last frame's queued events before anything else runs
inline constexpr int Resource = 20;
inline constexpr int WebRequest = 30;
inline constexpr int Download = 40;
inline constexpr int DataTable = 50;
inline constexpr int Localization = 55;
inline constexpr int Config = 56;
inline constexpr int Scene = 60;
inline constexpr int Sound = 65;
inline constexpr int ObjectPool = 70;
inline constexpr int Entity = 75;
inline constexpr int UI = 80;
inline constexpr int Fsm = 90;
inline constexpr int Procedure = 95;
inline constexpr int DataNode = 100;
inline constexpr int Setting = 105;
inline constexpr int Network = 110;
inline constexpr int Debugger = 120;
}  // namespace ModulePriority

class FrameworkComponent : public eng::Component {
 public:
  FrameworkComponent();
  ~FrameworkComponent() override;

  /// Tick order; fixed per class.
  virtual int Priority() const = 0;
  /// Once per frame while the module is alive and not shut down. `elapsed` is scaled game time,
  /// `realElapsed` unscaled, both in seconds.
  virtual void OnFrameworkUpdate(float /*elapsed*/, float /*realElapsed*/) {}
  /// Releases everything the module holds (forms closed with isShutdown=true, queues emptied, ...).
  /// Called once: by Framework::Shutdown, or when the module's object is destroyed.
  virtual void OnFrameworkShutdown() {}
  /// Called from Awake, once the component sits on its object.
  virtual void OnFrameworkInit() {}

  bool isShutdown() const { return shutdown_; }

 protected:
  void Awake() final;
  void OnDestroy() final;

 private:
  friend class Framework;
  void DoShutdown();
  bool shutdown_ = false;
};

class Framework {
 public:
  /// The live module of type T (first registered), or null.
  template <class T>
  static T* Get() {
    for (FrameworkComponent* c : Components())
      if (T* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  /// Live modules in tick order.
  static const std::vector<FrameworkComponent*>& Components();

  /// Ticks every live module once (the framework system calls this each frame).
  static void Update(float elapsed, float realElapsed);

  /// Releases every module (reverse tick order), then: None does nothing more, Restart runs the
  /// restart handler, Quit asks the engine to quit.
  static void Shutdown(ShutdownType type);
  /// Called on Shutdown(Restart) after the modules are released (the app rebuilds its scene).
  static void SetRestartHandler(std::function<void()> handler);

  /// Frame number of the engine (0 without an engine).
  static int FrameCount();
  /// Makes sure the running engine ticks the framework (done on the first module or load request).
  static void EnsureTicking();

 private:
  friend class FrameworkComponent;
  static void Register(FrameworkComponent* c);
  static void Unregister(FrameworkComponent* c);
};

}  // namespace fw
