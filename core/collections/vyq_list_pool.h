// Pooled scratch lists, one pool per element type: code that needs a list for the length of one
// call takes one here and gives it back at the end instead of allocating a new one each time.
//
//   auto weights = VYQListPool<int>::Spawn();   // empty; owned by the caller
//   weights->push_back(3);
//   VYQListPool<int>::Despawn(std::move(weights));
//
// or, scoped: PooledList<int> weights; weights->push_back(3);
//
// (VYQListPool<T>::Spawn() is also the static facade's Spawn<T>: a class template and a plain
// class cannot share one name.)
//
/// A list comes back empty (its capacity kept) and is handed out again last in, first out. Each
/// list goes back once; the pool has no upper bound. Main thread only (the pools are process-wide).
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <class T>
class VYQListPool {
 public:
  using List = std::vector<T>;

  /// The most recently returned list, or a new one when none waits.
  static std::unique_ptr<List> Spawn() {
    auto& pool = Pool();
    if (pool.empty()) return std::make_unique<List>();
    std::unique_ptr<List> list = std::move(pool.back());
    pool.pop_back();
    return list;
  }
  /// Takes the list back and empties it (elements destroyed, capacity kept). Null is ignored.
  static void Despawn(std::unique_ptr<List> list) {
    if (!list) return;
    auto& pool = Pool();
    pool.push_back(std::move(list));
    pool.back()->clear();
  }
  /// Drops every waiting list.
  static void Recycle() { Pool().clear(); }
  /// Lists waiting for reuse.
  static int Count() { return int(Pool().size()); }

 private:
  static std::vector<std::unique_ptr<List>>& Pool() {
    static std::vector<std::unique_ptr<List>> pool;
    return pool;
  }
};

/// A pooled list for one scope: spawned on construction, returned on destruction.
template <class T>
class PooledList {
 public:
  PooledList() : list_(VYQListPool<T>::Spawn()) {}
  ~PooledList() { VYQListPool<T>::Despawn(std::move(list_)); }
  PooledList(const PooledList&) = delete;
  PooledList& operator=(const PooledList&) = delete;
  std::vector<T>& operator*() { return *list_; }
  std::vector<T>* operator->() { return list_.get(); }
  std::vector<T>& get() { return *list_; }

 private:
  std::unique_ptr<std::vector<T>> list_;
};
