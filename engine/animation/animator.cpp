/*
 * Runs a state machine of clips, one step per TickAnimation. The setters and Play just record
 * parameter values or a pending state; the tick then enters the pending state, or takes a
 * transition, or else moves time on. Enter sets the state and its time, and Advance poses the
 * object and fires the events passed. SyncController ties the value and binding lists to the
 * current controller, so it has to run before they are indexed.
 */
#include "engine/animation/animator.h"

#include "engine/animation/animation_event.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace eng {

using detail::kAnimEpsilon;

int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

// Uses Find so that destruction doesn't create a new system.
Animator::~Animator() {
  if (registered_)
    if (auto* s = AnimationSystem::Find()) s->Remove(this);
}

// Rebuilds the lists when the controller pointer or its state count has changed, and otherwise
// keeps them. A rebuild drops the running state and asks for the default one at the next tick.
// values_ follows the order of the controller's parameters, so an index from FindParameter fits
// both; triggers start at 0.
void Animator::SyncController() {
  if (synced_ == controller.get() && (!controller || bindings_.size() == controller->states.size())) return;
  synced_ = controller.get();
  current_ = -1;
  time_ = 0;
  bindings_.clear();
  values_.clear();
  if (!controller) return;
  bindings_.resize(controller->states.size());
  for (const AnimatorParameter& p : controller->parameters) {
    float v = 0;
    if (p.type == AnimatorParameterType::Float) v = p.defaultFloat;
    else if (p.type == AnimatorParameterType::Int) v = float(p.defaultInt);
    else if (p.type == AnimatorParameterType::Bool) v = p.defaultBool ? 1.0f : 0.0f;
    values_.push_back(v);
  }
  pendingEnter_ = true;
  pendingState_ = -1;
  pendingTime_ = 0;
}

// Syncs even when called from a const getter, so that a parameter read or set before the first
// tick finds the defaults in place and not an empty list.
int Animator::Param(const std::string& name, bool warn) const {
  const_cast<Animator*>(this)->SyncController();
  int i = controller ? controller->FindParameter(name) : -1;
  if (i < 0 && warn)
    Log::Warning("Animator: no parameter '" + name + "' on '" + (gameObject() ? gameObject()->name() : "") + "'", this);
  return i;
}

void Animator::SetTrigger(const std::string& name) {
  if (int i = Param(name, true); i >= 0) values_[size_t(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = Param(name, true); i >= 0) values_[size_t(i)] = 0;
}
void Animator::SetBool(const std::string& name, bool v) {
  if (int i = Param(name, true); i >= 0) values_[size_t(i)] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  int i = Param(name, true);
  return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::SetFloat(const std::string& name, float v) {
  if (int i = Param(name, true); i >= 0) values_[size_t(i)] = v;
}
float Animator::GetFloat(const std::string& name) const {
  int i = Param(name, true);
  return i >= 0 ? values_[size_t(i)] : 0.0f;
}
void Animator::SetInteger(const std::string& name, int v) {
  if (int i = Param(name, true); i >= 0) values_[size_t(i)] = float(v);
}
int Animator::GetInteger(const std::string& name) const {
  int i = Param(name, true);
  return i >= 0 ? int(values_[size_t(i)]) : 0;
}

// Clearing synced_ defeats the early return in SyncController, which forces the rebuild for an
// unchanged controller.
void Animator::Rebind() {
  synced_ = nullptr;
  SyncController();
}

bool Animator::HasState(const std::string& stateName) const { return controller && controller->FindState(stateName) >= 0; }

const std::string& Animator::currentStateName() const {
  static const std::string none;
  if (!controller || current_ < 0 || current_ >= int(controller->states.size())) return none;
  return controller->states[size_t(current_)].name;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!controller || current_ < 0 || current_ >= int(controller->states.size())) return info;
  const AnimatorStateDef& s = controller->states[size_t(current_)];
  info.name = s.name;
  info.length = s.clip ? s.clip->length() : 0.0f;
  // Not wrapped: a looping 2 s clip at 5 s gives 2.5. A state with no clip or almost no length
  // gives 1, so it counts as played through.
  info.normalizedTime = info.length > kAnimEpsilon ? time_ / info.length : 1.0f;
  info.loop = detail::IsLooping(WrapOfCurrent());
  return info;
}

// Takes effect at the next tick, and a second call before then replaces the first. The sync comes
// first because a later rebuild would set pendingState_ back to -1. OnEnable resets it too, so a
// call made before enabling is lost.
bool Animator::Play(const std::string& stateName, float normalizedTime) {
  SyncController();
  int i = controller ? controller->FindState(stateName) : -1;
  if (i < 0) {
    Log::Warning("Animator: no state '" + stateName + "' on '" + (gameObject() ? gameObject()->name() : "") + "'", this);
    return false;
  }
  pendingEnter_ = true;
  pendingState_ = i;
  pendingTime_ = normalizedTime;
  return true;
}

// Needs a valid current_. Modes that don't loop all become ClampForever, which holds the last
// pose.
WrapMode Animator::WrapOfCurrent() const {
  const AnimationClip* c = controller->states[size_t(current_)].clip.get();
  WrapMode w = c ? c->wrapMode : WrapMode::Default;
  return detail::IsLooping(w) ? w : WrapMode::ClampForever;
}

// A normalised time of 0.5 in a 2 s clip starts at 1 s; negative values start at 0.
void Animator::Enter(int state, float normalizedTime) {
  current_ = state;
  const AnimationClip* c = controller->states[size_t(state)].clip.get();
  time_ = std::max(0.0f, normalizedTime) * (c ? c->length() : 0.0f);
  // Tells an Advance still running for the previous state to stop firing its events.
  ++serial_;
}

bool Animator::ConditionsHold(const AnimatorTransition& t, float normalized) const {
  // Compares unwrapped time, so on a looping clip an exit time of 0.5 stays satisfied after the
  // first half pass and doesn't wait for the same point in each loop.
  if (t.hasExitTime && normalized < t.exitTime - kAnimEpsilon) return false;
  if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
  for (const AnimatorCondition& c : t.conditions) {
    int i = controller->FindParameter(c.parameter);
    // A condition on an unknown parameter blocks the transition.
    if (i < 0) return false;
    float v = values_[size_t(i)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Poses first, then fires events, so handlers see the object in its new pose. Returns false when
// the component no longer exists.
bool Animator::Advance(float from, float to, bool includeFrom) {
  const AnimatorStateDef& def = controller->states[size_t(current_)];
  if (!def.clip) return true;
  // A handler may replace the controller; this keeps the clip and its event list alive during the
  // walk.
  std::shared_ptr<AnimationClip> hold = def.clip;
  const float len = hold->length();
  const WrapMode w = WrapOfCurrent();
  std::shared_ptr<LifeToken> life = this->life();
  const uint32_t serial = serial_;
  GameObject* go = gameObject();
  ClipBinding& b = bindings_[size_t(current_)];
  b.Bind(hold.get(), go);
  b.Sample(WrapClipTime(to, len, w));
  // life outlives the component, so it is tested before any member is touched.
  if (!life->object) return false;
  if (!isActiveAndEnabled() || serial_ != serial) return true;
  ForEachCrossedEvent(hold->events(), len, w, from, to, includeFrom, [&](const AnimationEvent& e) {
    SendAnimationEvent(go, e);
    // Play in a handler leaves serial_ alone, so the remaining events of this step still fire
    // before the new state is entered.
    return life->object != nullptr && serial_ == serial && isActiveAndEnabled();
  });
  return life->object != nullptr;
}

void Animator::TickAnimation(float dt, float unscaledDt) {
  SyncController();
  if (!controller || controller->states.empty()) return;
  const int count = int(controller->states.size());
  if (pendingEnter_) {
    // Cleared before Advance, as is pendingTime_, so that a Play made by an event handler survives
    // for the next tick.
    pendingEnter_ = false;
    int s = pendingState_;
    if (s < 0 || s >= count) {
      s = controller->defaultState.empty() ? 0 : controller->FindState(controller->defaultState);
      if (s < 0) {
        Log::Warning("Animator: default state '" + controller->defaultState + "' does not exist", this);
        s = 0;
      }
    }
    Enter(s, pendingTime_);
    pendingTime_ = 0;
    // An empty range with its start included: events exactly at the entry time fire, and no time
    // passes on this tick.
    Advance(time_, time_, true);
    return;
  }
  if (current_ < 0) return;
  const AnimatorStateDef& cur = controller->states[size_t(current_)];
  const float len = cur.clip ? cur.clip->length() : 0.0f;
  const float normalized = len > kAnimEpsilon ? time_ / len : 1.0f;
  // List order is priority: the first transition that holds wins. Times are tested as they stood
  // before this frame's step.
  for (const AnimatorTransition& t : controller->transitions) {
    const bool any = t.from.empty() || t.from == "Any";
    if (!any && t.from != cur.name) continue;
    int to = controller->FindState(t.to);
    // An unknown target is skipped. A transition that names its own state as source may re-enter
    // it; one from any state may not.
    if (to < 0 || (any && to == current_)) continue;
    if (!ConditionsHold(t, normalized)) continue;
    // Only the transition taken uses up its triggers; those of transitions that failed stay set.
    for (const AnimatorCondition& c : t.conditions) {
      int i = controller->FindParameter(c.parameter);
      if (i >= 0 && controller->parameters[size_t(i)].type == AnimatorParameterType::Trigger) values_[size_t(i)] = 0;
    }
    Enter(to, 0);
    Advance(0, 0, true);
    // Event handlers may have changed the controller by now, so the loop must not go on with its
    // references.
    return;
  }
  // The speeds multiply: a 0.02 s frame at speed 2 in a state with speed 0.5 moves 0.02 s.
  const float step = (updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt) * speed * cur.speed;
  const float from = time_;
  time_ += step;
  // With a negative speed the state plays backwards and stops at its start, even if the clip
  // loops.
  if (time_ < 0) time_ = 0;
  Advance(from, time_, false);
}

void Animator::OnEnable() {
  if (auto* sys = AnimationSystem::Get()) {
    sys->Add(this);
    registered_ = true;
  }
  SyncController();
  // Set here as well because SyncController returns early for an unchanged controller. Parameter
  // values therefore survive disabling, while the state starts over.
  pendingEnter_ = true;
  pendingState_ = -1;
  pendingTime_ = 0;
}

void Animator::OnDisable() {
  if (registered_)
    if (auto* sys = AnimationSystem::Find()) sys->Remove(this);
  registered_ = false;
  current_ = -1;
  time_ = 0;
}

void Animator::OnDestroy() {
  if (registered_)
    if (auto* sys = AnimationSystem::Find()) sys->Remove(this);
  registered_ = false;
}

}  // namespace eng
