// Clips for the video widget tests, made once per run by the ffmpeg tool from a lavfi source.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace widget_test {

inline bool HaveFfmpeg() {
  static const bool have = std::system("ffmpeg -hide_banner -loglevel quiet -version >/dev/null 2>&1") == 0;
  return have;
}

/// The clip's path in the test folder; "" when ffmpeg could not make it.
inline std::string MakeTestClip(const std::string& file, const std::string& source) {
  static std::map<std::string, std::string> made;
  auto it = made.find(file);
  if (it != made.end()) return it->second;
  const char* t = std::getenv("SORVANE_TEST_TMP");
  std::string out = std::string(t ? t : "/tmp") + "/" + file;
  const std::string cmd = "ffmpeg -y -hide_banner -loglevel error -f lavfi -i '" + source +
                          "' -c:v libx264 -pix_fmt yuv420p '" + out + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(out)) out.clear();
  return made[file] = out;
}

}  // namespace widget_test
