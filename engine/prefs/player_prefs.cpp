/*
 * Keeps three typed maps in memory and mirrors them to one file: a header line with a checksum and
 * a length, then a JSON body. Setters and deletes only change the shared store and mark it dirty;
 * Save writes it out through a temporary file, and Load replaces it with what Parse accepts from
 * the file or its backup. No getter loads by itself, so Load has to come first: a set followed by
 * Save before it would replace the file with the few keys in memory. The store has no lock, so
 * calls from several threads need ordering by the caller.
 */
#include "engine/prefs/player_prefs.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng {

namespace {
constexpr const char* kMagic = "SVPREFS";
constexpr int kVersion = 1;

// The setters keep a key in at most one of the three maps, which is what lets Count() add up their
// sizes.
struct Store {
  std::map<std::string, std::string> s;
  std::map<std::string, int> i;
  std::map<std::string, float> f;
  // True when memory holds something the file may not; a failed Save leaves it set, so the next
  // one tries again.
  bool dirty = false;
  // Unset until FilePath() works out the default or SetFilePath() gives one.
  std::optional<std::string> path;
};
// Built at the first call, so it is ready even for code that runs during static initialisation.
Store& S() {
  static Store st;
  return st;
}

// Clears the key from all three maps, so a set can change its type: SetString("a", "x") and then
// SetInt("a", 1) leaves only the int.
void EraseKey(Store& st, const std::string& k) {
  st.s.erase(k);
  st.i.erase(k);
  st.f.erase(k);
}

// An empty store gives the 22-byte body {"f":{},"i":{},"s":{}}, so its header ends in 22. The
// checksum covers the body alone.
std::string Serialize(const Store& st) {
  nlohmann::json j;
  // Made up front so that an empty store is still an object; left as null, the body would be
  // refused by Parse as "not JSON".
  j["s"] = nlohmann::json::object();
  j["i"] = nlohmann::json::object();
  j["f"] = nlohmann::json::object();
  for (auto& [k, v] : st.s) j["s"][k] = v;
  for (auto& [k, v] : st.i) j["i"][k] = v;
  for (auto& [k, v] : st.f) j["f"][k] = v;
  // A strict dump throws on bytes that are not UTF-8. Replacing them lets the save go through, at
  // the price of those bytes.
  std::string body = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  // The longest header takes 40 characters (7 + 1 + 1 + 1 + 8 + 1 + 20 + 1) and a terminator.
  char head[64];
  std::snprintf(head, sizeof head, "%s %d %08lx %zu\n", kMagic, kVersion, crc, body.size());
  return head + body;
}

// A value of the wrong kind costs only its own key, never the rest of the store.
void Take(Store& st, char section, const std::string& k, const nlohmann::json& v) {
  auto skip = [&] { Log::Error("PlayerPrefs: key '" + k + "' has a value of the wrong kind; dropped"); };
  if (section == 's') {
    if (v.is_string()) st.s[k] = v.get<std::string>();
    else skip();
  } else if (section == 'i') {
    // The parser keeps non-negative integers as unsigned, and reading a huge one as signed would
    // turn it negative, so each kind has its own test. 2147483647 is taken, 2147483648 is dropped,
    // and so is 3.0, which parses as a floating-point number.
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                      : v.is_number_integer() ? v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX
                                              : false;
    if (fits) st.i[k] = int(v.get<int64_t>());
    else skip();
  } else {
    // A value that is not a number becomes NaN and fails the finite test below. Integers are
    // welcome here: 3 loads as 3.0f.
    const double d = v.is_number() ? v.get<double>() : NAN;
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined; 1e39 is dropped.
    if (std::isfinite(d) && std::fabs(d) <= double(FLT_MAX)) st.f[k] = float(d);
    else skip();
  }
}

// The body's outline walked by hand, each key and value parsed on its own: a body that does not
// parse as a whole (one value with bytes that are not UTF-8, a NaN) keeps every other key.
class Salvage {
 public:
  // Keeps a view, not a copy: the body must outlive this object.
  explicit Salvage(std::string_view body) : t_(body) {}

  /// False when the outline itself is broken (then nothing of the body can be trusted).
  bool Read(Store& out) {
    // Works once per object, as the position only moves forward. Keys go into `out` as they are
    // met, so a false return can leave it half filled; Parse passes a local store for that reason.
    if (!Eat('{')) return false;
    if (Eat('}')) return End();
    for (;;) {
      std::string_view name;
      if (!String(name) || !Eat(':')) return false;
      const nlohmann::json section = nlohmann::json::parse(name, nullptr, false);
      const std::string id = section.is_string() ? section.get<std::string>() : std::string();
      if (id == "s" || id == "i" || id == "f") {
        if (!Section(id[0], out)) return false;
      } else {
        std::string_view skipped;
        if (!Value(skipped)) return false;
      }
      if (Eat(',')) continue;
      return Eat('}') && End();
    }
  }

 private:
  bool Section(char id, Store& out) {
    if (!Eat('{')) return false;
    if (Eat('}')) return true;
    for (;;) {
      std::string_view rawKey, rawValue;
      if (!String(rawKey) || !Eat(':') || !Value(rawValue)) return false;
      const nlohmann::json key = nlohmann::json::parse(rawKey, nullptr, false);
      const nlohmann::json value = nlohmann::json::parse(rawValue, nullptr, false);
      // A bad key or value costs one log line and the walk goes on, because String and Value have
      // already moved past both.
      if (!key.is_string()) {
        Log::Error("PlayerPrefs: key " + Shown(rawKey.substr(1, rawKey.size() - 2)) + " is not valid text; dropped");
      } else if (value.is_discarded()) {
        Log::Error("PlayerPrefs: key '" + key.get<std::string>() + "' holds a value that does not parse; dropped");
      } else {
        Take(out, id, key.get<std::string>(), value);
      }
      if (Eat(',')) continue;
      return Eat('}');
    }
  }
  /// Raw bytes as a quoted text with every broken sequence replaced, for a log line.
  static std::string Shown(std::string_view raw) {
    // The cut at 60 bytes may split a multi-byte character; the replacing dump copes with that
    // too.
    return nlohmann::json(std::string(raw.substr(0, 60))).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void Space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }
  // Skips blanks even when the character does not match, but consumes nothing else, so a caller
  // can try another character next.
  bool Eat(char c) {
    Space();
    if (p_ >= t_.size() || t_[p_] != c) return false;
    ++p_;
    return true;
  }
  bool End() {
    Space();
    return p_ == t_.size();
  }
  /// A string token, quotes included, whatever bytes it holds.
  bool String(std::string_view& out) {
    Space();
    if (p_ >= t_.size() || t_[p_] != '"') return false;
    const size_t from = p_++;
    while (p_ < t_.size()) {
      const char c = t_[p_++];
      if (c == '\\') {
        // Steps over the escaped character, so the quote in "a\"b" does not end the token. A
        // backslash as the last byte pushes the position past the end, and the loop then fails.
        ++p_;
      } else if (c == '"') {
        out = t_.substr(from, p_ - from);
        return true;
      }
    }
    return false;
  }
  /// A value: a string token, or everything up to the ',' or '}' that ends it (nesting skipped).
  bool Value(std::string_view& out) {
    Space();
    if (p_ < t_.size() && t_[p_] == '"') return String(out);
    const size_t from = p_;
    // Counts both kinds of bracket without pairing them; a mismatch such as [1} is caught later,
    // when the piece is parsed by itself.
    int depth = 0;
    while (p_ < t_.size()) {
      const char c = t_[p_];
      if (c == '"') {
        std::string_view inner;
        if (!String(inner)) return false;
        // String has already moved past the closing quote. Commas and brackets inside the text are
        // thus never counted.
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      else if ((c == '}' || c == ']') && depth == 0) break;
      else if (c == '}' || c == ']') --depth;
      else if (c == ',' && depth == 0) break;
      ++p_;
    }
    size_t to = p_;
    while (to > from && (t_[to - 1] == ' ' || t_[to - 1] == '\t' || t_[to - 1] == '\n' || t_[to - 1] == '\r')) --to;
    out = t_.substr(from, to - from);
    // Running out of text means that nothing closed the value, and an empty piece, as in {"a":},
    // is no value at all.
    return p_ < t_.size() && depth == 0 && !out.empty();
  }

  std::string_view t_;
  size_t p_ = 0;
};

// Parses a whole file; false (with the reason) when it is damaged in any way. `salvaged` tells a
// body read key by key.
bool Parse(const std::string& data, Store& out, std::string& why, bool* salvaged = nullptr) {
  // The checks run from the outside in: header, version, length, checksum, then content. `out` is
  // written only after all of them pass.
  size_t nl = data.find('\n');
  if (nl == std::string::npos) {
    why = "no header";
    return false;
  }
  char magic[16] = {};
  int version = 0;
  unsigned long crc = 0;
  size_t len = 0;
  std::string head = data.substr(0, nl);
  // The width 15 leaves room for the terminator in magic[16], and all four fields must be read.
  if (std::sscanf(head.c_str(), "%15s %d %lx %zu", magic, &version, &crc, &len) != 4 ||
      std::strcmp(magic, kMagic) != 0) {
    why = "bad header";
    return false;
  }
  if (version != kVersion) {
    why = "unknown version " + std::to_string(version);
    return false;
  }
  std::string body = data.substr(nl + 1);
  if (body.size() != len) {
    why = "truncated (" + std::to_string(body.size()) + " of " + std::to_string(len) + " bytes)";
    return false;
  }
  if (crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())) != crc) {
    why = "checksum mismatch";
    return false;
  }
  // Filled aside, so a failure halfway leaves the caller's store as it was and Load can go on to
  // the backup.
  Store st;
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) {
    // The file is whole (its checksum holds), so what does not parse was written that way: read
    // key by key instead of losing every record to one value.
    if (!Salvage(body).Read(st)) {
      why = "not JSON";
      return false;
    }
    if (salvaged) *salvaged = true;
  } else {
    if (!j.is_object()) {
      why = "not JSON";
      return false;
    }
    // The shape of every section is checked before any value is taken. A missing section is
    // accepted and counts as empty.
    for (const char* section : {"s", "i", "f"}) {
      if (j.contains(section) && !j[section].is_object()) {
        why = std::string("section '") + section + "' is not an object";
        return false;
      }
    }
    for (const char* section : {"s", "i", "f"})
      if (j.contains(section))
        for (auto& [k, v] : j[section].items()) Take(st, section[0], k, v);
  }
  // Only the maps move over; the caller's path and dirty flag stay.
  out.s = std::move(st.s);
  out.i = std::move(st.i);
  out.f = std::move(st.f);
  return true;
}

// False only when the file cannot be opened. An empty file reads as an empty string, which Parse
// then refuses with "no header".
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// One write() may take only part of the data, so the loop goes on from the offset reached; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += size_t(n);
  }
  return true;
}

// A rename lasts through a power loss only once the directory itself is flushed. Failure is
// ignored, since the file is already in place under its name.
void SyncDir(const std::string& file) {
  std::string dir = file.substr(0, file.find_last_of('/'));
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

std::string PlayerPrefs::FilePath() {
  Store& st = S();
  if (!st.path) st.path = Paths::UserData() + "/prefs.dat";
  return *st.path;
}

// Changes the path alone: the keys in memory stay until Load() is called.
void PlayerPrefs::SetFilePath(const std::string& path) { S().path = path; }

void PlayerPrefs::SetString(const std::string& k, const std::string& v) {
  Store& st = S();
  EraseKey(st, k);
  st.s[k] = v;
  st.dirty = true;
}
// Looks only among strings: a key last set as an int gives `def`, with no conversion.
std::string PlayerPrefs::GetString(const std::string& k, const std::string& def) {
  auto it = S().s.find(k);
  return it == S().s.end() ? def : it->second;
}
void PlayerPrefs::SetInt(const std::string& k, int v) {
  Store& st = S();
  EraseKey(st, k);
  st.i[k] = v;
  st.dirty = true;
}
int PlayerPrefs::GetInt(const std::string& k, int def) {
  auto it = S().i.find(k);
  return it == S().i.end() ? def : it->second;
}
void PlayerPrefs::SetFloat(const std::string& k, float v) {
  // The file form has no infinity or NaN; storing one would make the whole file unreadable.
  if (!std::isfinite(v)) {
    // Returns before EraseKey, so the value already under this key survives.
    Log::Error("PlayerPrefs: refused a value that is not a finite number for key '" + k + "'");
    return;
  }
  Store& st = S();
  EraseKey(st, k);
  st.f[k] = v;
  st.dirty = true;
}
float PlayerPrefs::GetFloat(const std::string& k, float def) {
  auto it = S().f.find(k);
  return it == S().f.end() ? def : it->second;
}
bool PlayerPrefs::HasKey(const std::string& k) {
  Store& st = S();
  return st.s.count(k) || st.i.count(k) || st.f.count(k);
}
void PlayerPrefs::DeleteKey(const std::string& k) {
  Store& st = S();
  // Leaves the dirty flag alone for an absent key, so that the next Save has nothing to write.
  if (!HasKey(k)) return;
  EraseKey(st, k);
  st.dirty = true;
}
void PlayerPrefs::DeleteAll() {
  Store& st = S();
  st.s.clear();
  st.i.clear();
  st.f.clear();
  st.dirty = true;
}
size_t PlayerPrefs::Count() { return S().s.size() + S().i.size() + S().f.size(); }

bool PlayerPrefs::Save(bool force) {
  Store& st = S();
  const std::string path = FilePath();
  // A clean store is still written when its file has disappeared.
  if (!st.dirty && !force && ::access(path.c_str(), F_OK) == 0) return true;
  const std::string tmp = path + ".tmp", bak = path + ".bak", bakTmp = path + ".bak.tmp";
  std::string data = Serialize(st);
  // The temporary file sits beside the target because rename() is atomic only within one file
  // system. Mode 0600 keeps it to its owner.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error("PlayerPrefs: cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  // Flushed before the rename; otherwise a crash could leave the final name on a file whose data
  // never reached the disk.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // close() stands first so that the descriptor is released even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    Log::Error("PlayerPrefs: write failed for " + tmp + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Keep the current file as the backup; the current name never stops existing.
  if (::access(path.c_str(), F_OK) == 0) {
    ::unlink(bakTmp.c_str());
    // A hard link gives the current contents a second name without copying, and that name keeps
    // them when the path is replaced below. link() fails on an existing name, hence the unlink
    // before it.
    if (::link(path.c_str(), bakTmp.c_str()) == 0) {
      ::rename(bakTmp.c_str(), bak.c_str());
    } else {
      // Where linking fails, the contents are copied instead. Only a complete, flushed copy takes
      // the backup's name, and trouble here does not stop the save.
      std::string old;
      if (ReadFile(path, old)) {
        int bfd = ::open(bakTmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (bfd >= 0) {
          bool bok = WriteAll(bfd, old) && ::fsync(bfd) == 0;
          ::close(bfd);
          if (bok) ::rename(bakTmp.c_str(), bak.c_str());
        }
      }
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("PlayerPrefs: cannot replace " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDir(path);
  st.dirty = false;
  return true;
}

// The maps are emptied first, so with neither file nor backup the result is an empty store, not
// the old keys.
void PlayerPrefs::Load() {
  Store& st = S();
  const std::string path = FilePath();
  st.s.clear();
  st.i.clear();
  st.f.clear();
  st.dirty = false;
  std::string data, why;
  if (!ReadFile(path, data)) {
    std::string bak;
    if (ReadFile(path + ".bak", bak) && Parse(bak, st, why)) {
      Log::Warning("PlayerPrefs: " + path + " is missing; restored the backup");
      // Dirty, so the next Save puts the main file back.
      st.dirty = true;
    }
    return;  // first start: nothing saved yet
  }
  bool salvaged = false;
  if (Parse(data, st, why, &salvaged)) {
    st.dirty = salvaged;  // the next save writes the keys that were read, in a clean file
    return;
  }
  Log::Error("PlayerPrefs: " + path + " is damaged (" + why + "); trying the backup");
  std::string bak;
  if (ReadFile(path + ".bak", bak) && Parse(bak, st, why)) {
    Log::Warning("PlayerPrefs: restored the backup " + path + ".bak");
    st.dirty = true;
    return;
  }
  Log::Error("PlayerPrefs: no usable backup; starting with empty preferences");
  st.s.clear();
  st.i.clear();
  st.f.clear();
  st.dirty = true;
}

void PlayerPrefs::ResetForTests() {
  Store& st = S();
  // A fresh Store has no path either, so the next FilePath() works out the default again. Files on
  // disk are not touched.
  st = Store();
}

}  // namespace eng
