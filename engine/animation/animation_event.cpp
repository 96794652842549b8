#include "engine/animation/animation_event.h"

#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
std::unordered_map<std::string, std::vector<detail::EventInvoker>>& Methods() {
  static auto* m = new std::unordered_map<std::string, std::vector<detail::EventInvoker>>();
  return *m;
}
}  // namespace

namespace detail {
void AddAnimationEventMethod(const std::string& name, EventInvoker invoke) {
  Methods()[name].push_back(std::move(invoke));
}
}  // namespace detail

int SendAnimationEvent(GameObject* receiver, const AnimationEvent& e) {
  if (!receiver || receiver->IsDestroying()) return 0;
  int calls = 0;
  auto it = Methods().find(e.functionName);
  if (it != Methods().end()) {
    // The calls may add or remove components: walk a snapshot of weak handles.
    std::vector<Ref<Component>> comps(receiver->components().begin(), receiver->components().end());
    const std::vector<detail::EventInvoker>& invokers = it->second;
    for (const Ref<Component>& rc : comps) {
      Component* c = rc.get();
      if (!c || c->IsDestroying()) continue;
      // Later registrations first, so a subclass's own method wins over its base's.
      for (size_t i = invokers.size(); i-- > 0;)
        if (invokers[i](c, e)) {
          ++calls;
          break;
        }
    }
  }
  if (calls == 0) {
    static std::set<std::string> warned;
    if (warned.insert(e.functionName).second)
      Log::Warning("Animation: event '" + e.functionName + "' on '" + receiver->name() + "' has no receiver", receiver);
  }
  return calls;
}

}  // namespace eng
