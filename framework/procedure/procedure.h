// Procedures: the states of the game's top-level machine (launch, splash, preload, main, ...).
//
//   class ProcedureLaunch : public fw::ProcedureBase {
//     void OnUpdate(fw::ProcedureOwner& owner, float, float) override { ChangeState<ProcedureSplash>(owner); }
//   };
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/fsm/fsm.h"

namespace fw {

class ProcedureComponent;
using ProcedureOwner = Fsm<ProcedureComponent>;

class ProcedureBase : public FsmState<ProcedureComponent> {
 public:
  using FsmState<ProcedureComponent>::OnInit;
  using FsmState<ProcedureComponent>::OnEnter;
  using FsmState<ProcedureComponent>::OnUpdate;
  using FsmState<ProcedureComponent>::OnLeave;
  using FsmState<ProcedureComponent>::OnDestroy;
};

/// Holds the procedures and starts the entrance one on its first frame (after every component's
/// Start, so the entry object has bound its accessors). Ticked after the Fsm module, so the
/// entrance procedure's first OnUpdate comes one frame after its OnEnter.
class ProcedureComponent : public FrameworkComponent {
  ENG_COMPONENT(ProcedureComponent)
 public:
  int Priority() const override { return ModulePriority::Procedure; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// Adds a procedure (before the machine starts).
  void AddProcedure(std::unique_ptr<ProcedureBase> procedure);
  template <class T, class... Args>
  T* AddProcedure(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = p.get();
    AddProcedure(std::move(p));
    return raw;
  }
  template <class T>
  void SetEntranceProcedure() {
    entrance_ = &typeid(T);
  }
  /// Makes the machine and enters the entrance procedure now (normally done on the first frame).
  bool StartProcedures();

  ProcedureOwner* fsm() const { return fsm_; }
  ProcedureBase* currentProcedure() const;
  float currentProcedureTime() const;
  template <class T>
  bool HasProcedure() const {
    return fsm_ ? fsm_->template HasState<T>() : false;
  }
  template <class T>
  T* GetProcedure() const {
    return fsm_ ? fsm_->template GetState<T>() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<FsmState<ProcedureComponent>>> pending_;
  const std::type_info* entrance_ = nullptr;
  ProcedureOwner* fsm_ = nullptr;
  bool started_ = false;
};

}  // namespace fw
