// SHA-256 of files that do not change between starts (the shipped resources), kept in the cache
// folder keyed by path, length and modification time, so a start does not read megabytes only to
// learn they are as before. A cache that does not read is dropped with a log line and rebuilt.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fw::res {

class ShippedHashCache {
 public:
  /// `file` is where the cache is kept; it is read on the first lookup.
  explicit ShippedHashCache(std::string file) : file_(std::move(file)) {}

  /// The SHA-256 and length of `path`: from the cache while its length and modification time are
  /// those recorded, else read and recorded. False when the file cannot be read.
  bool Sha256(const std::string& path, std::string& hexOut, int64_t& lengthOut);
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
  void Load();

  std::string file_;
  std::map<std::string, Entry> entries_;
  bool loaded_ = false, dirty_ = false;
  int filesRead_ = 0;
};

}  // namespace fw::res
