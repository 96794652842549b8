/*
 * Collects procedures until the first framework update, then hands them to the Fsm module and
 * starts the entrance one. The machine is made and destroyed through that module; this component
 * keeps only a pointer, which is dropped at shutdown.
 */
#include "framework/procedure/procedure.h"

#include "engine/core/log.h"
#include "framework/fsm/fsm_component.h"

namespace fw {

void ProcedureComponent::AddProcedure(std::unique_ptr<ProcedureBase> procedure) {
  if (started_) {
    eng::Log::Error("Procedures can not be added once the procedure machine has started");
    return;
  }
  pending_.push_back(std::move(procedure));
}

bool ProcedureComponent::StartProcedures() {
  if (started_) return fsm_ != nullptr;
  // Set before the checks, so a start that fails is not tried again each frame; later calls just
  // return whether a machine exists.
  started_ = true;
  if (pending_.empty()) {
    eng::Log::Warning("No procedure is set; the procedure machine does not start");
    return false;
  }
  if (!entrance_) {
    eng::Log::Error("Entrance procedure is invalid");
    return false;
  }
  FsmComponent* fsms = Framework::Get<FsmComponent>();
  if (!fsms) {
    eng::Log::Error("The procedure machine needs the Fsm module");
    return false;
  }
  fsm_ = fsms->CreateFsm<ProcedureComponent>("", this, std::move(pending_));
  pending_.clear();
  if (!fsm_) return false;
  return fsm_->Start(*entrance_);
}

void ProcedureComponent::OnFrameworkUpdate(float, float) {
  if (!started_) StartProcedures();
}

void ProcedureComponent::OnFrameworkShutdown() {
  if (fsm_) {
    if (FsmComponent* fsms = Framework::Get<FsmComponent>()) fsms->DestroyFsm(fsm_);
    else fsm_->Shutdown();
  }
  fsm_ = nullptr;
  pending_.clear();
}

ProcedureBase* ProcedureComponent::currentProcedure() const {
  // The cast holds because AddProcedure admits only ProcedureBase states.
  return fsm_ ? static_cast<ProcedureBase*>(fsm_->currentState()) : nullptr;
}

float ProcedureComponent::currentProcedureTime() const { return fsm_ ? fsm_->currentStateTime() : 0; }

}  // namespace fw
