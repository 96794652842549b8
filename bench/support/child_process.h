// Runs a program as a child process and reports what it printed, when it started and how much
// memory it held at its peak. The benchmarks that time a whole process (the game's cold start, the
// bare SDL probe) spawn it through this.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

/// CLOCK_MONOTONIC in nanoseconds (shared by every process on the machine).
long long MonotonicNs();

struct ChildRun {
  bool started = false;
  int exitCode = -1;      // -1 when it did not exit normally
  std::string out;        // stdout
  std::string err;        // stderr
  long long spawnNs = 0;  // just before the spawn
  long long endNs = 0;    // when it was reaped
  double peakRssMb = 0;   // the child's peak resident memory
};

/// Runs argv[0] with the given arguments and this process's environment, `env` set on top of it
/// (an empty value unsets the name). Waits for it, at most `timeoutS` seconds (then kills it).
ChildRun RunChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
                  double timeoutS = 60);

/// The value of `name=` in a line of space-separated name=value words; `fallback` when absent.
double Field(const std::string& line, const std::string& name, double fallback = -1);

/// Figures of the bare SDL GLES2 probe (bench/probe/sdl_probe.cpp), run once as a child.
struct ProbeFigures {
  bool ok = false;
  double toMainMs = 0;        // spawn to main
  double toFirstFrameMs = 0;  // spawn to its first presented frame
  double frameP50Ms = 0, frameP95Ms = 0, frameMaxMs = 0;
  double peakRssMb = 0;
  double privateMb = 0, mappedMb = 0;  // resident after the first frame: no file behind it, files'
  int triangles = 0;
};
ProbeFigures RunProbe(int frames = 600);

/// Median of the values (0 when empty).
double Median(std::vector<double> v);
/// The q-quantile (0..1) of the values, nearest rank (0 when empty).
double Quantile(std::vector<double> v, double q);

}  // namespace bench
