// Singletons: services (VYQInstance<T>, VYQSingleton<T>) and scene components
// (VYQSingletonComponent<T>).
//
//   class VYQPropsService : public VYQInstance<VYQPropsService> {
//     friend class VYQInstance<VYQPropsService>;
//     VYQPropsService() = default;
//    public:
//     void InitData() override { VYQInstance::InitData(); /* load the record, subscribe */ }
//   };
//   VYQPropsService::Instance()->TryUseProp(110);
//
// The first Instance() creates the service, stores it, and only then calls its InitData, so code
// inside InitData that reaches Instance() of the same service gets the object under construction
// instead of creating a second one. Services live to the end of the process. Main thread only.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

/// The initialisation hook of a service.
class VYQInstanceInterface {
 public:
  virtual ~VYQInstanceInterface() = default;
  virtual void InitData() = 0;
};

template <class T>
class VYQInstance : public VYQInstanceInterface {
 public:
  /// The one service of type T, created (then initialised) on first use; never null.
  static T* Instance() {
    if (!m_instance) Create();
    return m_instance;
  }
  /// Whether the service has been made (asking makes nothing).
  static bool HasInstance() { return m_instance != nullptr; }
  /// Loads the service's data; overrides call the base first.
  void InitData() override {}
  /// Tear-down hook; nothing in the framework calls it.
  virtual void DoDestroy() {}

 protected:
  VYQInstance() = default;
  ~VYQInstance() override = default;

 private:
  static void Create() {
    m_instance = new T();  // T's constructor is private; T befriends VYQInstance<T>
    if (m_instance) static_cast<VYQInstanceInterface*>(m_instance)->InitData();
  }
  static inline T* m_instance = nullptr;
};

/// The same creation without the initialisation hook.
template <class T>
class VYQSingleton {
 public:
  static T* Instance() {
    if (!instance) instance = new T();
    return instance;
  }

 protected:
  VYQSingleton() = default;
  ~VYQSingleton() = default;

 private:
  static inline T* instance = nullptr;
};

namespace vyq_detail {
/// "Namespace.Class" of a type, as the engine's type names read.
template <class T>
std::string FullTypeName() {
  int status = 0;
  char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string s = status == 0 && d ? d : typeid(T).name();
  std::free(d);
  for (size_t i; (i = s.find("::")) != std::string::npos;) s.replace(i, 2, ".");
  return s;
}
}  // namespace vyq_detail

/// A scene component that exists once: found in the loaded scenes, or made on a new scene object
/// named after the class. A second copy placed in a scene destroys itself when it is created.
template <class T>
class VYQSingletonComponent : public eng::Component {
 public:
  /// The live T: the one held, else the first found in the loaded scenes (inactive ones too), else
  /// a new one on a new scene object (with the error "<full name>is nothing").
  static T* GetInstance() {
    if (T* held = s_instance.get()) return held;
    T* found = eng::GameObject::FindObjectOfType<T>(true);
    if (!found) {
      const std::string name = vyq_detail::FullTypeName<T>();
      eng::Log::Error(name + "is nothing");
      s_creating = true;
      found = eng::GameObject::Create(name)->template AddComponent<T>();
      s_creating = false;
    }
    s_instance = found;
    return found;
  }
  /// True when a live T is held (no search, no creation).
  static bool HasInstance() { return s_instance.get() != nullptr; }
  /// Forgets the held instance; the next GetInstance searches again.
  static void Reset() { s_instance = nullptr; }

 protected:
  void Awake() override {
    if (s_creating) return;  // GetInstance is making this one and holds it next
    if (GetInstance() != static_cast<T*>(this)) eng::Destroy(this);
  }

 private:
  static inline eng::Ref<T> s_instance;
  static inline bool s_creating = false;
};
