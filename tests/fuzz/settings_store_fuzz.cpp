// The settings store file. The input is either a whole file (first byte even) or the JSON body
// of one with a correct header made here (odd), so the fuzzer reaches the body past the
// checksum. Any file loads (possibly as an empty store, never a crash); a loaded store saves to
// a file that loads to the same store: load -> save -> load -> save gives the same bytes.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/player_prefs.h"
#include "fuzz_support.h"

namespace {
std::string Path() { return fuzz::ScratchDir() + "/prefs.dat"; }

std::string WithHeader(const std::string& body) {
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  char head[64];
  std::snprintf(head, sizeof head, "SVPREFS 1 %08lx %zu\n", crc, body.size());
  return head + body;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void Clear() {
  std::error_code ec;
  for (const char* tail : {"", ".bak", ".tmp", ".bak.tmp"}) std::filesystem::remove(Path() + tail, ec);
}
}  // namespace

void FuzzInit() { eng::PlayerPrefs::SetFilePath(Path()); }

fuzz::Seeds FuzzSeeds() {
  // A store as the game writes it: records of the services as texts, numbers, the language.
  const std::string body =
      R"({"f":{"Setting.MusicVolume":0.5},"i":{"VYQLevelIndex":12,"neg":-3},)"
      R"("s":{"Setting.Language":"English","VYQDictionaryData":"{\"mList\":[{\"mKey\":\"A\",\"mValue\":\"5\"}]}",)"
      R"("VYQPlayerData":"{\"mGold\":100}","\u00e9":"\u00fc"}})";
  return {{"file.dat", "\x02" + WithHeader(body)}, {"body.json", "\x01" + body}, {"empty-body.json", "\x01{}"}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(fuzz::Text(data + 1, size - 1));
  Clear();
  Write(Path(), (data[0] & 1) ? WithHeader(rest) : rest);
  eng::PlayerPrefs::Load();
  const size_t count = eng::PlayerPrefs::Count();

  fuzz::Check(eng::PlayerPrefs::Save(true), "a loaded store saves");
  const std::string first = Read(Path());
  std::filesystem::remove(Path() + ".bak");  // the second load must stand on the saved file alone
  eng::PlayerPrefs::Load();
  fuzz::Check(eng::PlayerPrefs::Count() == count, "a saved store loads with every key");
  fuzz::Check(eng::PlayerPrefs::Save(true), "a reloaded store saves");
  fuzz::CheckSame(first, Read(Path()), "load -> save -> load -> save writes the same file");
  Clear();
  return 0;
}
