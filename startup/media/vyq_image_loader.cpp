/*
 * Answers media loads from memory, then from the disk folder, then from the network, and fills the
 * nearer stores on the way back. Load never calls its listener directly: each outcome becomes a
 * Done entry with its whole list of events, and Pump hands these out later. Network loads pass
 * through StartSource, which limits how many run at once, and SourceEnded, which lets the next
 * waiting one in. Decode checks bytes from disk and network alike, so neither store takes a file
 * that doesn't decode.
 */
#include "startup/media/vyq_image_loader.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/image_header.h"
#include "engine/render/texture.h"
#include "engine/video/whole_clip.h"
#include "framework/webrequest/web_request_component.h"

namespace fs = std::filesystem;

namespace {
// The cast matters: isalnum on a negative char is undefined, and bytes above 127 can be negative.
bool SafeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

/// The URL's path after the host, as segments of safe characters; never "." or "..".
std::string RelativePath(const std::string& url) {
  // Example: a URL whose part after the host is "a/../b c.jpg?x=1" loses the query, drops the ".."
  // segment and becomes "a/b_c.jpg". A URL with nothing after the host gives "_", so the result is
  // never empty and never climbs out of the folder it is appended to.
  std::string rest = url;
  if (size_t scheme = rest.find("://"); scheme != std::string::npos) {
    size_t slash = rest.find('/', scheme + 3);
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  if (size_t q = rest.find_first_of("?#"); q != std::string::npos) rest.resize(q);
  std::string out, seg;
  auto flush = [&] {
    std::string clean;
    for (char c : seg) clean += SafeChar(c) ? c : '_';
    if (!clean.empty() && clean != "." && clean != "..") out += (out.empty() ? "" : "/") + clean;
    seg.clear();
  };
  for (char c : rest) {
    if (c == '/' || c == '\\')
      flush();
    else
      seg += c;
  }
  flush();
  return out.empty() ? "_" : out;
}

// An existing but empty file is a success with empty `out`; only a file that can't be opened
// returns false.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The bytes go to a temporary file beside the target, which is then renamed over it, so a reader
// finds the old file or the complete new one. The inner block closes the stream before the rename.
// A folder that can't be created shows up as a failed write.
bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) written = bool(out.write(bytes.data(), std::streamsize(bytes.size())).flush());
  }
  if (!written) {  // a disk that fills up leaves no part of the file behind
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}
}  // namespace

void WebImageLoader::FetchConfig(const std::string& url) {
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web || url.empty() || url.find("://") == std::string::npos) return;
  fw::WebRequestInfo info;
  info.uri = url;
  // `alive` is a shared copy of the flag the destructor clears, so it can still be read after the
  // loader is gone; it must be tested before any member is touched.
  info.onSuccess = [this, alive = alive_](int, const std::string&, const std::string& bytes,
                                          const fw::UserData&) {
    if (*alive) config_ = bytes;
  };
  info.onFailure = [](int, const std::string& uri, const std::string& error, const fw::UserData&) {
    VYQDebug::LogWarning0("The media configuration " + uri + " did not load: " + error);
  };
  web->AddWebRequest(std::move(info));
}

void WebImageLoader::SetCipher(const std::string& salt, const std::string& password) {
  salt_ = salt;
  password_ = password;
}

void WebImageLoader::SaveDigests() {
  if (!digestsDirty_ || folder_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [path, size] : digests_) j[path] = size;
  // The flag is cleared only after a successful write, so a failed one is tried again at the next
  // call.
  if (WriteFileWhole(folder_ + "/digests.json", j.dump())) digestsDirty_ = false;
}

// The kind plays no part: one URL has one file. With no folder set the path would start at the
// root, so callers check folder_ before using it.
std::string WebImageLoader::DiskCachePath(const std::string& url, ResType) const {
  return folder_ + "/" + RelativePath(url);
}

// Only the file's presence is tested; its content is checked when Load decodes it.
bool WebImageLoader::DiskCacheContains(const std::string& url, ResType kind) const {
  if (folder_.empty() || url.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(DiskCachePath(url, kind), ec);
}

bool WebImageLoader::CacheContains(const std::string& url, ResType kind) const {
  return memory_.count(url) || DiskCacheContains(url, kind);
}

// Events still waiting in done_ hold their own reference, so clearing here doesn't take the asset
// away from them.
void WebImageLoader::ClearMemory(const std::string& url) { memory_.erase(url); }

std::shared_ptr<LoadedAsset> WebImageLoader::Decode(const std::string& url, ResType kind,
                                                          const std::string& bytes) const {
  auto asset = std::make_shared<LoadedAsset>();
  if (kind == ResType::Video) {
    // A clip is kept as it came; one cut short would play its first seconds and then stop. An
    // empty one ends its request at once (the loader component's rule).
    std::string why;
    if (!bytes.empty() && !eng::IsWholeMp4(bytes, why)) {
      VYQDebug::LogWarning0("The video " + url + " is not a whole clip: " + why);
      return nullptr;
    }
    asset->bytes = bytes;
  } else if (kind == ResType::Audio) {
    asset->clip = eng::AudioClip::Decode(bytes.data(), bytes.size(), url);
    if (!asset->clip) return nullptr;
  } else {
    // The content server's pictures are PNG or JPEG files; a picture in another format could
    // declare any size.
    eng::ImageHeader header;
    if (!eng::ReadImageHeader(bytes, header)) {
      VYQDebug::LogWarning0("The picture " + url + " is not a PNG or JPEG file");
      return nullptr;
    }
    // Widened to 64 bits before multiplying, so 65536x65536 counts as 4294967296 instead of
    // wrapping. The limit is 4194304 pixels: 4096x1024 just passes, 4096x1025 does not.
    if (int64_t(header.width) * header.height > kMaxMediaPixels) {
      VYQDebug::LogWarning0("The picture " + url + " is " + std::to_string(header.width) + "x" +
                            std::to_string(header.height) + ", larger than a picture of the game");
      return nullptr;
    }
    auto tex = eng::Texture::Decode(bytes, 0, 0, url);
    if (!tex) return nullptr;
    asset->sprite = eng::Sprite::FromTexture(tex, 100.0f);
  }
  return asset;
}

void WebImageLoader::Finish(Done done) { done_.push_back(std::move(done)); }

void WebImageLoader::Load(const ImageLoadRequest& request, ImageLoadListener listener) {
  using E = ImageLoadEvent;
  const std::string url = request.url;
  // A disk-only load skips the memory lookup because a decoded copy in memory doesn't prove that
  // the file is on disk.
  if (!request.diskOnly)
    if (auto it = memory_.find(url); it != memory_.end()) {
      Finish({std::move(listener), {{E::LoadedMemory, it->second}, {E::Complete, nullptr}}});
      return;
    }
  const std::string path = DiskCachePath(url, request.kind);
  std::string bytes;
  // A cached file that no longer decodes is removed, and the load carries on to the network as if
  // it had never been cached.
  if (!folder_.empty() && ReadFile(path, bytes)) {
    auto asset = Decode(url, request.kind, bytes);
    if (asset) {
      if (!request.diskOnly) memory_[url] = asset;
      Finish(
          {std::move(listener), {{E::LoadingDisk, nullptr}, {E::LoadedDisk, asset}, {E::Complete, nullptr}}});
      return;
    }
    VYQDebug::LogWarning0("A damaged cache file was dropped: " + path);
    std::error_code ec;
    fs::remove(path, ec);
  }
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web || url.find("://") == std::string::npos) {
    // Reports the same events as a failed download, so listeners need no separate case for a
    // missing web component or a URL without a scheme.
    Finish(
        {std::move(listener), {{E::LoadingSource, nullptr}, {E::Failed, nullptr}, {E::Complete, nullptr}}});
    return;
  }
  fw::WebRequestInfo info;
  info.uri = url;
  info.maxReplyBytes = kMaxMediaBytes;
  // Shared because both callbacks need the listener and it can be moved only once.
  auto shared = std::make_shared<ImageLoadListener>(std::move(listener));
  const ResType kind = request.kind;
  const bool diskOnly = request.diskOnly;
  info.onSuccess = [this, alive = alive_, shared, url, path, kind, diskOnly](
                       int, const std::string&, const std::string& body, const fw::UserData&) {
    if (!*alive) return;
    // Frees the slot before decoding, so the next waiting download starts whether or not this body
    // turns out to be usable.
    SourceEnded();
    auto asset = Decode(url, kind, body);
    if (!asset) {
      Finish({*shared, {{E::LoadingSource, nullptr}, {E::Failed, nullptr}, {E::Complete, nullptr}}});
      return;
    }
    // An empty body is never cached on disk. A failed write doesn't fail the load: the asset is
    // still delivered, and only the size record is skipped.
    if (!body.empty() && !folder_.empty() && WriteFileWhole(path, body)) {
      digests_[path] = int64_t(body.size());
      digestsDirty_ = true;
    }
    if (!diskOnly) memory_[url] = asset;
    Finish({*shared, {{E::LoadingSource, nullptr}, {E::LoadedSource, asset}, {E::Complete, nullptr}}});
  };
  info.onFailure = [this, alive = alive_, shared](int, const std::string&, const std::string&,
                                                  const fw::UserData&) {
    if (!*alive) return;
    SourceEnded();
    Finish({*shared, {{E::LoadingSource, nullptr}, {E::Failed, nullptr}, {E::Complete, nullptr}}});
  };
  StartSource(std::move(info));
}

void WebImageLoader::StartSource(fw::WebRequestInfo info) {
  // With a limit of 3, a fourth and fifth request wait here in order of arrival. When a running
  // one ends, the count drops to 2 and the fourth brings it back to 3.
  if (sourcesInFlight_ >= kMaxSourceLoads) {
    waitingSources_.push_back(std::move(info));
    return;
  }
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  if (!web || web->AddWebRequest(info) < 0) {
    // Shut down: the request is answered as failed, as a refused one would be.
    if (info.onFailure) info.onFailure(-1, info.uri, "no web requests", {});
    return;
  }
  ++sourcesInFlight_;
}

void WebImageLoader::SourceEnded() {
  if (sourcesInFlight_ > 0) --sourcesInFlight_;
  if (waitingSources_.empty()) return;
  fw::WebRequestInfo next = std::move(waitingSources_.front());
  waitingSources_.pop_front();
  StartSource(std::move(next));
}

void WebImageLoader::Pump() {
  // The list is swapped out first because a listener may call Load, which appends to done_ and
  // would upset the loop. Such new entries wait for the next Pump. `ready` also keeps the assets
  // alive while listeners use the raw pointer.
  std::vector<Done> ready;
  ready.swap(done_);
  for (Done& d : ready)
    for (auto& [event, asset] : d.events)
      if (d.listener) d.listener(event, asset.get());
}
