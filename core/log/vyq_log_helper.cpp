/*
 * Copies engine log entries to a file and passes errors on to the platform's crash reporting.
 * LogMessageReceived remembers its calling thread, opens the file if the configuration asks for
 * it, and then subscribes Capture, which handles each entry from there on. Capture reads the
 * configuration and calls the platform on the remembered thread only; other threads rely on the
 * cached s_copyToFile flag. The file and its path are shared between threads under s_fileMutex.
 */
#include "core/log/vyq_log_helper.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/text/vyq_string.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

#include "core/config/vyq_config_component.h"

namespace {
// Guards s_localWriter and s_filePath. Code that holds it must not log: Capture could call
// WriteToFile on the same thread and lock this non-recursive mutex twice.
std::mutex s_fileMutex;         // entries may be logged from worker threads
std::FILE* s_localWriter = nullptr;  // never closed while the game runs
std::string s_filePath;
int s_listener = 0;
bool s_installed = false;
std::thread::id s_mainThread;
// Refreshed by each entry that Capture handles on the main thread, so a changed setting reaches
// worker threads only after such an entry. The flag opens no file by itself.
std::atomic<bool> s_copyToFile{false};  // "LogLocalWriter", as last read on the main thread

bool LogLocalWriterOn() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  return config && config->IsLogLocalWriter();
}

std::string ProductName() {
  eng::Engine* e = eng::Engine::Current();
  return e && !e->options().title.empty() ? e->options().title : std::string("Sorvane");
}

std::string LocalStamp() {
  std::time_t t = std::time_t(eng::Clock::NowUnixMs() / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d-%H-%M-%S", &tm);
  return buf;
}

void Capture(const std::string& text, const std::string& stack, eng::LogType type) {
  // A report that itself logs must not report again: one error line, one crash report.
  static thread_local bool inside = false;
  // The nested entry is dropped entirely, so it isn't copied to the file either.
  if (inside) return;
  inside = true;
  // Errors logged on other threads skip the report and go no further than the file.
  if (std::this_thread::get_id() == s_mainThread) {
    if (type == eng::LogType::Error || type == eng::LogType::Exception) {
      if (PlatformComponentBase* platform = VYQGameEntryBase::Platform()) {
        auto parts = VYQString::GetMessageParts(text);
        platform->RecordCustomException(parts[0], parts[1], stack);
      }
    }
    s_copyToFile = LogLocalWriterOn();
  }
  if (s_copyToFile) {
    std::string entry;
    entry.reserve(text.size() + stack.size() + 1);
    entry.append(text).append("\n").append(stack);
    VYQLogHelper::WriteToFile(entry);
  }
  // Every path past the guard has to get here; an early return added above would leave this
  // thread's later entries uncaptured.
  inside = false;
}
}  // namespace

void VYQLogHelper::LogMessageReceived() {
  if (s_installed) return;
  s_installed = true;
  // Makes the calling thread the main thread for Capture, so the first call must come from the
  // thread that may use the configuration and the platform.
  s_mainThread = std::this_thread::get_id();
  s_copyToFile = LogLocalWriterOn();
  // Runs before the listener is added, so warnings about the file don't enter Capture during
  // installation.
  if (s_copyToFile) InitFileStream();
  s_listener = eng::Log::AddListener(&Capture);
}

bool VYQLogHelper::InitFileStream() {
  std::string root = VYQFileUtils::ExternalStorageRoot();
  if (root.empty() || !eng::Paths::EnsureDir(root)) {
    eng::Log::Warning("VYQLogHelper: no external storage folder; the log file stays off");
    return false;
  }
  std::string base = VYQEnginePathExtension::Combine(root, ProductName() + "_Log_" + LocalStamp());
  // O_EXCL: a second start within the same second gets its own file instead of emptying the first.
  for (int n = 1; n < 1000; ++n) {
    std::string path = n == 1 ? base + ".txt" : base + "_" + std::to_string(n) + ".txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a name already taken moves on to the next number, up to "_999"; another error would
      // most likely repeat, so it ends the search.
      if (errno == EEXIST) continue;
      eng::Log::Warning("VYQLogHelper: cannot create " + path + ": " + std::strerror(errno));
      return false;
    }
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
      ::close(fd);
      return false;
    }
    // The swap happens only once the new file is open, so a failed call leaves an earlier file in
    // use.
    std::lock_guard<std::mutex> lock(s_fileMutex);
    if (s_localWriter) std::fclose(s_localWriter);
    s_localWriter = f;
    s_filePath = path;
    return true;
  }
  eng::Log::Warning("VYQLogHelper: too many log files named " + base);
  return false;
}

bool VYQLogHelper::WriteToFile(std::string_view text) {
  std::lock_guard<std::mutex> lock(s_fileMutex);
  if (!s_localWriter) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), s_localWriter) == text.size();
  // The call stands before "&& ok" so that the line end and the flush are still attempted after a
  // failed write.
  ok = std::fputc('\n', s_localWriter) != EOF && ok;
  ok = std::fflush(s_localWriter) == 0 && ok;
  if (!ok) std::clearerr(s_localWriter);
  return ok;
}

std::string VYQLogHelper::LogFilePath() {
  std::lock_guard<std::mutex> lock(s_fileMutex);
  return s_filePath;
}

bool VYQLogHelper::IsInstalled() { return s_installed; }

void VYQLogHelper::ResetForTests() {
  if (s_listener) eng::Log::RemoveListener(s_listener);
  s_listener = 0;
  s_installed = false;
  s_copyToFile = false;
  std::lock_guard<std::mutex> lock(s_fileMutex);
  if (s_localWriter) std::fclose(s_localWriter);
  // A null writer makes a late WriteToFile return false rather than use the closed stream.
  s_localWriter = nullptr;
  s_filePath.clear();
}
