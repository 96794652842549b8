/*
 * Keeps a free list of records and running counts for each concrete type. Acquire takes the last
 * record put back or makes a new one, and Release clears a record and puts it on the list of its
 * dynamic type. The collections live in one shared map and are made by Find on a type's first use.
 */
#include "framework/pool/reference_pool.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"

namespace fw {

namespace {
std::string Demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : name;
  std::free(d);
  return s;
}
}  // namespace

// All collections, by type. Kept in a function-local static so pooling works during static init.
static std::unordered_map<std::type_index, std::unique_ptr<ReferencePool::Collection>>& Collections() {
  // The map is allocated and not deleted, so it also outlives static destructors that still
  // release records.
  static auto* m = new std::unordered_map<std::type_index, std::unique_ptr<ReferencePool::Collection>>();
  return *m;
}

ReferencePool::Collection::Collection(std::type_index t) : type(t) {}

ReferencePool::Collection::~Collection() {
  for (IReference* r : free) delete r;
}

IReference* ReferencePool::Collection::Acquire(IReference* (*make)()) {
  info.acquireCount++;
  info.usingCount++;
  if (!free.empty()) {
    IReference* r = free.back();
    free.pop_back();
    info.unusedCount--;
    r->inPool_ = false;
    return r;
  }
  info.addCount++;
  return make();
}

void ReferencePool::Collection::Put(IReference* r, bool added) {
  r->inPool_ = true;
  free.push_back(r);
  info.unusedCount++;
  if (added) info.addCount++;
}

void ReferencePool::Collection::Remove(int count) {
  // A negative count never reaches zero, so -1 empties the list, while 0 frees nothing.
  while (!free.empty() && count != 0) {
    delete free.back();
    free.pop_back();
    info.unusedCount--;
    info.removeCount++;
    if (count > 0) --count;
  }
}

ReferencePool::Collection& ReferencePool::Find(std::type_index type, const char* name) {
  auto& m = Collections();
  auto it = m.find(type);
  if (it != m.end()) return *it->second;
  auto c = std::make_unique<Collection>(type);
  c->info.typeName = Demangle(name);
  Collection& ref = *c;
  m.emplace(type, std::move(c));
  return ref;
}

void ReferencePool::Release(IReference* reference) {
  if (!reference) return;
  if (reference->inPool_) {
    eng::Log::Error("ReferencePool: a " + Demangle(typeid(*reference).name()) + " was released twice");
    return;
  }
  // The dynamic type picks the collection, so a record released through a base pointer returns to
  // the list that Acquire of its own type uses.
  Collection& c = Find(std::type_index(typeid(*reference)), typeid(*reference).name());
  reference->Clear();
  c.info.releaseCount++;
  c.info.usingCount--;
  c.Put(reference, false);
}

void ReferencePool::ClearAll() {
  for (auto& [t, c] : Collections()) c->Remove(-1);
}

std::vector<ReferencePool::Info> ReferencePool::GetAllInfos() {
  std::vector<Info> v;
  for (auto& [t, c] : Collections()) v.push_back(c->info);
  return v;
}

int ReferencePool::TypeCount() { return int(Collections().size()); }

}  // namespace fw
