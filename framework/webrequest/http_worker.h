// HttpWorker: one background thread that runs transfers on libcurl's multi interface.
//
// The main thread hands a Transfer over with Submit and gets it back, finished or cancelled, from
// TakeFinished. In between the worker owns it: its hooks run on the worker thread and must only
// touch the transfer itself (never game state). Shared by the web-request and download modules.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fw::net {

/// Progress the main thread may read while the worker owns the transfer.
struct TransferProgress {
  std::atomic<bool> started{false};
  std::atomic<int64_t> bytes{0};  ///< body bytes held so far (for resumed downloads: file length)
};

class Transfer {
 public:
  virtual ~Transfer() = default;

  // Set by the owner before Submit.
  int serial = 0;
  int priority = 0;  ///< higher starts first
  std::string uri;
  std::optional<std::string> postBody;  ///< POST when set (sent as given)
  std::vector<std::string> headers;     ///< "Name: value"
  long timeoutMs = 30000;               ///< whole transfer (0: none)
  long stallTimeoutMs = 0;              ///< fail when no byte arrives for this long (0: none)
  int64_t resumeFrom = 0;               ///< ask for the body from this offset
  /// Fail as soon as the body passes this many bytes, without reading the rest (0: no limit). A
  /// declared length above it fails before any body byte is read.
  int64_t maxBodyBytes = 0;
  std::shared_ptr<TransferProgress> progress = std::make_shared<TransferProgress>();

  // Result, valid once returned by TakeFinished.
  bool ok = false;
  bool cancelled = false;
  long httpStatus = 0;  ///< 0 for file:// and transport errors
  int curlCode = 0;     ///< libcurl's result code
  std::string error;
  /// Why Write refused bytes; it becomes `error` (set by Write before it returns false).
  std::string abortReason;
  /// The body's length as the reply declares it, from the first Write on; -1 when it declares none.
  int64_t declaredBytes() const { return declared_; }

  // Worker-thread hooks.
  /// Before the request is sent; false fails the transfer with `error` (End still runs).
  virtual bool Begin(std::string& /*error*/) { return true; }
  /// At the first body byte (or at the end when there is none), with the response status.
  virtual void OnResponse(long /*status*/) {}
  /// Body bytes; false aborts the transfer.
  virtual bool Write(const char* data, size_t size) = 0;
  /// After the transfer ended without a transport or HTTP error; false turns it into a failure.
  virtual bool Complete(std::string& /*error*/) { return true; }
  /// Last, whenever Begin was called (also after a failure or cancel): close files and the like.
  virtual void End() {}

 private:
  friend class HttpWorker;
  uint64_t seq_ = 0;
  int64_t received_ = 0;
  int64_t declared_ = -1;
  bool responded_ = false;
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
  char errbuf_[256] = {};
};

class HttpWorker {
 public:
  explicit HttpWorker(int maxConcurrent);
  /// Cancels every transfer and joins the thread; transfers not yet taken are dropped.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void Submit(std::unique_ptr<Transfer> t);
  /// The transfer comes back through TakeFinished with `cancelled` set, unless it already finished.
  void Cancel(int serial);
  void CancelAll();
  /// Moves finished and cancelled transfers to `out` (appends). Main thread.
  void TakeFinished(std::vector<std::unique_ptr<Transfer>>& out);
  void set_maxConcurrent(int n);
  int maxConcurrent() const { return maxConcurrent_; }

 private:
  static size_t OnWrite(char* data, size_t size, size_t n, void* user);
  void Run();
  void StartWaiting();
  void Finish(Transfer* t, int curlCode);

  std::thread thread_;
  void* multi_ = nullptr;
  std::atomic<int> maxConcurrent_;

  std::mutex mutex_;  // guards inbox_, cancels_, finished_, stop_
  std::vector<std::unique_ptr<Transfer>> inbox_;
  std::vector<int> cancels_;
  bool cancelAll_ = false;
  std::vector<std::unique_ptr<Transfer>> finished_;
  bool stop_ = false;

  // Worker thread only.
  std::vector<std::unique_ptr<Transfer>> waiting_;
  std::vector<std::unique_ptr<Transfer>> active_;
  uint64_t nextSeq_ = 0;
};

/// Percent-encodes a form body: bytes below 0x20 or above 0x7E and !"#$%&'+,/:;<=>?@[\]^`{|}
/// become "%xx" with lower-case hex, a space becomes "%20", everything else is kept.
std::string FormEncode(std::string_view bytes);
/// Reverses FormEncode (any "%XX" and "+" as space); malformed escapes are kept as they are.
std::string FormDecode(std::string_view text);

}  // namespace fw::net
