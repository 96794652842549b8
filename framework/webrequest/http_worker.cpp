/*
 * Runs transfers on one background thread that drives libcurl's multi interface. The calling side
 * only touches the mutex-guarded queues and wakes the thread; Run moves new work from the inbox to
 * a waiting list, StartWaiting turns waiting entries into active curl handles, and Finish tears
 * each handle down and queues the transfer for TakeFinished. The waiting and active lists need no
 * lock because only the worker thread uses them while it runs. The mutex is released before any
 * transfer hook runs, so a slow hook does not block callers.
 */
#include "framework/webrequest/http_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "engine/text/utf8.h"

namespace fw::net {

namespace {
// Shared by all workers, because curl_global_init is set up once for the process and not per
// worker.
std::once_flag gCurlInit;

std::string TooLarge(int64_t limit) { return "reply larger than " + std::to_string(limit) + " bytes"; }
}  // namespace

// Called by libcurl inside curl_multi_perform. Returning a count other than `bytes` makes libcurl
// end the transfer with a write error, which Finish then words from abortReason.
size_t HttpWorker::OnWrite(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * n;
  if (!bytes) return 0;
  if (!t->responded_) {
    t->responded_ = true;
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
      length = -1;
    t->declared_ = length >= 0 ? int64_t(length) : -1;
    t->OnResponse(status);
  }
  // Counts only what this request receives, not resumeFrom. With a limit of 100 and 90 bytes
  // received, a block of 20 gives 110 and aborts before Write sees it; reaching exactly 100
  // passes.
  t->received_ += int64_t(bytes);
  if (t->maxBodyBytes > 0 && t->received_ > t->maxBodyBytes) {
    t->abortReason = TooLarge(t->maxBodyBytes);
    return 0;
  }
  return t->Write(data, bytes) ? bytes : 0;
}

HttpWorker::HttpWorker(int maxConcurrent) : maxConcurrent_(std::max(1, maxConcurrent)) {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  // Started last and in the body: Run uses multi_ at once, and also the mutex and queues, which
  // are declared after thread_ and so are built after it.
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  // The join must precede the cleanup, since Run still detaches its handles from multi_ on its way
  // out.
  if (thread_.joinable()) thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Submit(std::unique_ptr<Transfer> t) {
  // A transfer may be submitted again after it came back (a download restarting from zero).
  t->responded_ = false;
  // All results of an earlier run are cleared before the push, because the worker may own and
  // change the transfer as soon as it is in the inbox.
  t->received_ = 0;
  t->declared_ = -1;
  t->abortReason.clear();
  t->errbuf_[0] = 0;
  t->ok = t->cancelled = false;
  t->httpStatus = 0;
  t->curlCode = 0;
  t->error.clear();
  {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(t));
  }
  // A wakeup sent while the worker is not polling is kept by libcurl and ends its next poll at
  // once, so it is not lost.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Cancel(int serial) {
  {
    std::lock_guard lock(mutex_);
    cancels_.push_back(serial);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::CancelAll() {
  {
    std::lock_guard lock(mutex_);
    cancelAll_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::TakeFinished(std::vector<std::unique_ptr<Transfer>>& out) {
  std::lock_guard lock(mutex_);
  for (auto& t : finished_) out.push_back(std::move(t));
  finished_.clear();
}

// Lowering the limit does not stop running transfers. With 4 active and a new limit of 2, the next
// one starts when only 1 is left.
void HttpWorker::set_maxConcurrent(int n) {
  maxConcurrent_ = std::max(1, n);
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::StartWaiting() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  while (!waiting_.empty() && int(active_.size()) < maxConcurrent_) {
    // Highest priority first, then first come.
    auto best = std::min_element(waiting_.begin(), waiting_.end(), [](auto& a, auto& b) {
      return a->priority != b->priority ? a->priority > b->priority : a->seq_ < b->seq_;
    });
    std::unique_ptr<Transfer> t = std::move(*best);
    waiting_.erase(best);
    Transfer* raw = t.get();
    raw->progress->started = true;
    std::string why;
    // A refused transfer takes no slot: it has no curl handle and never enters active_, so it goes
    // straight to finished_ and the loop tries the next one.
    if (!raw->Begin(why)) {
      raw->ok = false;
      raw->error = why.empty() ? "cannot start" : why;
      raw->End();
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(t));
      continue;
    }
    CURL* e = curl_easy_init();
    raw->easy_ = e;
    curl_easy_setopt(e, CURLOPT_URL, raw->uri.c_str());
    // Lets Run find the transfer from a finished handle. The pointer stays valid when active_
    // shifts its elements, as only the unique_ptr moves.
    curl_easy_setopt(e, CURLOPT_PRIVATE, raw);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpWorker::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, raw);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, raw->errbuf_);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A status of 400 or above ends as CURLE_HTTP_RETURNED_ERROR, so an error page does not reach
    // Write as if it were the body.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // Only the configured address is contacted: no redirects, and only these schemes.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Connecting stays bounded to 30 seconds even when timeoutMs is 0 and the whole transfer has
    // no limit.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, raw->timeoutMs > 0 ? raw->timeoutMs : 30000L);
    if (raw->timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, raw->timeoutMs);
    if (raw->stallTimeoutMs > 0) {
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      // libcurl takes whole seconds here: 2500 ms becomes 2, and 400 ms is raised to 1 because 0
      // would switch the check off.
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, raw->stallTimeoutMs / 1000));
    }
    if (raw->resumeFrom > 0) curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, curl_off_t(raw->resumeFrom));
    if (raw->maxBodyBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(raw->maxBodyBytes));
    if (raw->postBody) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // libcurl does not copy this buffer, so postBody must stay unchanged until the handle is
      // cleaned up. The explicit size lets the body contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, raw->postBody->data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(raw->postBody->size()));
    }
    curl_slist* list = nullptr;
    for (auto& h : raw->headers) list = curl_slist_append(list, h.c_str());
    // No "Expect: 100-continue" round trip on posts.
    if (raw->postBody) list = curl_slist_append(list, "Expect:");
    if (list) curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    raw->headerList_ = list;
    curl_multi_add_handle(multi, e);
    active_.push_back(std::move(t));
  }
}

// Common end for completed and cancelled transfers. A cancelled one skips OnResponse, Complete and
// the error text but still gets End and its cleanup.
void HttpWorker::Finish(Transfer* t, int curlCode) {
  CURLM* multi = static_cast<CURLM*>(multi_);
  CURL* e = static_cast<CURL*>(t->easy_);
  long status = 0;
  if (e) curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  t->httpStatus = status;
  t->curlCode = curlCode;
  if (!t->cancelled) {
    if (curlCode == CURLE_OK) {
      // An empty body never reaches OnWrite, so the response hook is run here, before Complete.
      if (!t->responded_) {
        t->responded_ = true;
        t->OnResponse(status);
      }
      std::string why;
      t->ok = t->Complete(why);
      if (!t->ok) t->error = why.empty() ? "cannot complete" : why;
    } else {
      t->ok = false;
      // Checked first because libcurl only reports a general write error when OnWrite refuses
      // bytes.
      if (!t->abortReason.empty())
        t->error = t->abortReason;
      else if (curlCode == CURLE_FILESIZE_EXCEEDED)
        t->error = TooLarge(t->maxBodyBytes);
      else if (curlCode == CURLE_HTTP_RETURNED_ERROR && status > 0)
        t->error = "HTTP " + std::to_string(status);
      else if (curlCode == CURLE_OPERATION_TIMEDOUT)
        t->error = "timed out";
      else
        t->error = t->errbuf_[0] ? t->errbuf_ : curl_easy_strerror(CURLcode(curlCode));
    }
  }
  t->End();
  if (e) {
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
    t->easy_ = nullptr;
  }
  curl_slist_free_all(static_cast<curl_slist*>(t->headerList_));
  t->headerList_ = nullptr;
  auto it = std::find_if(active_.begin(), active_.end(), [&](auto& p) { return p.get() == t; });
  if (it == active_.end()) return;
  // Taken out before the erase, which would otherwise destroy the transfer `t` still points to.
  std::unique_ptr<Transfer> owned = std::move(*it);
  active_.erase(it);
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(owned));
}

void HttpWorker::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<int> cancels;
    bool cancelAll = false;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      for (auto& t : inbox_) {
        t->seq_ = nextSeq_++;
        waiting_.push_back(std::move(t));
      }
      inbox_.clear();
      cancels.swap(cancels_);
      cancelAll = cancelAll_;
      cancelAll_ = false;
    }
    auto isCancelled = [&](int serial) {
      return cancelAll || std::find(cancels.begin(), cancels.end(), serial) != cancels.end();
    };
    // Handled before StartWaiting, so a transfer submitted and cancelled within one pass never
    // starts.
    if (cancelAll || !cancels.empty()) {
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (isCancelled((*it)->serial)) {
          (*it)->cancelled = true;
          std::lock_guard lock(mutex_);
          finished_.push_back(std::move(*it));
          it = waiting_.erase(it);
        } else {
          ++it;
        }
      }
      // Collected first because Finish erases from active_, which would break a loop over it.
      std::vector<Transfer*> doomed;
      for (auto& t : active_)
        if (isCancelled(t->serial)) doomed.push_back(t.get());
      for (Transfer* t : doomed) {
        t->cancelled = true;
        Finish(t, CURLE_ABORTED_BY_CALLBACK);
      }
    }
    StartWaiting();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      // The result is read from `m` before Finish runs; removing the handle there invalidates the
      // message.
      if (t) Finish(t, m->data.result);
    }
    // A slot has just come free, so the next transfer starts without sitting through a poll.
    if (!waiting_.empty() && int(active_.size()) < maxConcurrent_) continue;
    curl_multi_poll(multi, nullptr, 0, 200, nullptr);
  }
  // Shutting down: drop everything without reporting.
  for (auto& t : active_) {
    // Only active transfers need End here, as waiting ones have not had Begin called.
    t->cancelled = true;
    t->End();
    CURL* e = static_cast<CURL*>(t->easy_);
    if (e) {
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
    }
    curl_slist_free_all(static_cast<curl_slist*>(t->headerList_));
  }
  active_.clear();
  waiting_.clear();
}

std::string FormEncode(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  static const char* special = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char c : bytes) {
    // The range test comes first so that a zero byte never reaches strchr, which would match it to
    // the terminator. "a b=" becomes "a%20b%3d".
    if (c < 0x20 || c > 0x7e || c == ' ' || std::strchr(special, c)) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Reading "+" as a space does not harm encoded text, since FormEncode writes a real plus as "%2b".
std::string FormDecode(std::string_view text) { return eng::PercentDecode(text, eng::PlusSign::Space); }

}  // namespace fw::net
