// EventHandler: a callable (sender, args) with an identity, so the same method of the same object
// can be found again to unsubscribe or to test whether it is subscribed.
//
//   EventHandler::Of<&MyForm::OnEvent>(this)     // member function: identity = (object, method)
//   EventHandler::Of<&OnAnyEvent>()             // free function:   identity = function
//   EventHandler::Lambda(this, [](auto, auto& e) { ... })   // identity = (owner, lambda type)
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

class GameEventArgs;

namespace detail {
// One distinct address per method / function / lambda type (objects are never merged, unlike code).
template <auto M>
struct MethodTag {
  static inline const char id = 0;
};
template <class T>
struct TypeTag {
  static inline const char id = 0;
};
}  // namespace detail

class EventHandler {
 public:
  using Thunk = void (*)(void* target, const void* sender, const GameEventArgs& e);

  EventHandler() = default;

  /// A member function `void C::M(const void* sender, const GameEventArgs& e)`.
  template <auto Method, class C>
  static EventHandler Of(C* object) {
    EventHandler h;
    h.target_ = static_cast<void*>(object);
    h.method_ = &detail::MethodTag<Method>::id;
    h.thunk_ = [](void* t, const void* s, const GameEventArgs& e) { (static_cast<C*>(t)->*Method)(s, e); };
    return h;
  }
  /// A free function `void F(const void* sender, const GameEventArgs& e)`.
  template <auto Function>
  static EventHandler Of() {
    EventHandler h;
    h.method_ = &detail::MethodTag<Function>::id;
    h.thunk_ = [](void*, const void* s, const GameEventArgs& e) { Function(s, e); };
    return h;
  }
  /// A callable kept by value; two handlers are the same when they have the same owner and were
  /// made from the same lambda expression.
  template <class F>
  static EventHandler Lambda(const void* owner, F&& f) {
    using D = std::decay_t<F>;
    EventHandler h;
    auto state = std::make_shared<D>(std::forward<F>(f));
    h.target_ = const_cast<void*>(owner);
    h.state_ = state;
    h.method_ = &detail::TypeTag<D>::id;
    h.thunk_ = [](void* t, const void* s, const GameEventArgs& e) { (*static_cast<D*>(t))(s, e); };
    h.callTarget_ = state.get();
    return h;
  }

  void operator()(const void* sender, const GameEventArgs& e) const {
    thunk_(callTarget_ ? callTarget_ : target_, sender, e);
  }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const EventHandler& o) const { return method_ == o.method_ && target_ == o.target_; }

  const void* target() const { return target_; }

 private:
  void* target_ = nullptr;      // the object (identity)
  void* callTarget_ = nullptr;  // what the thunk is called with when it differs (lambdas)
  Thunk thunk_ = nullptr;
  const void* method_ = nullptr;  // identity of the method / function / lambda type
  std::shared_ptr<void> state_;
};

}  // namespace fw
