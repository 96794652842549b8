// solve: finds a shortest winning sequence of drags for a level layout, or shows there is none.
//
//   solve LAYOUT.prefab [--time S] [--bomb-time S]     a layout file (no clock unless --time)
//   solve --level N | --all [--content DIR]             map levels of the tables (their times);
//                                                       DIR is a folder laid out like assets/ whose
//                                                       files come first (levelgen writes one)
//   options: --max-states N  --max-seconds S  --quiet (one line a level)
//
// Exit status: 0 every level won, 1 a level has no win, 3 a search hit its limits, 2 bad input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/model/level.h"
#include "tools/model/solver.h"
#include "tools/model/tables.h"
#include "tools/model/timing.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: solve LAYOUT.prefab [--time S] [--bomb-time S]\n"
               "       solve --level N | --all [--content DIR]\n"
               "       [--max-states N] [--max-seconds S] [--quiet]\n");
}

struct Job {
  std::string label;
  std::string path;
  float levelTime = 0;
  float bombTime = 30;
};

int SolveOne(const Job& job, const lvl::SolveLimits& limits, bool quiet) {
  std::vector<std::string> errors;
  lvl::Level level = lvl::ReadLayoutFile(job.path, job.bombTime, errors);
  if (job.levelTime < 0 || (job.levelTime == 0 && job.label.rfind("level ", 0) == 0))
    errors.push_back(job.label + ": the level time must be above 0");
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::printf("%s: bad layout (%zu faults)\n", job.label.c_str(), errors.size());
    return 2;
  }
  level.levelTime = job.levelTime;
  lvl::Rules rules(level);
  lvl::Solution sol = lvl::Solve(rules, limits);
  const char* status = lvl::StatusName(sol.status);
  if (sol.status == lvl::Solution::Status::Won) {
    std::printf("%s: win in %zu moves (%d to place a block), %.1f s of play, %zu boards searched\n", job.label.c_str(),
                sol.moves.size(), sol.restMoves(), float(sol.frames()) * lvl::timing::kFrame, sol.states);
    if (!quiet)
      for (size_t i = 0; i < sol.moves.size(); ++i)
        std::printf("  %2zu. %s\n", i + 1, rules.Describe(sol.boards[i], sol.moves[i]).c_str());
    return 0;
  }
  if (!sol.reason.empty())
    std::printf("%s: %s: %s\n", job.label.c_str(), status, sol.reason.c_str());
  else
    std::printf("%s: %s, %zu boards searched in %.1f s%s\n", job.label.c_str(), status, sol.states, sol.seconds,
                sol.status == lvl::Solution::Status::NoWin ? " (every reachable board tried)" : "");
  return sol.status == lvl::Solution::Status::NoWin ? 1 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> roots;  // override folders first, the assets root last
  std::vector<int> levels;
  bool all = false, quiet = false;
  std::string file;
  float time = 0, bombTime = -1;
  lvl::SolveLimits limits;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--level") levels.push_back(std::atoi(value()));
    else if (a == "--all") all = true;
    else if (a == "--content") roots.insert(roots.begin(), value());
    else if (a == "--time") time = float(std::atof(value()));
    else if (a == "--bomb-time") bombTime = float(std::atof(value()));
    else if (a == "--max-states") limits.maxStates = size_t(std::atoll(value()));
    else if (a == "--max-seconds") limits.maxSeconds = std::atof(value());
    else if (a == "--quiet") quiet = true;
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] != '-' && file.empty()) file = a;
    else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      Usage();
      return 2;
    }
  }
  roots.push_back(SORVANE_ASSETS_DIR);
  std::vector<Job> jobs;
  if (!file.empty()) jobs.push_back({file, file, time, bombTime >= 0 ? bombTime : 30});
  if (all) levels = lvl::MapLevelIds(roots);
  for (int id : levels) {
    std::string error;
    auto m = lvl::FindMapLevel(roots, id, &error);
    if (!m) {
      std::fprintf(stderr, "level %d: %s\n", id, error.c_str());
      return 2;
    }
    jobs.push_back({"level " + std::to_string(id), m->layoutPath, float(m->levelTime),
                    bombTime >= 0 ? bombTime : m->defaultBombTime});
  }
  if (jobs.empty()) {
    Usage();
    return 2;
  }
  int worst = 0;
  for (const Job& j : jobs) {
    const int r = SolveOne(j, limits, quiet);
    // Bad input outranks a limit, which outranks a level without a win.
    auto rank = [](int c) { return c == 2 ? 3 : c == 3 ? 2 : c; };
    if (rank(r) > rank(worst)) worst = r;
  }
  return worst;
}
