// FsmComponent: owns the state machines and updates the running ones once per frame.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/fsm/fsm.h"

namespace fw {

class FsmComponent : public FrameworkComponent {
  ENG_COMPONENT(FsmComponent)
 public:
  int Priority() const override { return ModulePriority::Fsm; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Makes a machine; null (logged) when one of that owner type and name exists.
  template <class TOwner>
  Fsm<TOwner>* CreateFsm(const std::string& name, TOwner* owner,
                         std::vector<std::unique_ptr<FsmState<TOwner>>> states) {
    if (Find(typeid(TOwner), name)) {
      eng::Log::Error("FSM '" + name + "' already exists");
      return nullptr;
    }
    auto fsm = std::make_unique<Fsm<TOwner>>(name, owner, std::move(states));
    Fsm<TOwner>* raw = fsm.get();
    fsms_.push_back(std::move(fsm));
    return raw;
  }
  template <class TOwner>
  Fsm<TOwner>* GetFsm(const std::string& name = "") const {
    return static_cast<Fsm<TOwner>*>(Find(typeid(TOwner), name));
  }
  template <class TOwner>
  bool HasFsm(const std::string& name = "") const {
    return Find(typeid(TOwner), name) != nullptr;
  }
  /// Shuts the machine down (leaving its state) and frees it; safe from inside its own update.
  bool DestroyFsm(FsmBase* fsm);
  template <class TOwner>
  bool DestroyFsm(const std::string& name = "") {
    return DestroyFsm(Find(typeid(TOwner), name));
  }
  int Count() const;
  std::vector<FsmBase*> GetAllFsms() const;

 private:
  FsmBase* Find(const std::type_info& owner, const std::string& name) const;
  std::vector<std::unique_ptr<FsmBase>> fsms_;
  int updating_ = 0;
};

}  // namespace fw
