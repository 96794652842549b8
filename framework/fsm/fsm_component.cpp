#include "framework/fsm/fsm_component.h"

#include <algorithm>

namespace fw {

FsmBase* FsmComponent::Find(const std::type_info& owner, const std::string& name) const {
  for (auto& f : fsms_)
    if (f && !f->isDestroyed() && f->ownerType() == owner && f->name() == name) return f.get();
  return nullptr;
}

void FsmComponent::OnFrameworkUpdate(float elapsed, float realElapsed) {
  ++updating_;
  for (size_t i = 0; i < fsms_.size(); ++i)
    if (fsms_[i] && !fsms_[i]->isDestroyed()) fsms_[i]->Update(elapsed, realElapsed);
  if (--updating_ == 0) std::erase_if(fsms_, [](const auto& f) { return !f || f->isDestroyed(); });
}

bool FsmComponent::DestroyFsm(FsmBase* fsm) {
  if (!fsm) return false;
  auto it = std::find_if(fsms_.begin(), fsms_.end(), [&](const auto& f) { return f.get() == fsm; });
  if (it == fsms_.end()) return false;
  fsm->Shutdown();
  // While updating, the machine may be on the call stack: free it after the update pass.
  if (updating_ == 0) fsms_.erase(it);
  return true;
}

void FsmComponent::OnFrameworkShutdown() {
  // Shut down in reverse order of creation; a machine's states may still read the others.
  for (auto it = fsms_.rbegin(); it != fsms_.rend(); ++it)
    if (*it) (*it)->Shutdown();
  if (updating_ == 0) fsms_.clear();
}

int FsmComponent::Count() const {
  int n = 0;
  for (auto& f : fsms_)
    if (f && !f->isDestroyed()) ++n;
  return n;
}

std::vector<FsmBase*> FsmComponent::GetAllFsms() const {
  std::vector<FsmBase*> v;
  for (auto& f : fsms_)
    if (f && !f->isDestroyed()) v.push_back(f.get());
  return v;
}

}  // namespace fw
