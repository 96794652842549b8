#include "framework/resource/shipped_hash_cache.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/core/idle_priority.h"
#include "engine/core/log.h"
#include "framework/resource/resource_files.h"

namespace fw::res {

namespace {
constexpr const char* kHeader = "sorvane-hashes 1";
constexpr int64_t kSettledNs = 2'000'000'000;

// Length and time as std::filesystem gives them (file_size, last_write_time), in one call: a
// check looks at every shipped file.
bool Stat(const std::string& path, int64_t& length, int64_t& mtimeNs) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  using namespace std::chrono;
  const system_clock::time_point sys(duration_cast<system_clock::duration>(seconds(st.st_mtim.tv_sec) +
                                                                           nanoseconds(st.st_mtim.tv_nsec)));
  length = int64_t(st.st_size);
  mtimeNs = int64_t(duration_cast<nanoseconds>(file_clock::from_sys(sys).time_since_epoch()).count());
  return true;
}

bool IsHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A file's hash read now, with the length and time it had before: false when it cannot be read,
// and `keep` false when it changed while read or is too fresh to be recorded.
bool HashNow(const std::string& path, int64_t mtimeNs, std::string& hex, int64_t& read, bool& keep) {
  read = -1;
  if (!Sha256File(path, hex, &read)) return false;
  int64_t lengthAfter = -1, mtimeAfter = 0;
  // Recorded only when the file did not change while it was read, and only once its time is a few
  // seconds old: a file rewritten within the clock's resolution could keep length and time.
  const auto now = std::filesystem::file_time_type::clock::now().time_since_epoch();
  const int64_t nowNs = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  keep = Stat(path, lengthAfter, mtimeAfter) && lengthAfter == read && mtimeAfter == mtimeNs &&
         nowNs - mtimeNs > kSettledNs;
  return true;
}
}  // namespace

bool ShippedHashCache::Parse(const std::string& text, Entries& entries) {
  std::istringstream in(text);
  std::string line;
  bool ok = bool(std::getline(in, line)) && line == kHeader;
  // One line a file: length, modification time, hash, then the path (which may hold spaces).
  while (ok && std::getline(in, line)) {
    std::istringstream fields(line);
    Entry e;
    std::string path;
    ok = bool(fields >> e.length >> e.mtimeNs >> e.hash) && e.length >= 0 && IsHex64(e.hash);
    if (ok) {
      fields.get();
      ok = bool(std::getline(fields, path)) && !path.empty();
    }
    if (ok) entries[path] = std::move(e);
  }
  return ok;
}

void ShippedHashCache::Load() {
  loaded_ = true;
  std::string text;
  if (!ReadFile(file_, text)) return;  // none yet
  if (!Parse(text, entries_)) {
    eng::Log::Warning("The cache of shipped file hashes '" + file_ + "' is damaged; the files are hashed again");
    entries_.clear();
    dirty_ = true;
  }
}

void ShippedHashCache::HashAhead(std::function<std::vector<std::string>()> listFiles) {
  if (ahead_.valid() || !listFiles) return;
  stopAhead_ = std::make_shared<std::atomic<bool>>(false);
  ahead_ = std::async(std::launch::async, [file = file_, listFiles = std::move(listFiles), stop = stopAhead_] {
    eng::LowerToIdlePriority();
    Entries kept, hashed;
    std::string text;
    if (!ReadFile(file, text) || !Parse(text, kept)) kept.clear();  // the lookup logs a damaged one
    for (const std::string& path : listFiles()) {
      if (stop->load(std::memory_order_relaxed)) break;
      int64_t length = -1, mtimeNs = 0;
      if (!Stat(path, length, mtimeNs)) continue;
      if (auto it = kept.find(path); it != kept.end() && it->second.length == length && it->second.mtimeNs == mtimeNs)
        continue;
      std::string hex;
      int64_t read = -1;
      bool keep = false;
      if (HashNow(path, mtimeNs, hex, read, keep) && keep) hashed[path] = Entry{read, mtimeNs, std::move(hex)};
    }
    return hashed;
  });
}

bool ShippedHashCache::aheadDone() const {
  return !aheadTaken_ && ahead_.valid() && ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ShippedHashCache::TakeAhead() {
  if (!ahead_.valid() || aheadTaken_) return;
  aheadTaken_ = true;
  // A worker still busy is stopped, not waited for (it runs on idle cores only): the lookups read
  // the files themselves, as without it.
  if (ahead_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) aheadHashes_ = ahead_.get();
  else stopAhead_->store(true);
}

bool ShippedHashCache::Sha256(const std::string& path, std::string& hexOut, int64_t& lengthOut) {
  if (!loaded_) Load();
  int64_t length = -1, mtimeNs = 0;
  if (!Stat(path, length, mtimeNs)) return false;
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.length == length && it->second.mtimeNs == mtimeNs) {
    hexOut = it->second.hash;
    lengthOut = length;
    return true;
  }
  ++filesRead_;
  TakeAhead();
  if (auto a = aheadHashes_.find(path);
      a != aheadHashes_.end() && a->second.length == length && a->second.mtimeNs == mtimeNs) {
    entries_[path] = a->second;
    dirty_ = true;
    hexOut = a->second.hash;
    lengthOut = length;
    return true;
  }
  std::string hex;
  int64_t read = -1;
  bool keep = false;
  if (!HashNow(path, mtimeNs, hex, read, keep)) return false;
  if (keep) {
    entries_[path] = Entry{read, mtimeNs, hex};
    dirty_ = true;
  }
  hexOut = std::move(hex);
  lengthOut = read;
  return true;
}

void ShippedHashCache::Save() {
  if (!dirty_) return;
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [path, e] : entries_)
    text += std::to_string(e.length) + " " + std::to_string(e.mtimeNs) + " " + e.hash + " " + path + "\n";
  if (WriteFileAtomic(file_, text)) dirty_ = false;
  else eng::Log::Warning("The cache of shipped file hashes cannot be written to '" + file_ + "'");
}

}  // namespace fw::res
