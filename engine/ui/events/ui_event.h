// UIEvent: a list of callbacks that controls raise (a button's onClick, a slider's onValueChanged).
//
// Listeners are called in the order they were added. Adding or removing listeners from inside a
// callback is safe: a listener removed during Invoke is not called afterwards, one added during
// Invoke is first called by the next Invoke. Invoke itself does not allocate.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class UIEvent {
 public:
  using Callback = std::function<void(Args...)>;

  UIEvent() = default;
  /// Copies the listeners (not the ids' future: each copy numbers its own new listeners on).
  UIEvent(const UIEvent& o) { CopyFrom(o); }
  UIEvent& operator=(const UIEvent& o) {
    if (this != &o) {
      RemoveAllListeners();
      CopyFrom(o);
    }
    return *this;
  }
  UIEvent(UIEvent&&) noexcept = default;
  UIEvent& operator=(UIEvent&&) noexcept = default;

  /// Adds a listener; returns an id for RemoveListener(id). An empty callback is ignored (returns 0).
  int AddListener(Callback cb) {
    if (!cb) return 0;
    auto e = std::make_unique<Entry>();
    e->id = ++nextId_;
    e->fn = std::move(cb);
    entries_.push_back(std::move(e));
    return nextId_;
  }
  /// Adds obj->method as a listener; RemoveListener(obj, method) removes it again.
  template <class T, class M>
  int AddListener(T* obj, M method) {
    int id = AddListener([obj, method](Args... a) { (obj->*method)(a...); });
    if (id) entries_.back()->key = MakeKey(obj, method);
    return id;
  }

  /// Removes the listener with this id; false when there is none.
  bool RemoveListener(int id) {
    for (auto& e : entries_)
      if (e->id == id && e->alive) {
        Kill(*e);
        CompactIfIdle();
        return true;
      }
    return false;
  }
  /// Removes every listener that was added as obj->method.
  template <class T, class M>
  bool RemoveListener(T* obj, M method) {
    Key k = MakeKey(obj, method);
    bool any = false;
    for (auto& e : entries_)
      if (e->alive && e->key.obj && e->key == k) {
        Kill(*e);
        any = true;
      }
    CompactIfIdle();
    return any;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_)
      if (e->alive) Kill(*e);
    CompactIfIdle();
  }

  int listenerCount() const {
    int n = 0;
    for (auto& e : entries_) n += e->alive ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    // Entries live on the heap, so a listener added meanwhile cannot move the one being called.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      Entry* e = entries_[i].get();
      if (e->alive) e->fn(args...);
    }
    if (--depth_ == 0 && dead_ > 0) Compact();
  }

 private:
  struct Key {
    const void* obj = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const { return obj == o.obj && std::memcmp(method, o.method, sizeof method) == 0; }
  };
  struct Entry {
    int id = 0;
    Callback fn;
    Key key;
    bool alive = true;
  };
  template <class T, class M>
  static Key MakeKey(T* obj, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method), "unsupported member pointer");
    Key k;
    k.obj = obj;
    std::memcpy(k.method, &method, sizeof(M));
    return k;
  }
  // A removed entry keeps its callable until Invoke has unwound: it may be the one running now.
  void Kill(Entry& e) {
    e.alive = false;
    ++dead_;
  }
  void CompactIfIdle() {
    if (depth_ == 0 && dead_ > 0) Compact();
  }
  void CopyFrom(const UIEvent& o) {
    for (auto& e : o.entries_)
      if (e->alive) entries_.push_back(std::make_unique<Entry>(*e));
    nextId_ = std::max(nextId_, o.nextId_);
  }
  void Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return !x->alive; });
    dead_ = 0;
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  int nextId_ = 0;
  int depth_ = 0;
  int dead_ = 0;
};

}  // namespace eng
