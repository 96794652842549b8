// Task<T>: an eager, awaitable asynchronous result on the main thread.
//
//   Task<int> LoadCount() { co_await WaitForSeconds(1); co_return 3; }
//   Task<> Run() { int n = co_await LoadCount(); ... }
//
// A task coroutine starts at once and runs to its first wait. Awaiting a task resumes the awaiting
// coroutine right when the task completes (on the main thread). TaskCompletionSource<T> makes a task
// that some callback completes.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/routine/routine.h"

namespace eng {

namespace detail {
template <class T>
struct TaskState {
  bool done = false;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  std::vector<int> waiters;  // scheduler wait ids

  void Complete() {
    done = true;
    std::vector<int> w;
    w.swap(waiters);
    if (!Scheduler::HasCurrent()) return;
    for (int id : w) Scheduler::Current().ResumeExternal(id);
  }
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> h) {
    state->waiters.push_back(Scheduler::Current().Suspend(h, {WaitKind::External}));
  }
  decltype(auto) await_resume() {
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
  }
};
}  // namespace detail

template <class T = void>
class Task {
 public:
  using State = detail::TaskState<T>;

  struct promise_base {
    std::shared_ptr<State> state = std::make_shared<State>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      template <class P>
      void await_suspend(std::coroutine_handle<P> h) noexcept {
        std::shared_ptr<State> s = h.promise().state;
        h.destroy();  // the frame frees itself; the state lives on in the Task objects
        s->Complete();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }
  };
  struct promise_void : promise_base {
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
  };
  struct promise_value : promise_base {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& v) {
      this->state->value = std::forward<U>(v);
    }
  };
  using promise_type = std::conditional_t<std::is_void_v<T>, promise_void, promise_value>;

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool valid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->done; }
  bool IsFaulted() const { return state_ && state_->error != nullptr; }
  /// The result of a completed task (rethrows its error).
  decltype(auto) Result() const {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return (*state_->value);
  }
  detail::TaskAwaiter<T> operator co_await() const { return {state_}; }

  /// A task that is already complete.
  static Task FromResult(std::conditional_t<std::is_void_v<T>, bool, T> v = {}) {
    auto s = std::make_shared<State>();
    if constexpr (!std::is_void_v<T>) s->value = std::move(v);
    (void)v;
    s->done = true;
    return Task(s);
  }

 private:
  std::shared_ptr<State> state_;
};

template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<typename Task<T>::State>()) {}
  Task<T> task() const { return Task<T>(state_); }
  bool done() const { return state_->done; }
  template <class U = T>
  bool SetResult(U&& v) requires(!std::is_void_v<T>) {
    if (state_->done) return false;
    state_->value = std::forward<U>(v);
    state_->Complete();
    return true;
  }
  bool SetResult() requires(std::is_void_v<T>) {
    if (state_->done) return false;
    state_->Complete();
    return true;
  }
  bool SetException(std::exception_ptr e) {
    if (state_->done) return false;
    state_->error = e;
    state_->Complete();
    return true;
  }

 private:
  std::shared_ptr<typename Task<T>::State> state_;
};

/// Waits for every task; completes when all are done.
Task<> WhenAll(std::vector<Task<>> tasks);

}  // namespace eng
