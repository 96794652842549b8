// Animator: a small state machine of clips. Each state plays one clip; transitions switch states
// when their conditions on the parameters hold (and, with an exit time, once the state has played
// that far). Switches are immediate (no cross-fade).
//
// The controller is a data asset (".asset" of type "AnimatorController") or written in place:
//   "controller": {"defaultState": "Idle",
//                  "states": [{"name": "Idle", "clip": {...}}, {"name": "Open", "clip": "Assets/.../Open.anim"}],
//                  "parameters": [{"name": "open", "type": "Trigger"}, {"name": "shown", "type": "Bool"}],
//                  "transitions": [{"from": "Idle", "to": "Open", "conditions": [{"parameter": "open", "mode": "If"}]},
//                                  {"from": "Open", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}
// A transition from "" or "Any" leaves any state but never re-enters the state it starts from.
// A trigger stays set until a transition uses it (or ResetTrigger).
//
// Each update: the first transition whose conditions hold switches state (the new state shows its
// first pose at once); otherwise the current state advances by the frame's delta (scaled, or real
// seconds with UpdateMode UnscaledTime) times speed. States with a looping clip loop; the others
// hold their last pose. Enabling the component enters the default state afresh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/internal/animation_system.h"
#include "engine/animation/internal/clip_binding.h"
#include "engine/scene/component.h"

namespace eng {

struct AnimatorStateDef {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;

  template <class B>
  static void Reflect(B& b) {
    b.Field("name", &AnimatorStateDef::name);
    b.Field("clip", &AnimatorStateDef::clip);
    b.Field("speed", &AnimatorStateDef::speed);
  }
};

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  template <class B>
  static void Reflect(B& b) {
    b.Field("name", &AnimatorParameter::name);
    b.Field("type", &AnimatorParameter::type);
    b.Field("defaultFloat", &AnimatorParameter::defaultFloat);
    b.Field("defaultInt", &AnimatorParameter::defaultInt);
    b.Field("defaultBool", &AnimatorParameter::defaultBool);
  }
};

/// If / IfNot test a bool or trigger; the others compare a float or int with the threshold.
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;

  template <class B>
  static void Reflect(B& b) {
    b.Field("parameter", &AnimatorCondition::parameter);
    b.Field("mode", &AnimatorCondition::mode);
    b.Field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  std::string from;  // "" or "Any": any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  /// Normalised time of the state from which the transition may be taken.
  float exitTime = 1;

  template <class B>
  static void Reflect(B& b) {
    b.Field("from", &AnimatorTransition::from);
    b.Field("to", &AnimatorTransition::to);
    b.Field("conditions", &AnimatorTransition::conditions);
    b.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    b.Field("exitTime", &AnimatorTransition::exitTime);
  }
};

class AnimatorController : public DataAsset {
  ENG_DATA_ASSET(AnimatorController)
 public:
  std::string defaultState;  // "" = the first state
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;

  /// Index of the state, -1 when absent.
  int FindState(const std::string& name) const;
  int FindParameter(const std::string& name) const;

  template <class B>
  static void Reflect(B& b) {
    b.Field("defaultState", &AnimatorController::defaultState);
    b.Field("states", &AnimatorController::states);
    b.Field("parameters", &AnimatorController::parameters);
    b.Field("transitions", &AnimatorController::transitions);
  }
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component, public AnimationTicked {
  ENG_COMPONENT(Animator)
 public:
  Animator() = default;
  ~Animator() override;

  std::shared_ptr<AnimatorController> controller;
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  /// Jumps to the state at a normalised time (0 = its start, events there fire). False when absent.
  bool Play(const std::string& stateName, float normalizedTime = 0);
  bool HasState(const std::string& stateName) const;
  /// "" before the first update after enabling.
  const std::string& currentStateName() const;
  bool IsInState(const std::string& stateName) const { return currentStateName() == stateName; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;

  // Parameters. Unknown names log a warning and read as zero / false.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  /// Parameters back to their defaults and the default state entered afresh.
  void Rebind();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void TickAnimation(float dt, float unscaledDt) override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("controller", &Animator::controller);
    b.Field("speed", &Animator::speed);
    b.Field("updateMode", &Animator::updateMode);
  }

 private:
  int Param(const std::string& name, bool warn) const;
  void SyncController();
  bool ConditionsHold(const AnimatorTransition& t, float normalized) const;
  void Enter(int state, float normalizedTime);
  /// Samples the current state and fires its events between from and to; false when the
  /// component died or was switched off meanwhile.
  bool Advance(float from, float to, bool includeFrom);
  WrapMode WrapOfCurrent() const;

  const AnimatorController* synced_ = nullptr;
  std::vector<float> values_;  // per parameter (bools and triggers as 0 / 1)
  std::vector<ClipBinding> bindings_;  // per state
  int current_ = -1;
  float time_ = 0;
  bool pendingEnter_ = false;
  float pendingTime_ = 0;
  int pendingState_ = -1;
  uint32_t serial_ = 0;
  bool registered_ = false;
};

}  // namespace eng

ENG_INLINE_DATA_ASSET(eng::AnimatorController)
ENG_ENUM_NAMES(eng::AnimatorParameterType, {"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9})
ENG_ENUM_NAMES(eng::AnimatorConditionMode, {"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6},
               {"NotEqual", 7})
ENG_ENUM_NAMES(eng::AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 2})
