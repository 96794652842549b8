#include "devserver/dev_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/log.h"

namespace dev {

namespace fs = std::filesystem;

std::string Request::Header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return v;
  return "";
}

struct DevServer::Impl {
  Options options;
  httplib::Server server;
  std::thread thread;
  std::atomic<int> port{0};
  std::string canonicalRoot;

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable wake;
  bool stopping = false;
  std::map<std::string, CommandHandler> commands;
  CommandHandler defaultCommand;
  std::map<std::string, Fault> faults;
  FaultPicker faultPicker;
  std::vector<RequestRecord> log;
  std::atomic<int64_t> fillSent{0};

  explicit Impl(Options o) : options(std::move(o)) {}

  static std::string ContentType(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"}, {".gz", "application/gzip"},
        {".png", "image/png"},         {".jpg", "image/jpeg"},                {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},     {".mp4", "video/mp4"},                 {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},         {".prefab", "application/json"}};
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (auto& [e, t] : kTypes)
      if (ext == e) return t;
    return "application/octet-stream";
  }

  static Request ToRequest(const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    for (auto& [k, v] : req.headers) r.headers.emplace(k, v);
    return r;
  }

  // Applies a fault registered or picked for the path: waits, then answers or lets the request through.
  httplib::Server::HandlerResponse PreRoute(const httplib::Request& req, httplib::Response& res) {
    Fault f;
    bool found = false;
    FaultPicker picker;
    {
      std::unique_lock lock(mutex);
      auto it = faults.find(req.path);
      if (it != faults.end() && it->second.times != 0) {
        f = it->second;
        found = true;
        if (it->second.times > 0) --it->second.times;
      }
      picker = faultPicker;
    }
    if (!found && !(picker && picker(req.path, f))) return httplib::Server::HandlerResponse::Unhandled;
    if (f.delayMs > 0) {
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(f.delayMs), [&] { return stopping; });
    }
    if (f.status == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = f.status;
    if (f.fillBytes >= 0) {
      const_cast<httplib::Request&>(req).ranges.clear();
      auto provider = [this, total = uint64_t(f.fillBytes)](size_t offset, httplib::DataSink& sink) {
        static const std::string chunk = [] {
          std::string c(64 * 1024, ' ');
          for (size_t i = 0; i < c.size(); ++i) c[i] = "0123456789abcdef"[i % 16];
          return c;
        }();
        if (offset >= total) {
          sink.done();
          return true;
        }
        const size_t n = size_t(std::min<uint64_t>(chunk.size(), total - offset));
        if (!sink.write(chunk.data(), n)) return false;
        fillSent += int64_t(n);
        return true;
      };
      if (f.fillChunked)
        res.set_chunked_content_provider("application/octet-stream",
                                         [provider](size_t offset, httplib::DataSink& sink) {
                                           return provider(offset, sink);
                                         });
      else
        res.set_content_provider(size_t(f.fillBytes), "application/octet-stream",
                                 [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                   return provider(offset, sink);
                                 });
      return httplib::Server::HandlerResponse::Handled;
    }
    if (f.dropAfter >= 0 && !f.body.empty()) {
      // The whole length is declared, part is sent, then the provider fails and the library drops
      // the connection. Ranges would make the library cut the body itself.
      const_cast<httplib::Request&>(req).ranges.clear();
      auto body = std::make_shared<std::string>(std::move(f.body));
      const size_t sent = std::min(size_t(f.dropAfter), body->size());
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) sink.write(body->data() + offset, sent - offset);
                                 return false;
                               });
      return httplib::Server::HandlerResponse::Handled;
    }
    res.set_content(f.body, "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  }

  void ServeFile(const httplib::Request& req, httplib::Response& res) {
    res.status = 404;
    if (canonicalRoot.empty()) return;
    std::string rel = req.path;
    while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
    if (rel.empty() || rel.find('\\') != std::string::npos) return;
    for (auto& seg : fs::path(rel))
      if (seg == "..") return;
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::path(canonicalRoot) / rel, ec);
    if (ec) return;
    std::string fullStr = full.string();
    if (fullStr.rfind(canonicalRoot + "/", 0) != 0 || !fs::is_regular_file(full, ec)) return;
    auto size = fs::file_size(full, ec);
    if (ec) return;
    std::shared_ptr<std::FILE> file(std::fopen(fullStr.c_str(), "rb"), [](std::FILE* f) {
      if (f) std::fclose(f);
    });
    if (!file) return;
    // Byte ranges are worked out here: this version of the HTTP library neither sets 206 nor
    // checks bounds for streamed bodies, so its own range handling is switched off.
    uint64_t begin = 0, count = size;
    if (!req.ranges.empty()) {
      bool single = req.ranges.size() == 1;
      auto [first, last] = req.ranges.front();
      const_cast<httplib::Request&>(req).ranges.clear();
      if (single) {
        if (first < 0) {  // "bytes=-N": the last N bytes
          uint64_t n = std::min<uint64_t>(uint64_t(last), size);
          begin = size - n;
          count = n;
        } else {
          begin = uint64_t(first);
          uint64_t end = last < 0 ? size : std::min<uint64_t>(uint64_t(last) + 1, size);
          if (begin >= size || end <= begin) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
          }
          count = end - begin;
        }
        if (count == 0) {
          res.status = 416;
          res.set_header("Content-Range", "bytes */" + std::to_string(size));
          return;
        }
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(begin) + "-" + std::to_string(begin + count - 1) +
                                            "/" + std::to_string(size));
      } else {
        res.status = 200;  // several ranges: the whole file is a valid answer
      }
    } else {
      res.status = 200;
    }
    res.set_header("Accept-Ranges", "bytes");
    if (count == 0) {
      res.set_content("", ContentType(fullStr));
      return;
    }
    res.set_content_provider(size_t(count), ContentType(fullStr),
                             [file, begin](size_t offset, size_t length, httplib::DataSink& sink) {
                               char buf[64 * 1024];
                               if (std::fseek(file.get(), long(begin + offset), SEEK_SET) != 0) return false;
                               while (length > 0) {
                                 size_t want = std::min(length, sizeof buf);
                                 size_t got = std::fread(buf, 1, want, file.get());
                                 if (got == 0) return false;
                                 if (!sink.write(buf, got)) return false;
                                 length -= got;
                               }
                               return true;
                             });
  }

  void ServeCommand(const httplib::Request& req, httplib::Response& res) {
    const std::string& base = options.commandBase;
    const std::string suffix = ".action";
    std::string command;
    if (req.path.size() > base.size() + suffix.size() && req.path.rfind(base, 0) == 0 &&
        req.path.compare(req.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      command = req.path.substr(base.size(), req.path.size() - base.size() - suffix.size());
    if (command.empty() || command.find('/') != std::string::npos) {
      res.status = 404;
      return;
    }
    CommandHandler h;
    {
      std::lock_guard lock(mutex);
      auto it = commands.find(command);
      h = it != commands.end() ? it->second : defaultCommand;
    }
    if (!h) {
      res.status = 404;
      res.set_content("unknown command " + command, "text/plain");
      return;
    }
    Reply r = h(command, ToRequest(req));
    res.status = r.status;
    for (auto& [k, v] : r.headers) res.set_header(k, v);
    res.set_content(r.body, r.contentType);
  }

  bool Bind() {
    std::error_code ec;
    if (!options.root.empty()) {
      canonicalRoot = fs::weakly_canonical(options.root, ec).string();
      if (ec || !fs::is_directory(canonicalRoot, ec)) {
        eng::Log::Error("devserver: no root folder " + options.root);
        return false;
      }
      while (canonicalRoot.size() > 1 && canonicalRoot.back() == '/') canonicalRoot.pop_back();
    }
    if (options.commandBase.empty() || options.commandBase.front() != '/') options.commandBase.insert(0, "/");
    if (options.commandBase.back() != '/') options.commandBase += '/';

    // Address reuse so a restart can take the port at once, but no port sharing: a second server
    // on a taken port must fail instead of splitting the traffic.
    // No Nagle delay: headers and body go out in separate writes, and on a kept-alive connection
    // that would cost a delayed-ACK round (about 40 ms) per answer.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    server.set_keep_alive_timeout(1);
    server.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& s) { return PreRoute(q, s); });
    server.Get(R"(/.*)", [this](const httplib::Request& q, httplib::Response& s) { ServeFile(q, s); });
    server.Post(R"(/.*)", [this](const httplib::Request& q, httplib::Response& s) { ServeCommand(q, s); });
    // Recorded before the answer is written, so a client that has its answer always finds its
    // request in the log (the logger runs only after the bytes are sent).
    server.set_post_routing_handler([this](const httplib::Request& q, httplib::Response& s) {
      std::lock_guard lock(mutex);
      RequestRecord r{q.method, q.path, q.get_header_value("Range"), s.status, {}, std::chrono::steady_clock::now()};
      for (auto& [k, v] : q.headers) r.headers.emplace(k, v);
      log.push_back(std::move(r));
    });
    // Loopback only: the server must never be reachable from another machine.
    int p = options.port;
    if (p == 0) {
      p = server.bind_to_any_port("127.0.0.1");
      if (p <= 0) {
        eng::Log::Error("devserver: cannot bind 127.0.0.1");
        return false;
      }
    } else if (!server.bind_to_port("127.0.0.1", p)) {
      eng::Log::Error("devserver: cannot bind 127.0.0.1:" + std::to_string(p));
      return false;
    }
    port = p;
    return true;
  }
};

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() { Stop(); }

bool DevServer::Start() {
  if (running() || impl_->thread.joinable()) return running();
  if (!impl_->Bind()) return false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = false;
  }
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // Stop() only takes effect once the accept loop runs, so do not return before it does.
  for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return impl_->server.is_running();
}

bool DevServer::Run() {
  if (!impl_->Bind()) return false;
  return impl_->server.listen_after_bind();
}

void DevServer::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool DevServer::running() const { return impl_->server.is_running(); }
int DevServer::port() const { return impl_->port; }
std::string DevServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }
const std::string& DevServer::root() const { return impl_->options.root; }

void DevServer::SetCommandHandler(const std::string& command, CommandHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->commands[command] = std::move(handler);
}

void DevServer::SetDefaultCommandHandler(CommandHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->defaultCommand = std::move(handler);
}

void DevServer::SetFault(const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults[path] = std::move(fault);
}

void DevServer::SetFaultPicker(FaultPicker picker) {
  std::lock_guard lock(impl_->mutex);
  impl_->faultPicker = std::move(picker);
}

void DevServer::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

std::vector<RequestRecord> DevServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

int DevServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  return int(std::count_if(impl_->log.begin(), impl_->log.end(), [&](auto& r) { return r.path == path; }));
}

void DevServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

int64_t DevServer::FillBytesSent() const { return impl_->fillSent; }

int MostInOneSecond(const std::vector<RequestRecord>& records) {
  std::vector<std::chrono::steady_clock::time_point> times;
  for (auto& r : records) times.push_back(r.time);
  std::sort(times.begin(), times.end());
  int most = 0;
  for (size_t first = 0, last = 0; last < times.size(); ++last) {
    while (times[last] - times[first] >= std::chrono::seconds(1)) ++first;
    most = std::max(most, int(last - first + 1));
  }
  return most;
}

int CountInFirst(const std::vector<RequestRecord>& records, double seconds) {
  if (records.empty()) return 0;
  auto start = records.front().time;
  for (auto& r : records) start = std::min(start, r.time);
  const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
  return int(std::count_if(records.begin(), records.end(), [&](auto& r) { return r.time < end; }));
}

}  // namespace dev
