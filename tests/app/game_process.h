// Starting the real game binary as its own process on a fresh data folder, for the tests that
// read what a whole run leaves behind (the saved store, the analytics record, the log).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

struct GameRun {
  /// waitpid status (-1 when the binary could not start).
  int status = -1;
  std::vector<std::string> log;
};

/// Starts `sorvane args...` with XDG_DATA_HOME=<dir>/data and XDG_CACHE_HOME=<dir>/cache (both
/// made), no game server and warnings only in the log, which goes to <dir>/game.log. The process
/// id, or 0 when the binary could not start.
inline pid_t StartGameProcess(const std::string& dir, const std::vector<std::string>& gameArgs) {
  std::filesystem::create_directories(dir + "/data/sorvane");
  std::filesystem::create_directories(dir + "/cache");
  // No game server: the start uses the resources packed with the game.
  std::vector<std::string> env{"XDG_DATA_HOME=" + dir + "/data", "XDG_CACHE_HOME=" + dir + "/cache",
                               "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen", "SORVANE_LOG=warning",
                               "SORVANE_COMMON_URL="};
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    const std::string name = s.substr(0, s.find('='));
    if (name == "ASAN_OPTIONS") env.push_back(s + ":detect_leaks=0");  // its tracer dies at the child's exit
    else if (name != "XDG_DATA_HOME" && name != "XDG_CACHE_HOME" && name != "SORVANE_LOG" &&
             name != "SORVANE_COMMON_URL")
      env.push_back(s);
  }
  std::vector<std::string> args{SORVANE_GAME_BIN};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string logPath = dir + "/game.log";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

/// The lines of <dir>/game.log.
inline std::vector<std::string> GameLog(const std::string& dir) {
  std::vector<std::string> lines;
  std::ifstream log(dir + "/game.log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

/// StartGameProcess, then waits for the process to end.
inline GameRun RunGameProcess(const std::string& dir, const std::vector<std::string>& gameArgs) {
  GameRun r;
  if (const pid_t pid = StartGameProcess(dir, gameArgs)) waitpid(pid, &r.status, 0);
  r.log = GameLog(dir);
  return r;
}

/// The members of a saved store file (its texts, whole numbers and decimals by key), past the
/// header line; empty when the file does not read.
inline std::map<std::string, nlohmann::json> ReadStoreFile(const std::string& path) {
  std::map<std::string, nlohmann::json> values;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string data = ss.str();
  const size_t nl = data.find('\n');
  if (nl == std::string::npos) return values;
  const nlohmann::json j = nlohmann::json::parse(data.substr(nl + 1), nullptr, false);
  if (!j.is_object()) return values;
  for (const char* part : {"s", "i", "f"})
    if (j.contains(part))
      for (auto& [k, v] : j[part].items()) values[k] = v;
  return values;
}

}  // namespace apptest
