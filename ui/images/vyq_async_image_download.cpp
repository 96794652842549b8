/*
 * Loads pictures by URL through two stores: sprites held in memory and PNG files named after a
 * hash of the URL. SetAsyncImage picks the disk or the network routine; both go through Fetch,
 * which hands a transfer to the worker and waits while Poll, run from the waiting routines,
 * collects finished ones by serial number. Decoded pictures then become sprites in KeptSprites,
 * from which Show fills the image. The maps are touched only by the routines and Poll, without a
 * lock, so this code must stay on the main thread.
 */
#include "ui/images/vyq_async_image_download.h"

#include <filesystem>

#include "core/util/vyq_file_utils.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/text/font.h"
#include "framework/webrequest/http_worker.h"

namespace {

// A Ref rather than a raw pointer, so Instance() can notice a destroyed component and make a new
// one.
eng::Ref<VYQAsyncImageDownload>& TheInstance() {
  static eng::Ref<VYQAsyncImageDownload> instance;
  return instance;
}

/// Collects the body of one fetch.
class BodyTransfer : public fw::net::Transfer {
 public:
  std::string body;
  bool Write(const char* data, size_t size) override {
    body.append(data, size);
    return true;
  }
};

/// UTF-8 to UTF-16 code units (malformed bytes become U+FFFD).
std::u16string Utf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = eng::DecodeUtf8(s, i);
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair: U+1F600 becomes 0xF600, giving 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

}  // namespace

VYQAsyncImageDownload::VYQAsyncImageDownload() = default;
VYQAsyncImageDownload::~VYQAsyncImageDownload() = default;

VYQAsyncImageDownload* VYQAsyncImageDownload::Instance() {
  if (VYQAsyncImageDownload* i = TheInstance().get()) return i;
  eng::GameObject* go = eng::GameObject::Create("AsyncImageLoad");
  auto* c = go->AddComponent<VYQAsyncImageDownload>();
  eng::DontDestroyOnLoad(go);
  // Runs now instead of waiting for Start, so a SetAsyncImage right after the first Instance()
  // already has its placeholder. Start calls Init again, which does no harm because a loaded
  // placeholder is kept.
  c->Init();
  TheInstance() = eng::Ref<VYQAsyncImageDownload>(c);
  return c;
}

bool VYQAsyncImageDownload::Init() {
  VYQFileUtils::IsNotExistsToCreateDirectory(path());
  if (!Placeholder) {
    Placeholder = eng::Assets::Load<eng::Sprite>("Assets/Resources/placeholder.svg");
    if (!Placeholder) eng::Log::Warning("VYQAsyncImageDownload: no placeholder picture");
  }
  return true;
}

void VYQAsyncImageDownload::Start() {
  // The kept pictures start empty with the component; clearing them here would drop a picture that
  // arrived before the first frame, when the machine is slow.
  Init();
}

void VYQAsyncImageDownload::OnDestroy() {
  worker_.reset();  // cancels the transfers still running
  pending_.clear();
  if (TheInstance().get() == this) TheInstance() = nullptr;
}

std::string VYQAsyncImageDownload::path() { return eng::Paths::UserData() + "/ImageCache/"; }

int32_t VYQAsyncImageDownload::UrlHash(const std::string& url) {
  const std::u16string units = Utf16(url);
  uint32_t h1 = 5381, h2 = 5381;
  // Units at even positions feed h1 and those at odd positions h2. For "ab", h1 = 177573 ^ 97 =
  // 177604 and h2 = 177573 ^ 98 = 177607. The unsigned arithmetic wraps by design of the language.
  // Changing any step renames the cache files, and pictures already stored would no longer be
  // found.
  for (size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
    h1 = (h1 * 33u) ^ uint32_t(units[i]);
    if (i + 1 < units.size() && units[i + 1] != 0) h2 = (h2 * 33u) ^ uint32_t(units[i + 1]);
    else if (i + 1 < units.size()) break;
  }
  return int32_t(h1 + h2 * 1566083941u);
}

std::string VYQAsyncImageDownload::CacheFile(const std::string& url) {
  return path() + std::to_string(UrlHash(url)) + ".png";
}

void VYQAsyncImageDownload::SetAsyncImage(const std::string& url, eng::Image* image) {
  if (image) image->set_sprite(Placeholder);
  eng::Ref<eng::Image> target(image);
  if (VYQFileUtils::IsExists(CacheFile(url))) StartCoroutine(LoadLocalImage(url, target));
  else StartCoroutine(LoadNetworkImage(url, target));
}

// Any waiting routine may collect the results of the others, so each result is filed under its
// serial, and erasing the entry is what ends that routine's wait.
void VYQAsyncImageDownload::Poll() {
  if (!worker_) return;
  std::vector<std::unique_ptr<fw::net::Transfer>> done;
  worker_->TakeFinished(done);
  for (auto& t : done) {
    auto it = pending_.find(t->serial);
    if (it == pending_.end()) continue;
    Fetched& f = *it->second;
    f.ok = t->ok && !t->cancelled;
    f.error = t->cancelled ? "cancelled" : t->error;
    // The cast holds because Fetch, the only place that submits transfers, always makes a
    // BodyTransfer.
    f.body = std::move(static_cast<BodyTransfer&>(*t).body);
    pending_.erase(it);
    ++fetches_;
  }
}

eng::WaitUntil VYQAsyncImageDownload::Fetch(const std::string& uri, std::shared_ptr<Fetched> out) {
  if (!worker_) worker_ = std::make_unique<fw::net::HttpWorker>(4);
  auto t = std::make_unique<BodyTransfer>();
  const int serial = nextSerial_++;
  t->serial = serial;
  t->uri = uri;
  pending_[serial] = out;
  worker_->Submit(std::move(t));
  // Done once the worker has handed the transfer back (checked once a frame).
  return eng::WaitUntil([this, serial] {
    Poll();
    return pending_.find(serial) == pending_.end();
  });
}

std::shared_ptr<eng::Texture> VYQAsyncImageDownload::Decode(const std::string& uri, const Fetched& f) {
  if (!f.ok) {
    eng::Log::Warning("VYQAsyncImageDownload: cannot fetch " + uri + ": " + f.error);
    return nullptr;
  }
  std::shared_ptr<eng::Texture> tex = f.body.empty() ? nullptr : eng::Texture::Decode(f.body);
  if (!tex) eng::Log::Warning("VYQAsyncImageDownload: " + uri + " is no picture");
  return tex;
}

std::shared_ptr<eng::Sprite> VYQAsyncImageDownload::SpriteOf(std::shared_ptr<eng::Texture> tex) {
  // The size is read before the texture is moved into the sprite.
  const eng::Rect whole{0, 0, float(tex->width()), float(tex->height())};
  return eng::Sprite::Create(std::move(tex), whole, {0, 0});
}

bool VYQAsyncImageDownload::WriteCache(const std::string& url, const eng::Texture& tex) {
  std::string png;
  if (!tex.EncodeToPNG(png)) return false;
  VYQFileUtils::IsNotExistsToCreateDirectory(path());
  return VYQFileUtils::CreateFile(CacheFile(url), png);
}

void VYQAsyncImageDownload::Show(const std::string& url, const eng::Ref<eng::Image>& image) {
  auto it = KeptSprites.find(url);
  if (image && it != KeptSprites.end()) image->set_sprite(it->second);
}

// The URL is taken by value because the routine outlives the call; a reference could dangle after
// the first wait.
eng::Routine VYQAsyncImageDownload::LoadNetworkImage(std::string url, eng::Ref<eng::Image> image) {
  eng::Log::Info("downloading new image :" + path() + std::to_string(UrlHash(url)));
  auto fetched = std::make_shared<Fetched>();
  co_await Fetch(url, fetched);
  std::shared_ptr<eng::Texture> tex = Decode(url, *fetched);
  if (!tex) co_return;  // nothing reaches the cache; the placeholder stays
  WriteCache(url, *tex);
  // Another routine may have stored this URL during the wait; the first sprite is kept, so the
  // images share it.
  if (!KeptSprites.count(url)) KeptSprites[url] = SpriteOf(tex);
  Show(url, image);
}

eng::Routine VYQAsyncImageDownload::LoadLocalImage(std::string url, eng::Ref<eng::Image> image) {
  if (!KeptSprites.count(url)) {
    std::string file = CacheFile(url);
    const std::string uri = "file:///" + (file.front() == '/' ? file.substr(1) : file);
    eng::Log::Info("getting local image: " + uri);
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(uri, fetched);
    std::shared_ptr<eng::Texture> tex = Decode(uri, *fetched);
    if (!tex) {
      // A damaged cache file would block the URL for good: drop it, the next request downloads.
      if (fetched->ok) std::filesystem::remove(CacheFile(url));
      co_return;
    }
    if (!KeptSprites.count(url)) KeptSprites[url] = SpriteOf(tex);
  }
  Show(url, image);
}

// The sprite is kept in memory as well, so a later SetAsyncImage that finds the file needs no
// read.
eng::Routine VYQAsyncImageDownload::DownloadImage(std::string url) {
  if (VYQFileUtils::IsExists(CacheFile(url))) co_return;
  eng::Log::Info("downloading new image :" + path() + std::to_string(UrlHash(url)));
  auto fetched = std::make_shared<Fetched>();
  co_await Fetch(url, fetched);
  std::shared_ptr<eng::Texture> tex = Decode(url, *fetched);
  if (!tex) co_return;
  WriteCache(url, *tex);
  if (!KeptSprites.count(url)) KeptSprites[url] = SpriteOf(tex);
}
