// Object pools: reusable objects (form and entity instances, effects) kept by name for reuse.
//
// A pooled object is an ObjectBase subclass wrapping a target (for example a GameObject). Spawn
// hands out an unused object of a name (or, in a multi-spawn pool, any object of that name);
// Unspawn gives it back. Unused objects beyond the capacity, or unused for longer than the expire
// time, are released (ObjectBase::Release) by the pool's automatic release, which runs every
// autoReleaseInterval seconds of real time.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "framework/base/framework_component.h"

namespace fw {

class ObjectBase {
 public:
  virtual ~ObjectBase() = default;
  void Initialize(std::string name, void* target, bool locked = false, int priority = 0);

  const std::string& name() const { return name_; }
  void* target() const { return target_; }
  bool locked() const { return locked_; }
  void set_locked(bool l) { locked_ = l; }
  int priority() const { return priority_; }
  void set_priority(int p) { priority_ = p; }
  /// Real time (seconds since start-up) of the last spawn or unspawn.
  double lastUseTime() const { return lastUseTime_; }
  bool isInUse() const { return spawnCount_ > 0; }
  int spawnCount() const { return spawnCount_; }
  /// False keeps the object even when unused and over capacity.
  virtual bool customCanReleaseFlag() const { return true; }

 protected:
  template <class T>
  friend class ObjectPool;
  virtual void OnSpawn() {}
  virtual void OnUnspawn() {}
  /// Frees the target. isShutdown: the pool itself is going away.
  virtual void Release(bool isShutdown) = 0;

 private:
  std::string name_;
  void* target_ = nullptr;
  bool locked_ = false;
  int priority_ = 0;
  double lastUseTime_ = 0;
  int spawnCount_ = 0;
};

class ObjectPoolBase {
 public:
  ObjectPoolBase(std::string name, bool allowMultiSpawn, float autoReleaseInterval, int capacity, float expireTime,
                 int priority)
      : name_(std::move(name)),
        allowMultiSpawn_(allowMultiSpawn),
        autoReleaseInterval_(autoReleaseInterval),
        capacity_(capacity),
        expireTime_(expireTime),
        priority_(priority) {}
  virtual ~ObjectPoolBase() = default;

  const std::string& name() const { return name_; }
  virtual const std::type_info& objectType() const = 0;
  virtual int count() const = 0;
  virtual int canReleaseCount() const = 0;
  bool allowMultiSpawn() const { return allowMultiSpawn_; }
  float autoReleaseInterval() const { return autoReleaseInterval_; }
  void set_autoReleaseInterval(float s) { autoReleaseInterval_ = s; }
  int capacity() const { return capacity_; }
  /// Lowering the capacity releases what is over it at once.
  void set_capacity(int c);
  float expireTime() const { return expireTime_; }
  void set_expireTime(float s);
  int priority() const { return priority_; }
  void set_priority(int p) { priority_ = p; }

  /// Releases unused objects over the capacity and expired ones.
  void Release() { Release(count() - capacity_); }
  /// Releases expired unused objects, then up to `toReleaseCount` more, lowest priority and oldest first.
  virtual void Release(int toReleaseCount) = 0;
  /// Releases every object that is not in use and not locked.
  virtual void ReleaseAllUnused() = 0;
  virtual void Update(float elapsed, float realElapsed);
  /// Releases every object (isShutdown), used or not.
  virtual void Shutdown() = 0;

 protected:
  std::string name_;
  bool allowMultiSpawn_;
  float autoReleaseInterval_;
  int capacity_;
  float expireTime_;
  int priority_;
  float autoReleaseTime_ = 0;
};

double ObjectPoolNow();

template <class T>
class ObjectPool : public ObjectPoolBase {
  static_assert(std::is_base_of_v<ObjectBase, T>, "pooled objects derive from ObjectBase");

 public:
  using ObjectPoolBase::ObjectPoolBase;
  ~ObjectPool() override { Shutdown(); }

  const std::type_info& objectType() const override { return typeid(T); }
  int count() const override { return int(objects_.size()); }
  int canReleaseCount() const override {
    int n = 0;
    for (auto& o : objects_)
      if (CanRelease(*o)) ++n;
    return n;
  }

  /// Adds an object; `spawned` hands it out at once (it then needs an Unspawn).
  T* Register(std::unique_ptr<T> obj, bool spawned) {
    if (!obj) return nullptr;
    T* raw = obj.get();
    objects_.push_back(std::move(obj));
    Touch(*raw);
    if (spawned) {
      raw->spawnCount_++;
      Base(raw)->OnSpawn();
    }
    if (count() > capacity_) Release();
    return raw;
  }

  bool CanSpawn(const std::string& name = "") const { return FindSpawnable(name) != nullptr; }
  /// An object of that name that may be handed out, or null.
  T* Spawn(const std::string& name = "") {
    T* o = FindSpawnable(name);
    if (!o) return nullptr;
    o->spawnCount_++;
    Touch(*o);
    Base(o)->OnSpawn();
    return o;
  }
  void Unspawn(T* obj) {
    if (!obj || !Owns(obj)) {
      eng::Log::Error("Object pool '" + name_ + "': unspawn of an object it does not hold");
      return;
    }
    if (obj->spawnCount_ <= 0) {
      eng::Log::Error("Object pool '" + name_ + "': '" + obj->name() + "' is not in use");
      return;
    }
    Touch(*obj);
    obj->spawnCount_--;
    Base(obj)->OnUnspawn();
    // A pool over its capacity (capacity 0: keep nothing) drops what is unused at once.
    if (count() > capacity_) Release();
  }
  void UnspawnTarget(const void* target) { Unspawn(FindByTarget(target)); }

  T* FindByTarget(const void* target) const {
    for (auto& o : objects_)
      if (o->target() == target) return o.get();
    return nullptr;
  }
  void SetLocked(const void* target, bool locked) {
    if (T* o = FindByTarget(target)) o->set_locked(locked);
  }
  void SetPriority(const void* target, int priority) {
    if (T* o = FindByTarget(target)) o->set_priority(priority);
  }
  /// Releases one unused object now; false when it is in use, locked or unknown.
  bool ReleaseObject(const void* target) {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]->target() == target) {
        if (!CanRelease(*objects_[i])) return false;
        ReleaseAt(i);
        return true;
      }
    return false;
  }

  using ObjectPoolBase::Release;
  void Release(int toReleaseCount) override {
    autoReleaseTime_ = 0;
    double now = ObjectPoolNow();
    double expireBefore = expireTime_ >= std::numeric_limits<float>::max() ? -1.0 : now - expireTime_;
    // Expired ones always go.
    for (size_t i = 0; i < objects_.size();) {
      if (CanRelease(*objects_[i]) && objects_[i]->lastUseTime() < expireBefore) {
        ReleaseAt(i);
        --toReleaseCount;
      } else {
        ++i;
      }
    }
    while (toReleaseCount > 0) {
      long best = -1;
      for (size_t i = 0; i < objects_.size(); ++i) {
        if (!CanRelease(*objects_[i])) continue;
        if (best < 0 || Before(*objects_[i], *objects_[size_t(best)])) best = long(i);
      }
      if (best < 0) break;
      ReleaseAt(size_t(best));
      --toReleaseCount;
    }
  }
  void ReleaseAllUnused() override {
    autoReleaseTime_ = 0;
    for (size_t i = 0; i < objects_.size();) {
      if (CanRelease(*objects_[i])) ReleaseAt(i);
      else ++i;
    }
  }
  void Shutdown() override {
    while (!objects_.empty()) {
      std::unique_ptr<T> o = std::move(objects_.back());
      objects_.pop_back();
      Base(o.get())->Release(true);
    }
  }
  std::vector<T*> GetAllObjects() const {
    std::vector<T*> v;
    for (auto& o : objects_) v.push_back(o.get());
    return v;
  }

 private:
  // Hooks are protected in subclasses; ObjectBase befriends the pool.
  static ObjectBase* Base(T* o) { return o; }
  static bool CanRelease(const ObjectBase& o) { return !o.isInUse() && !o.locked() && o.customCanReleaseFlag(); }
  static bool Before(const ObjectBase& a, const ObjectBase& b) {
    if (a.priority() != b.priority()) return a.priority() < b.priority();
    return a.lastUseTime() < b.lastUseTime();
  }
  static void Touch(ObjectBase& o) { o.lastUseTime_ = ObjectPoolNow(); }
  bool Owns(const T* obj) const {
    for (auto& o : objects_)
      if (o.get() == obj) return true;
    return false;
  }
  T* FindSpawnable(const std::string& name) const {
    for (auto& o : objects_)
      if (o->name() == name && (allowMultiSpawn_ || !o->isInUse())) return o.get();
    return nullptr;
  }
  void ReleaseAt(size_t i) {
    std::unique_ptr<T> o = std::move(objects_[i]);
    objects_.erase(objects_.begin() + long(i));
    Base(o.get())->Release(false);
  }

  std::vector<std::unique_ptr<T>> objects_;
};

class ObjectPoolComponent : public FrameworkComponent {
  ENG_COMPONENT(ObjectPoolComponent)
 public:
  static constexpr float kDefaultAutoReleaseInterval = std::numeric_limits<float>::max();
  static constexpr int kDefaultCapacity = std::numeric_limits<int>::max();
  static constexpr float kDefaultExpireTime = std::numeric_limits<float>::max();

  int Priority() const override { return ModulePriority::ObjectPool; }
  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  /// A pool whose objects are handed to one user at a time; null (logged) if the name is taken.
  template <class T>
  ObjectPool<T>* CreateSingleSpawnObjectPool(const std::string& name = "", float autoReleaseInterval = kDefaultAutoReleaseInterval,
                                             int capacity = kDefaultCapacity, float expireTime = kDefaultExpireTime,
                                             int priority = 0) {
    return Create<T>(name, false, autoReleaseInterval, capacity, expireTime, priority);
  }
  /// A pool whose objects may be handed to several users at once.
  template <class T>
  ObjectPool<T>* CreateMultiSpawnObjectPool(const std::string& name = "", float autoReleaseInterval = kDefaultAutoReleaseInterval,
                                            int capacity = kDefaultCapacity, float expireTime = kDefaultExpireTime,
                                            int priority = 0) {
    return Create<T>(name, true, autoReleaseInterval, capacity, expireTime, priority);
  }
  template <class T>
  ObjectPool<T>* GetObjectPool(const std::string& name = "") const {
    return static_cast<ObjectPool<T>*>(Find(typeid(T), name));
  }
  template <class T>
  bool HasObjectPool(const std::string& name = "") const {
    return Find(typeid(T), name) != nullptr;
  }
  /// Releases every object of the pool and frees it.
  bool DestroyObjectPool(ObjectPoolBase* pool);
  template <class T>
  bool DestroyObjectPool(const std::string& name = "") {
    return DestroyObjectPool(Find(typeid(T), name));
  }
  void ReleaseAllUnused();
  int Count() const { return int(pools_.size()); }
  std::vector<ObjectPoolBase*> GetAllObjectPools() const;

 private:
  template <class T>
  ObjectPool<T>* Create(const std::string& name, bool multi, float interval, int capacity, float expire, int priority) {
    if (Find(typeid(T), name)) {
      eng::Log::Error("Object pool '" + name + "' already exists");
      return nullptr;
    }
    auto p = std::make_unique<ObjectPool<T>>(name, multi, interval, capacity, expire, priority);
    ObjectPool<T>* raw = p.get();
    pools_.push_back(std::move(p));
    return raw;
  }
  ObjectPoolBase* Find(const std::type_info& t, const std::string& name) const;
  std::vector<std::unique_ptr<ObjectPoolBase>> pools_;
};

}  // namespace fw
