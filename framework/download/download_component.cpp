/*
 * A download lives in two halves: a Pending record on the main thread, and a FileTransfer that the
 * HTTP worker drives to write, check and move the file. The halves share a progress object and are
 * matched by serial id. The frame update reports early refusals first, then progress, then the
 * transfers handed back; the frame-end poll takes only successes that asked for it. Callbacks may
 * add or remove downloads at nearly any point, so records are looked up again after a report, and
 * removals during reporting only mark them.
 */
#include "framework/download/download_component.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/resource/resource_files.h"
#include "framework/webrequest/frame_end_poll.h"
#include "framework/webrequest/http_worker.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

// Opens the temp file in Begin, appends in Write, then checks and moves it in Complete; End closes
// whatever is still open. The progress counter holds the total bytes on disk, including a resumed
// part, not just those received now.
class FileTransfer : public net::Transfer {
 public:
  std::string path, temp;
  int64_t expectedLength = -1;
  std::string expectedSha256;
  std::function<std::string(const std::string&, const std::string&)> finish;
  int64_t finalLength = 0;

  bool Begin(std::string& error) override {
    std::error_code ec;
    fs::create_directories(fs::path(temp).parent_path(), ec);
    // Append mode keeps the part already on disk; without one, any old temp file is truncated.
    file_ = std::fopen(temp.c_str(), resumeFrom > 0 ? "ab" : "wb");
    if (!file_) {
      error = "cannot write " + temp;
      return false;
    }
    progress->bytes = resumeFrom;
    return true;
  }
  void OnResponse(long status) override {
    // A server that ignores the range sends everything again: start the file over.
    if (resumeFrom > 0 && status == 200 && file_) {
      // freopen truncates the file, so the new body does not land behind the old part. If it
      // fails, file_ is null and the next Write returns false.
      file_ = std::freopen(temp.c_str(), "wb", file_);
      progress->bytes = 0;
    }
  }
  bool Write(const char* data, size_t size) override {
    // A body longer than the file should be is refused as it passes the length, not written out.
    if (expectedLength >= 0 && progress->bytes.load(std::memory_order_relaxed) + int64_t(size) > expectedLength) {
      abortReason = "longer than the expected " + std::to_string(expectedLength) + " bytes";
      tooLong_ = true;
      return false;
    }
    if (!file_ || std::fwrite(data, 1, size, file_) != size) return false;
    progress->bytes.fetch_add(int64_t(size), std::memory_order_relaxed);
    return true;
  }
  bool Complete(std::string& error) override {
    // The file must be closed before it is measured, hashed or moved, because buffered bytes might
    // not have reached it yet.
    bool flushed = Close();
    std::error_code ec;
    if (!flushed) {
      error = "cannot write " + temp;
      return false;
    }
    int64_t len = res::FileLength(temp);
    if (len < 0) {
      // Empty bodies of file:// or HTTP still make an (empty) file.
      std::FILE* f = std::fopen(temp.c_str(), "wb");
      if (f) std::fclose(f);
      len = res::FileLength(temp);
    }
    if (expectedLength >= 0 && len != expectedLength) {
      error = "length mismatch: expected " + std::to_string(expectedLength) + ", got " + std::to_string(len);
      fs::remove(temp, ec);
      return false;
    }
    if (!expectedSha256.empty()) {
      std::string got;
      if (!res::Sha256File(temp, got) || got != expectedSha256) {
        error = "hash mismatch";
        fs::remove(temp, ec);
        return false;
      }
    }
    if (finish) {
      error = finish(temp, path);
      // The temp file goes whether or not the finish step succeeded, so a later attempt starts
      // from zero after a failure here.
      fs::remove(temp, ec);
      if (!error.empty()) return false;
      finalLength = std::max<int64_t>(0, res::FileLength(path));
      return true;
    }
    if (!res::ReplaceFile(temp, path, &error)) return false;
    finalLength = len;
    return true;
  }
  void End() override {
    Close();
    // Not a part of the file: nothing to resume from.
    if (tooLong_) {
      // Left in place, the temp file would be picked up by the next download of this path as a
      // part to resume.
      std::error_code ec;
      fs::remove(temp, ec);
      tooLong_ = false;
    }
  }

 private:
  bool Close() {
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0;
    // fclose stands first in the condition so that it runs even when the flush failed; otherwise
    // the handle would leak.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
  }
  std::FILE* file_ = nullptr;
  bool tooLong_ = false;
};

// Downloads may only write inside the game's own folders.
bool InsideGameFolders(const std::string& path) {
  if (path.empty()) return false;
  // Normalising first resolves ".." in the text, so "/data/user/../x" is compared as "/data/x" and
  // does not count as inside "/data/user".
  std::string p = fs::path(path).lexically_normal().generic_string();
  for (const std::string* root : {&eng::Paths::UserData(), &eng::Paths::Cache()}) {
    std::string r = fs::path(*root).lexically_normal().generic_string();
    while (!r.empty() && r.back() == '/') r.pop_back();
    // The slash after the root must match as well, so "/data/user2/a" is not taken for a path in
    // "/data/user". The folder itself is refused too, since at least one character must follow the
    // slash.
    if (p.size() > r.size() + 1 && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/') return true;
  }
  return false;
}

}  // namespace

DownloadComponent::DownloadComponent() {
  // The poll captures this, so the destructor has to unregister it.
  frameEndPoll_ = net::AddFrameEndPoll([this] { OnFrameEnd(); });
}

DownloadComponent::~DownloadComponent() { net::RemoveFrameEndPoll(frameEndPoll_); }

net::HttpWorker& DownloadComponent::Worker() {
  if (!worker_) worker_ = std::make_unique<net::HttpWorker>(maxConcurrent_);
  return *worker_;
}

int DownloadComponent::AddDownload(const std::string& path, const std::string& uri, UserData userData, int priority) {
  DownloadInfo info;
  info.path = path;
  info.uri = uri;
  info.userData = std::move(userData);
  info.priority = priority;
  return AddDownload(std::move(info));
}

// Creates the record first and validates afterwards, so that a refused request also has a serial
// id and gets its failure through the normal reports. Such a record has no progress object and no
// transfer; its serial waits in early_ until an update in a later frame.
int DownloadComponent::AddDownload(DownloadInfo info) {
  if (isShutdown()) {
    eng::Log::Error("AddDownload after shutdown: " + info.uri);
    return -1;
  }
  int serial = nextSerial_++;
  Pending& p = pending_[serial];
  p.path = info.path;
  p.uri = info.uri;
  p.userData = std::move(info.userData);
  p.callbacks = std::move(info.callbacks);
  p.addedFrame = Framework::FrameCount();
  p.atFrameEnd = info.reportAtFrameEnd;
  if (p.atFrameEnd) net::EnsureFrameEndPolls();

  if (info.uri.empty())
    p.earlyError = "empty URI";
  else if (!InsideGameFolders(info.path))
    p.earlyError = "download path outside the game's folders: '" + info.path + "'";
  else if (targets_.count(info.path))
    p.earlyError = "already downloading to '" + info.path + "'";
  if (!p.earlyError.empty()) {
    eng::Log::Error("Download refused: " + p.earlyError);
    early_.push_back(serial);
    return serial;
  }

  auto t = std::make_unique<FileTransfer>();
  t->serial = serial;
  t->priority = info.priority;
  t->uri = info.uri;
  t->path = info.path;
  t->temp = TempPath(info.path);
  t->expectedLength = info.expectedLength;
  t->expectedSha256 = std::move(info.expectedSha256);
  t->finish = std::move(info.finish);
  t->timeoutMs = 0;
  t->stallTimeoutMs = long(std::lround(double(timeout_) * 1000.0));
  // A missing temp file gives a negative length, which is clamped to 0 and means a fresh download.
  t->resumeFrom = std::max<int64_t>(0, res::FileLength(t->temp));
  // The shared progress pointer must be taken before the transfer is moved to the worker.
  p.progress = t->progress;
  p.startLength = t->resumeFrom;
  // The target stays taken until the worker hands the transfer back, even after a removal.
  targets_[info.path] = serial;
  Worker().Submit(std::move(t));
  return serial;
}

// Forgets the record but leaves the target path reserved until an update sees the transfer come
// back. Adding the same path again right after a removal is therefore refused as already
// downloading.
bool DownloadComponent::RemoveDownload(int serialId) {
  auto it = pending_.find(serialId);
  if (it == pending_.end() || it->second.removed) return false;
  if (updating_)
    it->second.removed = true;  // a report may be using the record right now
  else
    pending_.erase(it);
  std::erase(early_, serialId);
  if (worker_) worker_->Cancel(serialId);
  return true;
}

void DownloadComponent::RemoveAllDownloads() {
  if (updating_)
    for (auto& [s, p] : pending_) p.removed = true;
  else
    pending_.clear();
  early_.clear();
  // These transfers have already left the worker and will not come back from it, so their target
  // paths must be freed here.
  for (auto& t : deferred_) Release(*t);
  deferred_.clear();
  if (worker_) worker_->CancelAll();
}

void DownloadComponent::Release(const net::Transfer& t) {
  auto it = targets_.find(static_cast<const FileTransfer&>(t).path);
  // The serial is compared so that a path is freed only by the transfer that holds it.
  if (it != targets_.end() && it->second == t.serial) targets_.erase(it);
}

bool DownloadComponent::HasDownload(int serialId) const {
  auto it = pending_.find(serialId);
  return it != pending_.end() && !it->second.removed;
}

int DownloadComponent::pendingCount() const {
  return int(std::count_if(pending_.begin(), pending_.end(), [](auto& kv) { return !kv.second.removed; }));
}

void DownloadComponent::set_timeout(float seconds) {
  // Written as a negated comparison so that NaN is rejected too. The new value applies to
  // downloads added later, as each transfer copies it when created.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    eng::Log::Warning("Download time-out must be a positive number of seconds");
    return;
  }
  timeout_ = seconds;
}

void DownloadComponent::set_maxConcurrent(int n) {
  maxConcurrent_ = std::max(1, n);
  if (worker_) worker_->set_maxConcurrent(maxConcurrent_);
}

int DownloadComponent::AddListener(DownloadCallbacks callbacks) {
  int id = nextListener_++;
  listeners_.emplace_back(id, std::move(callbacks));
  return id;
}

void DownloadComponent::RemoveListener(int id) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

void DownloadComponent::Report(int serial, Pending& p, Kind kind, int64_t length) {
  auto pick = [&](const DownloadCallbacks& c) -> const DownloadProgressCallback& {
    return kind == Kind::Start ? c.onStart : kind == Kind::Update ? c.onUpdate : c.onSuccess;
  };
  if (auto& cb = pick(p.callbacks)) cb(serial, p.path, p.uri, length, p.userData);
  if (!listeners_.empty()) {
    // The loop runs over a copy because a callback may add or remove listeners. One removed during
    // this loop still gets the current report.
    auto listeners = listeners_;
    for (auto& [id, c] : listeners)
      if (auto& cb = pick(c)) cb(serial, p.path, p.uri, length, p.userData);
  }
  switch (kind) {
    case Kind::Start:
      FireEvent(this, DownloadStartEventArgs::Create(serial, p.path, p.uri, length, p.userData));
      break;
    case Kind::Update:
      FireEvent(this, DownloadUpdateEventArgs::Create(serial, p.path, p.uri, length, p.userData));
      break;
    case Kind::Success:
      FireEvent(this, DownloadSuccessEventArgs::Create(serial, p.path, p.uri, length, p.userData));
      break;
  }
}

void DownloadComponent::Fail(int serial, Pending& p, const std::string& error) {
  eng::Log::Warning("Download " + std::to_string(serial) + " of '" + p.uri + "' to '" + p.path +
                    "' failed: " + error);
  if (p.callbacks.onFailure) p.callbacks.onFailure(serial, p.path, p.uri, error, p.userData);
  if (!listeners_.empty()) {
    auto listeners = listeners_;
    for (auto& [id, c] : listeners)
      if (c.onFailure) c.onFailure(serial, p.path, p.uri, error, p.userData);
  }
  auto* e = DownloadFailureEventArgs::Create(serial, p.path, p.uri, 0, p.userData);
  e->errorMessage = error;
  FireEvent(this, e);
}

void DownloadComponent::OnFrameworkUpdate(float, float) {
  updating_ = true;
  Update();
  updating_ = false;
  // Records marked during the callbacks can be erased now that no report refers to them.
  std::erase_if(pending_, [](auto& kv) { return kv.second.removed; });
}

void DownloadComponent::Update() {
  const int frame = Framework::FrameCount();
  if (!early_.empty()) {
    std::vector<int> due;
    // Due serials are collected before any is reported, because a failure callback may itself
    // change early_. A request added in frame 10 is kept back during frame 10 and fails in frame
    // 11.
    std::erase_if(early_, [&](int s) {
      auto it = pending_.find(s);
      if (it == pending_.end()) return true;
      if (it->second.addedFrame >= frame) return false;
      due.push_back(s);
      return true;
    });
    for (int s : due) {
      auto it = pending_.find(s);
      if (it == pending_.end() || it->second.removed) continue;
      // The record is moved out and erased before reporting, so the callbacks already see this
      // download as gone.
      Pending p = std::move(it->second);
      pending_.erase(it);
      Fail(s, p, p.earlyError);
    }
  }
  if (!worker_) return;

  // Progress of running downloads. Serial order; a callback may add or remove downloads, so
  // look each one up again.
  serials_.clear();
  for (auto& [s, p] : pending_)
    if (p.progress && p.addedFrame < frame) serials_.push_back(s);
  for (size_t i = 0; i < serials_.size(); ++i) {
    int s = serials_[i];
    auto it = pending_.find(s);
    if (it == pending_.end() || it->second.removed || !it->second.progress->started) continue;
    Pending& p = it->second;
    int64_t bytes = p.progress->bytes.load(std::memory_order_relaxed);
    if (!p.started) {
      p.started = true;
      p.reported = p.startLength;
      Report(s, p, Kind::Start, p.startLength);
      if (isShutdown()) return;
      it = pending_.find(s);
      if (it == pending_.end() || it->second.removed) continue;
    }
    // A download resumed at 400 bytes that now has 900 reports start with 400 and then an update
    // with 900; with still 400 it reports only the start.
    if (bytes != it->second.reported) {
      Pending& q = it->second;
      q.reported = bytes;
      Report(s, q, Kind::Update, bytes);
    }
    if (isShutdown()) return;
  }

  finished_.clear();
  // Transfers put aside earlier go ahead of new ones, which keeps the order in which they
  // finished.
  for (auto& t : deferred_) finished_.push_back(std::move(t));
  deferred_.clear();
  worker_->TakeFinished(finished_);
  for (auto& t : finished_) {
    if (!t) continue;
    auto it = pending_.find(t->serial);
    if (it == pending_.end() || it->second.removed || t->cancelled) {
      // A removed or cancelled download ends here without a report; freeing its path lets it be
      // downloaded again.
      Release(*t);
      continue;
    }
    if (it->second.addedFrame >= frame) {
      deferred_.push_back(std::move(t));
      continue;
    }
    Finished(std::move(t));
    if (isShutdown()) break;
  }
  finished_.clear();
}

void DownloadComponent::OnFrameEnd() {
  if (isShutdown() || !worker_) return;
  if (std::none_of(pending_.begin(), pending_.end(), [](auto& kv) { return kv.second.atFrameEnd; })) return;
  // The update put aside what came in the frame it was asked for; that comes first.
  std::vector<std::unique_ptr<net::Transfer>> finished = std::move(deferred_);
  deferred_.clear();
  worker_->TakeFinished(finished);
  // Callbacks run from here as well, so removals must only mark records, as in the update.
  updating_ = true;
  for (auto& t : finished) {
    if (!t) continue;
    auto it = pending_.find(t->serial);
    // Removed and cancelled transfers are put aside too, since the update is what frees their
    // paths.
    if (it == pending_.end() || it->second.removed || t->cancelled || !it->second.atFrameEnd || !t->ok) {
      // Everything else keeps its frame rule and its order: the next update takes it.
      deferred_.push_back(std::move(t));
      continue;
    }
    Finished(std::move(t));
    if (isShutdown()) break;
  }
  updating_ = false;
  std::erase_if(pending_, [](auto& kv) { return kv.second.removed; });
}

// The record for this serial must exist; both callers check that first. A restart returns before
// the path is released, so the target stays reserved while the same transfer object goes round
// again.
void DownloadComponent::Finished(std::unique_ptr<net::Transfer> t) {
  auto it = pending_.find(t->serial);
  auto* ft = static_cast<FileTransfer*>(t.get());
  Pending& p = it->second;
  // HTTP status 416 means the requested range cannot be served, for example when the partial file
  // is as long as the server's file or longer. The restarted flag allows this only once per
  // download.
  bool rangeRefused = ft->resumeFrom > 0 && (ft->httpStatus == 416 || ft->curlCode == CURLE_RANGE_ERROR);
  if (!ft->ok && rangeRefused && !p.restarted) {
    // The partial file does not fit what the server has now: start over from zero.
    eng::Log::Info("Download of '" + p.uri + "' cannot resume (" + ft->error + "); starting over");
    std::error_code ec;
    fs::remove(ft->temp, ec);
    p.restarted = true;
    // Once a start has been reported, its length stays as it was announced.
    if (!p.started) p.startLength = 0;
    ft->resumeFrom = 0;
    ft->progress->bytes = 0;
    worker_->Submit(std::move(t));
    return;
  }
  // The path is freed and the record erased before any callback runs, so a success or failure
  // callback can at once add a new download to the same path.
  Release(*t);
  Pending done = std::move(p);
  pending_.erase(it);
  // A transfer may finish before any update saw it running; the start is then reported now, so it
  // still precedes the result.
  if (!done.started) {
    done.started = true;
    done.reported = done.startLength;
    Report(ft->serial, done, Kind::Start, done.startLength);
  }
  if (ft->ok) {
    int64_t got = ft->progress->bytes.load();
    if (done.reported != got) Report(ft->serial, done, Kind::Update, got);
    // The final length can differ from the bytes received when a finish step wrote the target, for
    // example by unpacking it.
    Report(ft->serial, done, Kind::Success, ft->finalLength);
  } else {
    Fail(ft->serial, done, ft->error);
  }
}

void DownloadComponent::OnFrameworkShutdown() {
  // Clearing the records drops their callbacks, so nothing more is reported; loops that were
  // calling back check isShutdown() and stop.
  pending_.clear();
  targets_.clear();
  early_.clear();
  deferred_.clear();
  finished_.clear();
  worker_.reset();
}

}  // namespace fw
