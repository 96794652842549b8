// ReferencePool: free lists of reusable records, one per concrete type.
//
//   auto* e = ReferencePool::Acquire<MyEventArgs>();  // a pooled or new record
//   ...
//   ReferencePool::Release(e);                         // Clear() runs, the record waits for reuse
//
/// Ownership: an acquired record belongs to the caller until it is released; a released record
/// belongs to the pool. Releasing a record twice is refused with a log line. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/pool/reference.h"

namespace fw {

class ReferencePool {
 public:
  struct Collection;
  struct Info {
    std::string typeName;
    int unusedCount = 0;    // waiting in the pool
    int usingCount = 0;     // acquired and not yet released
    int acquireCount = 0;   // total acquires
    int releaseCount = 0;   // total releases
    int addCount = 0;       // records made (by Acquire on an empty pool or by Add)
    int removeCount = 0;    // records freed by Remove/RemoveAll/ClearAll
  };

  /// A record of type T (default-constructible): a pooled one when available, else a new one.
  template <class T>
  static T* Acquire() {
    Collection& c = CollectionOf<T>();
    return static_cast<T*>(c.Acquire([] { return static_cast<IReference*>(new T()); }));
  }
  /// Clears the record and keeps it for reuse. Null is ignored.
  static void Release(IReference* reference);

  /// Makes `count` records of T in advance.
  template <class T>
  static void Add(int count) {
    Collection& c = CollectionOf<T>();
    for (int i = 0; i < count; ++i) c.Put(new T(), true);
  }
  /// Frees up to `count` pooled records of T.
  template <class T>
  static void Remove(int count) {
    CollectionOf<T>().Remove(count);
  }
  template <class T>
  static void RemoveAll() {
    CollectionOf<T>().Remove(-1);
  }
  template <class T>
  static Info GetInfo() {
    return CollectionOf<T>().info;
  }
  /// Frees every pooled record of every type (records in use are not touched).
  static void ClearAll();
  /// Statistics of every type that has been used.
  static std::vector<Info> GetAllInfos();
  static int TypeCount();

 private:
  static Collection& Find(std::type_index type, const char* name);
  template <class T>
  static Collection& CollectionOf() {
    static_assert(std::is_base_of_v<IReference, T>, "pooled types derive from IReference");
    // Collections are never freed, so the cached reference stays valid for the process.
    static Collection& c = Find(std::type_index(typeid(T)), typeid(T).name());
    return c;
  }

 public:
  // Implementation detail: the free list and statistics of one type.
  struct Collection {
    explicit Collection(std::type_index t);
    ~Collection();
    IReference* Acquire(IReference* (*make)());
    void Put(IReference* r, bool added);
    void Remove(int count);
    std::type_index type;
    std::vector<IReference*> free;
    Info info;
  };
};

}  // namespace fw
