/*
 * Spawns a program with stdout and stderr on pipes, collects both until they close, killing the
 * child once its time is up, then reaps it for exit code and peak memory. RunProbe builds on
 * RunChild and reads the probe's name=value words through Field. It subtracts the spawn time from
 * timestamps the child printed, so the probe has to take them from the clock MonotonicNs reads.
 */
#include "bench/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace bench {

long long MonotonicNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                  double timeoutS) {
  ChildRun run;
  if (argv.empty()) return run;
  // The environment: ours, with `env` replacing or removing names.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    const std::string name = s.substr(0, s.find('='));
    if (!env.count(name)) envStrings.push_back(s);
  }
  for (const auto& [name, value] : env)
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  // These pointers reach into envStrings and argCopy, so neither vector may change before the
  // spawn.
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (std::string& s : argCopy) args.push_back(s.data());
  args.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 as
  // descriptors 1 and 2 stay open there.
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  pid_t pid = 0;
  run.spawnNs = MonotonicNs();
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // While the parent holds a write end, the read below would never see end of file.
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    run.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
    close(out[0]);
    close(err[0]);
    return run;
  }
  run.started = true;
  // Drain both pipes until they close, so a chatty child never blocks on a full pipe.
  const long long deadline = run.spawnNs + (long long)(timeoutS * 1e9);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const long long left = deadline - MonotonicNs();
    if (left <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // Rounded up so the last fraction of a millisecond does not become a busy loop: 2,500,000 ns
    // left waits 3 ms. One wait lasts at most a second.
    if (poll(fds, 2, killed ? 1000 : int(std::min(left / 1000000 + 1, 1000LL))) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report only POLLHUP; the read then returns 0 and the entry is retired.
      // Poll ignores a descriptor of -1.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this child alone, not a maximum over earlier ones. Linux reports
  // ru_maxrss in kilobytes.
  wait4(pid, &status, 0, &usage);
  run.endNs = MonotonicNs();
  run.peakRssMb = double(usage.ru_maxrss) / 1024.0;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

double Field(const std::string& line, const std::string& name, double fallback) {
  const std::string key = name + "=";
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1))
    if (at == 0 || line[at - 1] == ' ') return std::strtod(line.c_str() + at + key.size(), nullptr);
  return fallback;
}

ProbeFigures RunProbe(int frames) {
  ProbeFigures f;
  const ChildRun run =
      RunChild({SORVANE_BINARY_DIR "/bench/sdl_probe", "--frames", std::to_string(frames)},
               {{"SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen"}});
  const size_t at = run.out.find("probe ");
  if (run.exitCode != 0 || at == std::string::npos) return f;
  const std::string line = run.out.substr(at);
  f.ok = true;
  f.toMainMs = (Field(line, "main_ns") - double(run.spawnNs)) / 1e6;
  f.toFirstFrameMs = (Field(line, "first_frame_ns") - double(run.spawnNs)) / 1e6;
  f.frameP50Ms = Field(line, "frame_p50_ms");
  f.frameP95Ms = Field(line, "frame_p95_ms");
  f.frameMaxMs = Field(line, "frame_max_ms");
  f.triangles = int(Field(line, "triangles", 0));
  f.peakRssMb = run.peakRssMb;
  f.privateMb = Field(line, "private_kb", 0) / 1024.0;
  f.mappedMb = Field(line, "mapped_kb", 0) / 1024.0;
  return f;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Of 600 values, q = 0.95 picks index 570; q = 1 would give 600 and is held at 599.
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

double Median(std::vector<double> v) { return Quantile(std::move(v), 0.5); }

}  // namespace bench
