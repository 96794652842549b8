// EventComponent: subscribe handlers by event id and deliver pooled event records to them.
//
//   Fire(sender, args)    queued: delivered during the event module's update of the next frame
//   FireNow(sender, args) immediate: every handler has run when it returns
//
/// Both take ownership of `args` (which must come from ReferencePool) and give it back to the pool
/// after delivery. Handlers of one id run in subscription order; a handler may subscribe or
/// unsubscribe any handler (itself included) while it runs: removed handlers are not called again,
/// added ones are called from the next delivery on. Handlers must not keep the record.
#pragma once

#include <unordered_map>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/event/event_handler.h"
#include "framework/event/game_event_args.h"

namespace fw {

class EventComponent : public FrameworkComponent {
  ENG_COMPONENT(EventComponent)
 public:
  EventComponent();
  ~EventComponent() override;
  /// The live event module, or null.
  static EventComponent* Instance();

  int Priority() const override { return ModulePriority::Event; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Number of handlers subscribed to `id`.
  int Count(int id) const;
  /// Number of queued records not yet delivered.
  int QueuedCount() const { return int(queue_.size()); }
  /// Whether this handler (same method of the same object) is subscribed to `id`.
  bool Check(int id, const EventHandler& handler) const;
  /// Adds the handler; a handler already subscribed to `id` is refused (false, warning).
  bool Subscribe(int id, const EventHandler& handler);
  /// Removes the handler; false when it was not subscribed.
  bool Unsubscribe(int id, const EventHandler& handler);
  /// Receives records whose id has no handler (optional).
  void SetDefaultHandler(const EventHandler& handler) { defaultHandler_ = handler; }

  void Fire(const void* sender, GameEventArgs* args);
  void FireNow(const void* sender, GameEventArgs* args);

 private:
  struct HandlerList {
    std::vector<EventHandler> handlers;  // empty entries are removed ones awaiting compaction
    int live = 0;
    int dispatching = 0;
    bool dirty = false;
  };
  struct Queued {
    const void* sender;
    GameEventArgs* args;
    int frame;
  };
  void Deliver(const void* sender, GameEventArgs* args);

  std::unordered_map<int, HandlerList> handlers_;
  std::vector<Queued> queue_;
  std::vector<Queued> delivering_;
  EventHandler defaultHandler_;
  int dispatchDepth_ = 0;
};

/// Fires through the live event module; without one the record is just returned to the pool.
void FireEvent(const void* sender, GameEventArgs* args);
void FireEventNow(const void* sender, GameEventArgs* args);

/// A subscription that ends when this object dies (or on Reset): a closed form or a destroyed
/// service can never receive an event through it.
class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(int id, const EventHandler& handler);
  ~EventSubscription() { Reset(); }
  EventSubscription(EventSubscription&& o) noexcept;
  EventSubscription& operator=(EventSubscription&& o) noexcept;
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  void Reset();
  bool active() const { return active_; }

 private:
  int id_ = 0;
  EventHandler handler_;
  bool active_ = false;
};

}  // namespace fw
