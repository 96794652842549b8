// The methods animation events may call, registered per component class:
//
//   RegisterAnimationEvent<VYQWinStarForm>("OnAniStarShow", &VYQWinStarForm::OnAniStarShow);  // void(int)
//   RegisterAnimationEvent<VYQHomeForm>("OnAniLeftCompleted", &VYQHomeForm::OnAniLeftCompleted);
//
// A method takes nothing, an int, a float, a string or the event itself; the event passes the
// matching parameter. When an event fires, every enabled-or-not component of the animated object
// whose class (or a base of it) registered that name is called, once per component, in component
// order. An event that reaches no method logs a warning once per name.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/animation/animation_clip.h"

namespace eng {

class Component;
class GameObject;

namespace detail {
using EventInvoker = std::function<bool(Component*, const AnimationEvent&)>;
void AddAnimationEventMethod(const std::string& name, EventInvoker invoke);
}  // namespace detail

template <class T>
void RegisterAnimationEvent(const std::string& name, void (T::*method)()) {
  detail::AddAnimationEventMethod(name, [method](Component* c, const AnimationEvent&) {
    T* t = dynamic_cast<T*>(c);
    if (t) (t->*method)();
    return t != nullptr;
  });
}
template <class T>
void RegisterAnimationEvent(const std::string& name, void (T::*method)(int)) {
  detail::AddAnimationEventMethod(name, [method](Component* c, const AnimationEvent& e) {
    T* t = dynamic_cast<T*>(c);
    if (t) (t->*method)(e.intParameter);
    return t != nullptr;
  });
}
template <class T>
void RegisterAnimationEvent(const std::string& name, void (T::*method)(float)) {
  detail::AddAnimationEventMethod(name, [method](Component* c, const AnimationEvent& e) {
    T* t = dynamic_cast<T*>(c);
    if (t) (t->*method)(e.floatParameter);
    return t != nullptr;
  });
}
template <class T>
void RegisterAnimationEvent(const std::string& name, void (T::*method)(const std::string&)) {
  detail::AddAnimationEventMethod(name, [method](Component* c, const AnimationEvent& e) {
    T* t = dynamic_cast<T*>(c);
    if (t) (t->*method)(e.stringParameter);
    return t != nullptr;
  });
}
template <class T>
void RegisterAnimationEvent(const std::string& name, void (T::*method)(const AnimationEvent&)) {
  detail::AddAnimationEventMethod(name, [method](Component* c, const AnimationEvent& e) {
    T* t = dynamic_cast<T*>(c);
    if (t) (t->*method)(e);
    return t != nullptr;
  });
}

/// Calls the methods registered under the event's name on the components of `receiver`. Returns
/// the number of calls made. Safe when a call destroys or deactivates the receiver.
int SendAnimationEvent(GameObject* receiver, const AnimationEvent& e);

}  // namespace eng
