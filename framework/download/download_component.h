// DownloadComponent: downloads files into the game's own folders, with progress, on a worker thread.
//
// A download writes "<path>.download" and renames it to <path> only once the whole body arrived
// (and, when asked, its length and SHA-256 match), so <path> is never half a file. When a
// "<path>.download" is already there the download resumes from its end with an HTTP range; a
// server that refuses the range gets a fresh download from zero. A failed transfer keeps the
// partial file for the next attempt; a failed check deletes it.
//
// Each download reports, on the main thread and never in the frame it was added: start (bytes
// already on disk), updates (at most one per frame while bytes arrive), then exactly one success
// (final length) or failure (error message). A download that asks for it (reportAtFrameEnd) and
// ends well by the end of a frame, also the frame it was added in, reports its start, last update
// and success then, after the frame's drawing; its failure still comes at a frame's update. Reports go to the download's own callbacks, the
// module's listeners and the event module (DownloadStartEventArgs, ...). Removing a download or
// shutting the module down ends it silently.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

namespace net {
class HttpWorker;
class Transfer;
struct TransferProgress;
}  // namespace net

/// Start, update and success: `length` is the bytes on disk. Strings valid during the call only.
using DownloadProgressCallback = std::function<void(int serialId, const std::string& path, const std::string& uri,
                                                    int64_t length, const UserData& userData)>;
using DownloadFailureCallback = std::function<void(int serialId, const std::string& path, const std::string& uri,
                                                   const std::string& error, const UserData& userData)>;

struct DownloadCallbacks {
  DownloadProgressCallback onStart, onUpdate, onSuccess;
  DownloadFailureCallback onFailure;
};

struct DownloadInfo {
  std::string path;  ///< target file; must lie in the user data or cache folder
  std::string uri;
  UserData userData;
  int priority = 0;  ///< higher starts first when downloads wait for a free slot
  /// Checked before the rename when set; a mismatch fails the download and deletes the temp file.
  /// A body that runs past it fails at once, without being read on.
  int64_t expectedLength = -1;
  std::string expectedSha256;  ///< lower-case hex
  /// Replaces the final rename: runs on the worker thread with the finished temp file and the
  /// target path, must leave the result at `path` (or not) and return "" or an error message.
  /// It must not touch game state.
  std::function<std::string(const std::string& tempPath, const std::string& path)> finish;
  /// Its success is reported at the end of the frame it came in: for a download that a chain of
  /// dependent steps waits on.
  bool reportAtFrameEnd = false;
  DownloadCallbacks callbacks;
};

class DownloadComponent : public FrameworkComponent {
  ENG_COMPONENT(DownloadComponent)
 public:
  DownloadComponent();
  ~DownloadComponent() override;

  int Priority() const override { return ModulePriority::Download; }

  /// Returns the serial id (positive), or -1 after shutdown. Bad paths fail in the next frame.
  int AddDownload(const std::string& path, const std::string& uri, UserData userData = {}, int priority = 0);
  int AddDownload(DownloadInfo info);
  /// Cancels and forgets a download (nothing more is reported). The partial file stays.
  bool RemoveDownload(int serialId);
  void RemoveAllDownloads();
  bool HasDownload(int serialId) const;
  int pendingCount() const;

  /// Seconds without any received byte after which a download fails (default 30).
  float timeout() const { return timeout_; }
  void set_timeout(float seconds);
  /// Downloads transferred at once (default 3).
  int maxConcurrent() const { return maxConcurrent_; }
  void set_maxConcurrent(int n);

  int AddListener(DownloadCallbacks callbacks);
  void RemoveListener(int id);

  /// The temporary name a download of `path` writes to.
  static std::string TempPath(const std::string& path) { return path + ".download"; }

  void OnFrameworkUpdate(float elapsed, float realElapsed) override;
  void OnFrameworkShutdown() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("timeout", &DownloadComponent::timeout_);
    b.Field("maxConcurrent", &DownloadComponent::maxConcurrent_);
  }

 private:
  struct Pending {
    std::string path, uri;
    UserData userData;
    DownloadCallbacks callbacks;
    int addedFrame = 0;
    bool started = false;
    bool restarted = false;  // already retried from zero after a refused range
    bool removed = false;    // removed while the module was reporting; erased afterwards
    bool atFrameEnd = false;
    int64_t reported = -1;   // length of the last start/update report
    int64_t startLength = 0; // bytes on disk when the transfer began
    std::string earlyError;
    std::shared_ptr<net::TransferProgress> progress;  // shared with the worker
  };
  enum class Kind { Start, Update, Success };
  net::HttpWorker& Worker();
  void Update();
  /// Reports a transfer the worker handed back (restarts one whose range was refused).
  void Finished(std::unique_ptr<net::Transfer> t);
  /// At the frame's end: the successes of downloads that report them then.
  void OnFrameEnd();
  void Release(const net::Transfer& t);
  void Report(int serial, Pending& p, Kind kind, int64_t length);
  void Fail(int serial, Pending& p, const std::string& error);

  std::unique_ptr<net::HttpWorker> worker_;
  std::map<int, Pending> pending_;
  std::vector<std::unique_ptr<net::Transfer>> finished_;
  std::vector<std::unique_ptr<net::Transfer>> deferred_;
  std::vector<int> early_;
  std::vector<int> serials_;  // reused every frame
  std::unordered_map<std::string, int> targets_;  // paths being written, by serial
  std::vector<std::pair<int, DownloadCallbacks>> listeners_;
  int nextSerial_ = 1;
  int nextListener_ = 1;
  float timeout_ = 30.0f;
  int maxConcurrent_ = 3;
  bool updating_ = false;  // callbacks are running: removals only mark
  int frameEndPoll_ = 0;
};

}  // namespace fw
