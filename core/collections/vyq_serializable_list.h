// A list object whose one stored field is the list itself, so the engine's serializer (prefabs,
// data assets) stores it as {"list": [...]}. Every operation is the standard list's; indices
// outside the list fail as std::vector::at does (std::out_of_range). Main thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/scene/reflect.h"

template <class T>
class VYQSerializableList {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  VYQSerializableList() = default;
  /// A copy of the sequence, in order.
  template <class Seq>
    requires requires(const Seq& s) { std::begin(s); std::end(s); }
  explicit VYQSerializableList(const Seq& items) : list(std::begin(items), std::end(items)) {}
  VYQSerializableList(std::initializer_list<T> items) : list(items) {}
  /// Empty, with room for `capacity` elements.
  explicit VYQSerializableList(int capacity) { list.reserve(size_t(std::max(0, capacity))); }
  virtual ~VYQSerializableList() = default;
  VYQSerializableList(const VYQSerializableList&) = default;
  VYQSerializableList& operator=(const VYQSerializableList&) = default;

  virtual const T& operator[](int index) const { return list.at(Checked(index)); }
  virtual T& operator[](int index) { return list.at(Checked(index)); }
  virtual void Set(int index, T value) { list.at(Checked(index)) = std::move(value); }
  /// First position of an equal element, or -1.
  virtual int IndexOf(const T& item) const {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : int(it - list.begin());
  }
  /// Inserts before `index`; index == Count() appends.
  virtual void Insert(int index, T item) {
    if (index < 0 || index > Count()) throw std::out_of_range("VYQSerializableList::Insert");
    list.insert(list.begin() + index, std::move(item));
  }
  virtual void RemoveAt(int index) { list.erase(list.begin() + Checked(index)); }
  /// Removes `count` elements from `index` on.
  void RemoveRange(int index, int count) {
    if (index < 0 || count < 0 || index + count > Count()) throw std::out_of_range("VYQSerializableList::RemoveRange");
    list.erase(list.begin() + index, list.begin() + index + count);
  }
  virtual int Count() const { return int(list.size()); }
  virtual bool IsReadOnly() const { return false; }
  virtual void Add(T item) { list.push_back(std::move(item)); }
  virtual void Clear() { list.clear(); }
  virtual bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  /// Copies every element in order into `array` from `arrayIndex` on (grown as needed).
  virtual void CopyTo(std::vector<T>& array, int arrayIndex) const {
    if (arrayIndex < 0) throw std::out_of_range("VYQSerializableList::CopyTo");
    if (array.size() < size_t(arrayIndex) + list.size()) array.resize(size_t(arrayIndex) + list.size());
    std::copy(list.begin(), list.end(), array.begin() + arrayIndex);
  }
  /// Removes the first equal element; true when one was removed.
  virtual bool Remove(const T& item) {
    int i = IndexOf(item);
    if (i < 0) return false;
    list.erase(list.begin() + i);
    return true;
  }
  iterator begin() { return list.begin(); }
  iterator end() { return list.end(); }
  const_iterator begin() const { return list.begin(); }
  const_iterator end() const { return list.end(); }

  template <class B>
  static void Reflect(B& b) {
    b.Field("list", &VYQSerializableList::list);
  }

  /// The stored data.
  std::vector<T> list;

 private:
  size_t Checked(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("VYQSerializableList index");
    return size_t(index);
  }
};
