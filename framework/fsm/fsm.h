// Finite state machines: states with OnInit / OnEnter / OnUpdate / OnLeave / OnDestroy hooks, one
// current state, typed named data. ChangeState leaves the current state and then enters the next
// one at once; it is safe from inside OnUpdate (the leaving state's OnUpdate just returns after it).
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "framework/base/variable.h"

namespace fw {

template <class TOwner>
class Fsm;

template <class TOwner>
class FsmState {
 public:
  virtual ~FsmState() = default;

 protected:
  friend class Fsm<TOwner>;
  /// Once, when the machine is made.
  virtual void OnInit(Fsm<TOwner>& /*fsm*/) {}
  /// When this state becomes current.
  virtual void OnEnter(Fsm<TOwner>& /*fsm*/) {}
  /// Once per frame while current; seconds of game time and of real time.
  virtual void OnUpdate(Fsm<TOwner>& /*fsm*/, float /*elapsed*/, float /*realElapsed*/) {}
  /// When another state replaces this one, or the machine shuts down (isShutdown).
  virtual void OnLeave(Fsm<TOwner>& /*fsm*/, bool /*isShutdown*/) {}
  /// Once, when the machine is destroyed.
  virtual void OnDestroy(Fsm<TOwner>& /*fsm*/) {}

  template <class TState>
  void ChangeState(Fsm<TOwner>& fsm) {
    fsm.template ChangeState<TState>();
  }
};

/// What every machine offers without knowing its owner type.
class FsmBase {
 public:
  explicit FsmBase(std::string name) : name_(std::move(name)) {}
  virtual ~FsmBase() = default;
  FsmBase(const FsmBase&) = delete;
  FsmBase& operator=(const FsmBase&) = delete;

  const std::string& name() const { return name_; }
  virtual const std::type_info& ownerType() const = 0;
  virtual int stateCount() const = 0;
  bool isRunning() const { return currentIndex_ >= 0; }
  bool isDestroyed() const { return destroyed_; }
  /// Seconds of game time since the current state was entered.
  float currentStateTime() const { return currentStateTime_; }
  /// Type of the current state, or null.
  virtual const std::type_info* currentStateType() const = 0;

  virtual void Update(float elapsed, float realElapsed) = 0;
  /// Leaves the current state (isShutdown) and destroys every state. Idempotent.
  virtual void Shutdown() = 0;

  // Named data shared by the states ("NextSceneId" and the like).
  bool HasData(const std::string& name) const { return data_.count(name) != 0; }
  /// The value when it exists and is exactly a T, else null.
  template <class T>
  const T* GetData(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second.template Get<T>();
  }
  template <class T>
  T GetDataOr(const std::string& name, T def) const {
    const T* p = GetData<T>(name);
    return p ? *p : def;
  }
  void SetData(const std::string& name, Variable value) { data_[name] = std::move(value); }
  bool RemoveData(const std::string& name) { return data_.erase(name) != 0; }

 protected:
  std::string name_;
  std::unordered_map<std::string, Variable> data_;
  int currentIndex_ = -1;
  float currentStateTime_ = 0;
  bool destroyed_ = false;
};

template <class TOwner>
class Fsm : public FsmBase {
 public:
  using State = FsmState<TOwner>;

  /// Makes the machine and calls OnInit on every state in order. States of one type may appear once.
  Fsm(std::string name, TOwner* owner, std::vector<std::unique_ptr<State>> states)
      : FsmBase(std::move(name)), owner_(owner), states_(std::move(states)) {
    for (size_t i = 0; i < states_.size(); ++i) {
      if (!states_[i]) {
        eng::Log::Error("FSM '" + name_ + "': a state is null");
        states_.erase(states_.begin() + long(i--));
        continue;
      }
      for (size_t j = 0; j < i; ++j)
        if (typeid(*states_[j]) == typeid(*states_[i])) {
          eng::Log::Error("FSM '" + name_ + "': the same state type is given twice");
          states_.erase(states_.begin() + long(i--));
          break;
        }
    }
    for (auto& s : states_) s->OnInit(*this);
  }
  ~Fsm() override { Shutdown(); }

  TOwner* owner() const { return owner_; }
  const std::type_info& ownerType() const override { return typeid(TOwner); }
  int stateCount() const override { return int(states_.size()); }
  const std::type_info* currentStateType() const override {
    return currentIndex_ >= 0 ? &typeid(*states_[size_t(currentIndex_)]) : nullptr;
  }
  State* currentState() const { return currentIndex_ >= 0 ? states_[size_t(currentIndex_)].get() : nullptr; }

  template <class TState>
  bool HasState() const {
    return IndexOf(typeid(TState)) >= 0;
  }
  template <class TState>
  TState* GetState() const {
    int i = IndexOf(typeid(TState));
    return i >= 0 ? static_cast<TState*>(states_[size_t(i)].get()) : nullptr;
  }
  std::vector<State*> GetAllStates() const {
    std::vector<State*> v;
    for (auto& s : states_) v.push_back(s.get());
    return v;
  }

  /// Enters the first state. Refused (logged) when already running or the state is unknown.
  template <class TState>
  bool Start() {
    return Start(typeid(TState));
  }
  bool Start(const std::type_info& type) {
    if (destroyed_) return Fail("is destroyed");
    if (isRunning()) return Fail("is already running");
    int i = IndexOf(type);
    if (i < 0) return Fail(std::string("has no state ") + type.name());
    currentIndex_ = i;
    currentStateTime_ = 0;
    states_[size_t(i)]->OnEnter(*this);
    return true;
  }

  template <class TState>
  bool ChangeState() {
    return ChangeState(typeid(TState));
  }
  bool ChangeState(const std::type_info& type) {
    if (destroyed_ || !isRunning()) return Fail("is not running; cannot change state");
    int i = IndexOf(type);
    if (i < 0) return Fail(std::string("has no state ") + type.name());
    states_[size_t(currentIndex_)]->OnLeave(*this, false);
    if (destroyed_) return false;  // destroyed from inside OnLeave
    currentIndex_ = i;
    currentStateTime_ = 0;
    states_[size_t(i)]->OnEnter(*this);
    return true;
  }

  void Update(float elapsed, float realElapsed) override {
    if (destroyed_ || currentIndex_ < 0) return;
    currentStateTime_ += elapsed;
    states_[size_t(currentIndex_)]->OnUpdate(*this, elapsed, realElapsed);
  }

  void Shutdown() override {
    if (destroyed_) return;
    if (currentIndex_ >= 0) {
      State* s = states_[size_t(currentIndex_)].get();
      currentIndex_ = -1;
      s->OnLeave(*this, true);
    }
    destroyed_ = true;
    for (auto& s : states_) s->OnDestroy(*this);
    data_.clear();
    currentStateTime_ = 0;
  }

 private:
  int IndexOf(const std::type_info& t) const {
    for (size_t i = 0; i < states_.size(); ++i)
      if (typeid(*states_[i]) == t) return int(i);
    return -1;
  }
  bool Fail(const std::string& why) {
    eng::Log::Error("FSM '" + name_ + "' " + why);
    return false;
  }

  TOwner* owner_;
  std::vector<std::unique_ptr<State>> states_;
};

}  // namespace fw
