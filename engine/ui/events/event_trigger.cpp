#include "engine/ui/events/event_trigger.h"

namespace eng {

int EventTrigger::AddListener(EventTriggerType type, std::function<void(BaseEventData&)> callback) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e.callback.AddListener(std::move(callback));
  triggers.push_back(Entry{type, {}});
  return triggers.back().callback.AddListener(std::move(callback));
}

bool EventTrigger::RemoveListener(EventTriggerType type, int id) {
  for (Entry& e : triggers)
    if (e.eventID == type && e.callback.RemoveListener(id)) return true;
  return false;
}

void EventTrigger::RemoveAllListeners(EventTriggerType type) {
  for (Entry& e : triggers)
    if (e.eventID == type) e.callback.RemoveAllListeners();
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData& e) {
  // Entries added by a callback wait for the next event; a deque keeps the others in place.
  const size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].eventID == id) triggers[i].callback.Invoke(e);
}

}  // namespace eng
