/*
 * Holds the parts of pooling that do not depend on the object type: time stamps, limit changes,
 * the release timer and the component's list of pools. The component updates each pool every
 * frame, and a pool whose timer is due calls Release, which ObjectPool implements.
 */
#include "framework/pool/object_pool.h"

#include "engine/runtime/time.h"

namespace fw {

void ObjectBase::Initialize(std::string name, void* target, bool locked, int priority) {
  name_ = std::move(name);
  target_ = target;
  locked_ = locked;
  priority_ = priority;
  lastUseTime_ = ObjectPoolNow();
}

double ObjectPoolNow() { return eng::Time::realtimeSinceStartupAsDouble(); }

void ObjectPoolBase::set_capacity(int c) {
  if (c < 0) c = 0;
  bool lower = c < capacity_;
  capacity_ = c;
  // Going from 10 to 4 with 10 objects held asks for 6 releases; objects in use or locked stay, so
  // the count can remain above the capacity.
  if (lower) Release();
}

void ObjectPoolBase::set_expireTime(float s) {
  if (s < 0) s = 0;
  bool lower = s < expireTime_;
  expireTime_ = s;
  if (lower) Release();
}

void ObjectPoolBase::Update(float, float realElapsed) {
  if (autoReleaseInterval_ >= std::numeric_limits<float>::max()) return;
  autoReleaseTime_ += realElapsed;
  if (autoReleaseTime_ < autoReleaseInterval_) return;
  // ObjectPool's Release sets autoReleaseTime_ back to 0, so any release, not just this one,
  // restarts the interval.
  Release();
}

ObjectPoolBase* ObjectPoolComponent::Find(const std::type_info& t, const std::string& name) const {
  for (auto& p : pools_)
    if (p->objectType() == t && p->name() == name) return p.get();
  return nullptr;
}

void ObjectPoolComponent::OnFrameworkUpdate(float elapsed, float realElapsed) {
  for (size_t i = 0; i < pools_.size(); ++i) pools_[i]->Update(elapsed, realElapsed);
}

void ObjectPoolComponent::OnFrameworkShutdown() {
  for (auto it = pools_.rbegin(); it != pools_.rend(); ++it) (*it)->Shutdown();
  pools_.clear();
}

bool ObjectPoolComponent::DestroyObjectPool(ObjectPoolBase* pool) {
  for (size_t i = 0; i < pools_.size(); ++i)
    if (pools_[i].get() == pool) {
      // Taken off the list before Shutdown, so Find no longer returns this pool while its objects
      // are being released.
      std::unique_ptr<ObjectPoolBase> p = std::move(pools_[i]);
      pools_.erase(pools_.begin() + long(i));
      p->Shutdown();
      return true;
    }
  return false;
}

void ObjectPoolComponent::ReleaseAllUnused() {
  for (auto& p : pools_) p->ReleaseAllUnused();
}

std::vector<ObjectPoolBase*> ObjectPoolComponent::GetAllObjectPools() const {
  std::vector<ObjectPoolBase*> v;
  for (auto& p : pools_) v.push_back(p.get());
  return v;
}

}  // namespace fw
