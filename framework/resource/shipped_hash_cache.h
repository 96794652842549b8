// SHA-256 of files that do not change between starts (the shipped resources), kept in the cache
// folder keyed by path, length and modification time, so a start does not read megabytes only to
// learn they are as before. A cache that does not read is dropped with a log line and rebuilt.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw::res {

class ShippedHashCache {
 public:
  /// `file` is where the cache is kept; it is read on the first lookup.
  explicit ShippedHashCache(std::string file) : file_(std::move(file)) {}
  ~ShippedHashCache() {
    if (stopAhead_) stopAhead_->store(true);
  }

  /// The SHA-256 and length of `path`: from the cache while its length and modification time are
  /// those recorded, else read and recorded. False when the file cannot be read.
  bool Sha256(const std::string& path, std::string& hexOut, int64_t& lengthOut);
  /// Starts hashing, on a worker thread at idle priority, the files that `listFiles` names (called on the worker)
  /// whose kept hash is not current, for the lookups to come: a lookup takes the worker's hash when
  /// its file has the length and time the worker read and was already old enough to be recorded
  /// then (the rule of the kept hashes); any other file is read by the lookup as before. Touches
  /// nothing of this object until a lookup takes the results. Once.
  void HashAhead(std::function<std::vector<std::string>()> listFiles);
  /// True once that worker has hashed every file, until a lookup takes its results.
  bool aheadDone() const;
  /// Writes the cache (atomically) when a lookup changed it.
  void Save();
  /// Files hashed by reading them since this object was made.
  int filesRead() const { return filesRead_; }

 private:
  struct Entry {
    int64_t length = -1;
    int64_t mtimeNs = 0;
    std::string hash;
  };
  using Entries = std::map<std::string, Entry>;
  /// The kept hashes of a cache file's text; false when it is damaged (`entries` then partial).
  static bool Parse(const std::string& text, Entries& entries);
  void Load();
  void TakeAhead();

  std::string file_;
  Entries entries_;
  bool loaded_ = false, dirty_ = false;
  std::shared_ptr<std::atomic<bool>> stopAhead_;
  std::future<Entries> ahead_;  // a stopped worker's ends with this object
  bool aheadTaken_ = false;
  Entries aheadHashes_;
  int filesRead_ = 0;
};

}  // namespace fw::res
