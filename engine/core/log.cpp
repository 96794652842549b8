/*
 * Sends each message to stderr and then to the registered listeners. Write does both: it prints
 * and copies the listener list under one mutex, then calls the copies with the mutex released. The
 * console threshold is read from the environment at the first message unless SetConsoleLevel has
 * set it before.
 */
#include "engine/core/log.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/object.h"

namespace eng::Log {
namespace {
struct State {
  std::mutex mutex;
  std::vector<std::pair<int, Listener>> listeners;
  int nextId = 1;
  int consoleRank = -1;  // rank of the least severe type printed; -1 = not yet read from env
};
State& S() {
  static State* s = new State();  // never destroyed: logging may happen during static teardown
  return *s;
}
// Per thread, so a listener running on one thread does not keep another thread's messages from the
// listeners.
thread_local bool tInListener = false;

// LogType's own values are not in order of severity, hence this mapping. Error, Assert and
// Exception share rank 2, so the "quiet" threshold of 3 prints none of them.
int Rank(LogType t) {
  switch (t) {
    case LogType::Log: return 0;
    case LogType::Warning: return 1;
    default: return 2;
  }
}
// Reads and writes shared state without locking; the caller must hold the mutex, as Write does.
int ConsoleRank() {
  State& s = S();
  if (s.consoleRank < 0) {
    const char* e = std::getenv("SORVANE_LOG");
    s.consoleRank = 0;
    if (e) {
      if (!std::strcmp(e, "quiet")) s.consoleRank = 3;
      else if (!std::strcmp(e, "error")) s.consoleRank = 2;
      else if (!std::strcmp(e, "warning")) s.consoleRank = 1;
    }
  }
  return s.consoleRank;
}
const char* Prefix(LogType t) {
  switch (t) {
    case LogType::Log: return "[info] ";
    case LogType::Warning: return "[warn] ";
    case LogType::Error: return "[error] ";
    case LogType::Assert: return "[assert] ";
    case LogType::Exception: return "[exception] ";
  }
  return "";
}
}  // namespace

void Write(LogType type, const std::string& msg, const Object* context) {
  State& s = S();
  std::vector<std::pair<int, Listener>> copy;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (Rank(type) >= ConsoleRank()) {
      if (context)
        std::fprintf(stderr, "%s%s (%s)\n", Prefix(type), msg.c_str(), context->name().c_str());
      else
        std::fprintf(stderr, "%s%s\n", Prefix(type), msg.c_str());
    }
    if (tInListener || s.listeners.empty()) return;
    // Listeners run from a copy because the mutex is not recursive: one that logs, or adds or
    // removes a listener, would otherwise block on it. A listener removed meanwhile may still get
    // this message.
    copy = s.listeners;
  }
  // Skips the frames of StackTrace and Write themselves; other types skip the cost of a trace.
  std::string stack = (type == LogType::Error || type == LogType::Exception) ? StackTrace(2) : std::string();
  tInListener = true;
  for (auto& [id, l] : copy) l(msg, stack, type);
  tInListener = false;
}

void Info(const std::string& msg, const Object* c) { Write(LogType::Log, msg, c); }
void Warning(const std::string& msg, const Object* c) { Write(LogType::Warning, msg, c); }
void Error(const std::string& msg, const Object* c) { Write(LogType::Error, msg, c); }
void Exception(const std::string& msg, const Object* c) { Write(LogType::Exception, msg, c); }

int AddListener(Listener l) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(l));
  return id;
}

void RemoveListener(int id) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

void SetConsoleLevel(LogType minimum) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.consoleRank = Rank(minimum);
}

std::string StackTrace(int skip) {
  void* frames[32];
  int n = backtrace(frames, 32);
  char** syms = backtrace_symbols(frames, n);
  std::string out;
  for (int i = skip; i < n && syms; ++i) {
    out += syms[i];
    out += '\n';
  }
  // The strings lie in the one block that backtrace_symbols allocated, so a single free releases
  // them; a null result gives an empty trace.
  std::free(syms);
  return out;
}

}  // namespace eng::Log
