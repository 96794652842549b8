// IReference: base of every poolable record (event args, load tasks, entity data, ...).
#pragma once

namespace fw {

class IReference {
 public:
  virtual ~IReference() = default;
  /// Resets the record to its freshly made state; called when it goes back to the pool.
  virtual void Clear() = 0;

 private:
  friend class ReferencePool;
  bool inPool_ = false;
};

}  // namespace fw
