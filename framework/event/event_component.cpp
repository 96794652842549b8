/*
 * Delivers pooled event records to handlers looked up by event id, either at once or from a queue
 * drained in a later frame. Both routes go through Deliver, which runs the handlers of one id in
 * order; its caller then releases the record, handled or not. A handler list may change while it
 * is walked: removal then only empties a slot, and the outermost delivery of that id compacts the
 * list. The free functions and EventSubscription reach the module through one instance pointer and
 * cope with it being null.
 */
#include "framework/event/event_component.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "framework/pool/reference_pool.h"

namespace fw {

namespace {
EventComponent* gInstance = nullptr;
}

EventComponent::EventComponent() { gInstance = this; }

EventComponent::~EventComponent() {
  for (auto& q : queue_) ReferencePool::Release(q.args);
  queue_.clear();
  // Cleared only while it still points here, so destroying an older instance does not unregister a
  // newer one.
  if (gInstance == this) gInstance = nullptr;
}

EventComponent* EventComponent::Instance() { return gInstance; }

int EventComponent::Count(int id) const {
  auto it = handlers_.find(id);
  // The list size would overcount during delivery, when removed handlers still occupy emptied
  // slots.
  return it == handlers_.end() ? 0 : it->second.live;
}

bool EventComponent::Check(int id, const EventHandler& handler) const {
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return false;
  for (const EventHandler& h : it->second.handlers)
    if (h && h == handler) return true;
  return false;
}

bool EventComponent::Subscribe(int id, const EventHandler& handler) {
  if (!handler) {
    eng::Log::Error("Event handler is invalid (event " + std::to_string(id) + ")");
    return false;
  }
  if (Check(id, handler)) {
    eng::Log::Warning("Event handler is already subscribed to event " + std::to_string(id));
    return false;
  }
  HandlerList& l = handlers_[id];
  l.handlers.push_back(handler);
  l.live++;
  return true;
}

bool EventComponent::Unsubscribe(int id, const EventHandler& handler) {
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return false;
  HandlerList& l = it->second;
  for (size_t i = 0; i < l.handlers.size(); ++i) {
    if (l.handlers[i] && l.handlers[i] == handler) {
      l.live--;
      // Deliver walks this list by index, so erasing now would shift the rest: if A in A, B, C
      // removed itself at index 0, B would move to 0 and be skipped.
      if (l.dispatching > 0) {
        l.handlers[i] = EventHandler();
        l.dirty = true;
      } else {
        l.handlers.erase(l.handlers.begin() + long(i));
      }
      return true;
    }
  }
  return false;
}

void EventComponent::Fire(const void* sender, GameEventArgs* args) {
  if (!args) return;
  if (isShutdown()) {
    ReferencePool::Release(args);
    return;
  }
  // The frame stamp holds the record back: one fired in frame 10 goes out once the count reaches
  // 11, even if this module has yet to update in frame 10.
  queue_.push_back({sender, args, Framework::FrameCount()});
}

void EventComponent::FireNow(const void* sender, GameEventArgs* args) {
  if (!args) return;
  if (!isShutdown()) Deliver(sender, args);
  ReferencePool::Release(args);
}

void EventComponent::Deliver(const void* sender, GameEventArgs* args) {
  int id = args->Id();
  auto it = handlers_.find(id);
  if (it == handlers_.end() || it->second.live == 0) {
    if (defaultHandler_) defaultHandler_(sender, *args);
    return;
  }
  // The map never erases entries while the module lives, so this reference stays valid even when
  // handlers subscribe to other ids during the call.
  HandlerList& l = it->second;
  // The per-list count lets a nested delivery of the same id leave compaction to the outermost
  // one; dispatchDepth_ spans all ids and tells shutdown that some list is in use.
  l.dispatching++;
  dispatchDepth_++;
  size_t n = l.handlers.size();  // handlers added during delivery wait for the next one
  for (size_t i = 0; i < n && i < l.handlers.size(); ++i) {
    if (isShutdown()) break;
    if (!l.handlers[i]) continue;
    EventHandler h = l.handlers[i];  // a copy keeps a lambda alive if it unsubscribes itself
    try {
      h(sender, *args);
    } catch (const std::exception& ex) {
      eng::Log::Error("Event " + std::to_string(id) + " handler threw: " + ex.what());
    } catch (...) {
      eng::Log::Error("Event " + std::to_string(id) + " handler threw");
    }
  }
  dispatchDepth_--;
  if (--l.dispatching == 0 && l.dirty) {
    std::erase_if(l.handlers, [](const EventHandler& h) { return !h; });
    l.dirty = false;
  }
}

void EventComponent::OnFrameworkUpdate(float, float) {
  if (queue_.empty()) return;
  int now = Framework::FrameCount();
  // Only records fired in earlier frames; the queue is in firing order, so they form a prefix.
  size_t k = 0;
  while (k < queue_.size() && queue_[k].frame < now) ++k;
  if (k == 0) return;
  // Taken out of queue_ first, because handlers may call Fire and grow it. With now at 8 and
  // frames 7, 7, 8 queued, k is 2 and the third record stays.
  delivering_.assign(queue_.begin(), queue_.begin() + long(k));
  queue_.erase(queue_.begin(), queue_.begin() + long(k));
  for (Queued& q : delivering_) {
    if (!isShutdown()) Deliver(q.sender, q.args);
    // Runs even after a shutdown in mid-batch, since these records are no longer in queue_ for
    // OnFrameworkShutdown to release.
    ReferencePool::Release(q.args);
  }
  delivering_.clear();
}

void EventComponent::OnFrameworkShutdown() {
  for (auto& q : queue_) ReferencePool::Release(q.args);
  queue_.clear();
  if (dispatchDepth_ > 0) {
    // Shut down from inside a handler: keep the lists (they are being walked), empty them.
    for (auto& [id, l] : handlers_) {
      for (auto& h : l.handlers) h = EventHandler();
      l.live = 0;
      l.dirty = true;
    }
  } else {
    handlers_.clear();
  }
  defaultHandler_ = EventHandler();
}

void FireEvent(const void* sender, GameEventArgs* args) {
  if (EventComponent* e = EventComponent::Instance()) e->Fire(sender, args);
  else ReferencePool::Release(args);
}

void FireEventNow(const void* sender, GameEventArgs* args) {
  if (EventComponent* e = EventComponent::Instance()) e->FireNow(sender, args);
  else ReferencePool::Release(args);
}

EventSubscription::EventSubscription(int id, const EventHandler& handler) : id_(id), handler_(handler) {
  // A refused duplicate leaves active_ false, so this object's end does not remove the
  // subscription made elsewhere.
  if (EventComponent* e = EventComponent::Instance()) active_ = e->Subscribe(id, handler);
}

EventSubscription::EventSubscription(EventSubscription&& o) noexcept
    : id_(o.id_), handler_(std::move(o.handler_)), active_(o.active_) {
  o.active_ = false;
}

EventSubscription& EventSubscription::operator=(EventSubscription&& o) noexcept {
  if (this != &o) {
    Reset();
    id_ = o.id_;
    handler_ = std::move(o.handler_);
    active_ = o.active_;
    o.active_ = false;
  }
  return *this;
}

void EventSubscription::Reset() {
  if (!active_) return;
  active_ = false;
  if (EventComponent* e = EventComponent::Instance()) e->Unsubscribe(id_, handler_);
}

}  // namespace fw
