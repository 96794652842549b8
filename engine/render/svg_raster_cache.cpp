#include "engine/render/svg_raster_cache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng::SvgRasterCache {

namespace {

constexpr char kMagic[4] = {'S', 'V', 'R', '1'};
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 8;
constexpr int kMaxSide = 16384;

uint64_t Key(const std::string& svg, int w, int h) {
  // FNV-1a over the file, the size asked for and the rasteriser's version.
  uint64_t k = 1469598103934665603ull;
  auto mix = [&k](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) k = (k ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  const SDL_version* v = IMG_Linked_Version();
  const int parts[] = {w, h, int(svg.size()), v ? v->major : 0, v ? v->minor : 0, v ? v->patch : 0};
  mix(parts, sizeof parts);
  mix(svg.data(), svg.size());
  return k;
}

void PutU32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t GetU32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

std::string FileFor(const std::string& svg, int w, int h) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(Key(svg, w, h)));
  return Paths::Cache() + "/svg/" + name;
}

bool Find(const std::string& svg, int w, int h, Bitmap& out) {
  const std::string path = FileFor(svg, w, h);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[kHeaderBytes];
  bool ok = std::fread(head, 1, kHeaderBytes, f) == kHeaderBytes && std::memcmp(head, kMagic, 4) == 0;
  const uint32_t width = ok ? GetU32(head + 4) : 0, height = ok ? GetU32(head + 8) : 0;
  uint64_t key = 0;
  if (ok) std::memcpy(&key, head + 12, 8);
  ok = ok && key == Key(svg, w, h) && width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
  Bitmap img;
  if (ok) {
    img.width = int(width);
    img.height = int(height);
    img.pixels.resize(size_t(width) * height * 4);
    ok = std::fread(img.pixels.data(), 1, img.pixels.size(), f) == img.pixels.size() && std::fgetc(f) == EOF;
  }
  std::fclose(f);
  if (!ok) {
    Log::Warning("svg cache: '" + path + "' does not read back whole; the picture is drawn again");
    return false;
  }
  out = std::move(img);
  return true;
}

void Store(const std::string& svg, int w, int h, const Bitmap& img) {
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * img.height * 4) return;
  const std::string path = FileFor(svg, w, h);
  if (!Paths::EnsureDir(Paths::Cache() + "/svg")) return;
  // A temp name of this process: two games starting at once must not write into one file.
  const std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    Log::Warning("svg cache: cannot write '" + tmp + "'");
    return;
  }
  unsigned char head[kHeaderBytes];
  std::memcpy(head, kMagic, 4);
  PutU32(head + 4, uint32_t(img.width));
  PutU32(head + 8, uint32_t(img.height));
  const uint64_t key = Key(svg, w, h);
  std::memcpy(head + 12, &key, 8);
  bool ok = std::fwrite(head, 1, kHeaderBytes, f) == kHeaderBytes &&
            std::fwrite(img.pixels.data(), 1, img.pixels.size(), f) == img.pixels.size();
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    Log::Warning("svg cache: cannot write '" + path + "'");
  }
}

}  // namespace eng::SvgRasterCache
