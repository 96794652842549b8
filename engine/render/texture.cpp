/*
 * Decodes pictures into textures, uploads them to SDL, and cuts them into sprites and atlases. A
 * Texture has a CPU copy (image_) and a device copy (sdl_): Apply and MarkDirty flag changes, and
 * GetSDLTexture uploads them when the texture is next needed. A texture that can decode itself
 * again (remake_) drops its CPU copy after the upload and restores it for a read or a new device;
 * OwnPixels ends that before a write. version_ ties cached coverage and the grey and mask variants
 * to the pixels they came from. RegisterTextureLoaders connects the decoders to the asset system.
 */
#include "engine/render/texture.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/render/image_header.h"
#include "engine/render/svg_raster_cache.h"

namespace eng {

namespace {

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string LowerExt(const std::string& p) {
  auto slash = p.find_last_of('/');
  auto dot = p.find_last_of('.');
  // A dot before the last slash belongs to a folder: Assets/v1.2/icon has no extension, while
  // Icon.PNG gives .png.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = p.substr(dot);
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool LooksLikeSvg(const std::string& bytes) {
  // The tag is looked for in the first 512 bytes; if just the XML declaration is there, a long
  // comment or doctype may push the tag further down, so the whole text is searched.
  size_t n = std::min<size_t>(bytes.size(), 512);
  std::string head = bytes.substr(0, n);
  return head.find("<svg") != std::string::npos || (head.find("<?xml") != std::string::npos && bytes.find("<svg") != std::string::npos);
}

// Converts any surface to RGBA rows (top row first).
bool SurfaceToImage(SDL_Surface* s, Bitmap& out) {
  // Straight into the rows when no palette or colour key is involved: a converted surface would be
  // one more picture-sized block, mapped fresh and faulted in on the main thread.
  if (!SDL_ISPIXELFORMAT_INDEXED(s->format->format) && !SDL_HasColorKey(s) && s->w > 0 && s->h > 0) {
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(size_t(s->w) * s->h * 4);
    SDL_LockSurface(s);
    const int rc = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                                     out.pixels.data(), s->w * 4);
    SDL_UnlockSurface(s);
    // A non-zero result falls through to the conversion below, which sets the size and pixels
    // again.
    if (rc == 0) return true;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!conv) return false;
  out.width = conv->w;
  out.height = conv->h;
  out.pixels.resize(size_t(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&out.pixels[size_t(y) * conv->w * 4], static_cast<uint8_t*>(conv->pixels) + size_t(y) * conv->pitch,
                size_t(conv->w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return true;
}

// `coverage` (may be null) receives the alpha coverage when a worker built it beside the pixels.
bool DecodeToImage(const std::string& bytes, int w, int h, const std::string& name, Bitmap& out,
                   AlphaCoverage* coverage = nullptr) {
  if (bytes.empty()) {
    Log::Error("texture '" + name + "': no data");
    return false;
  }
  const bool svg = LooksLikeSvg(bytes);
  ImageHeader header;
  if (!svg) {
    // The decoders allocate the picture the header declares and fill a file cut short with grey, so
    // both are judged before decoding. Other formats are not ours and are not tried.
    const bool sized = ReadImageHeader(bytes, header);
    if (header.format == ImageFormat::Unknown) {
      Log::Error("texture '" + name + "': not a PNG, JPEG or SVG picture");
      return false;
    }
    if (!sized) {
      Log::Error("texture '" + name + "': no picture size in its header");
      return false;
    }
    // Multiplied as 64-bit: 65536 x 65536 would overflow an int and could pass the limit.
    if (int64_t(header.width) * header.height > kMaxImagePixels) {
      Log::Error("texture '" + name + "': " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                 " is larger than " + std::to_string(kMaxImagePixels) + " pixels");
      return false;
    }
    if (!header.whole) {
      Log::Error("texture '" + name + "': the file is cut short");
      return false;
    }
  }
  if (bytes.size() > size_t(INT32_MAX)) {
    Log::Error("texture '" + name + "': too many bytes");
    return false;
  }
  // A picture drawn on a worker is taken first, otherwise it is drawn here. Both are asked for the
  // wanted size, so an SVG returns before the resize below; the bytes and the size must match what
  // the worker was given.
  if (svg)
    return SvgRasterCache::TakePrepared(bytes, w, h, out, coverage) || SvgRasterCache::Draw(bytes, w, h, name, out);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 0, header.format == ImageFormat::Png ? "PNG" : "JPG");
  SDL_RWclose(rw);
  if (!s) {
    Log::Error("texture '" + name + "': cannot decode (" + IMG_GetError() + ")");
    return false;
  }
  bool ok = SurfaceToImage(s, out);
  SDL_FreeSurface(s);
  if (!ok || out.width <= 0 || out.height <= 0) {
    Log::Error("texture '" + name + "': cannot convert pixels");
    return false;
  }
  // Both sides must be given for a resize; 0x0 keeps the picture's own size.
  if (w > 0 && h > 0 && (out.width != w || out.height != h)) out = ResizeImage(out, w, h);
  return true;
}

std::shared_ptr<Texture> DecodeOnce(const std::string& bytes, int w, int h, const std::string& name) {
  Bitmap img;
  if (!DecodeToImage(bytes, w, h, name, img)) return nullptr;
  return Texture::FromImage(std::move(img));
}

void ToGrey(Bitmap& g) {
  for (size_t i = 0; i < g.pixels.size(); i += 4) {
    // Integer luma: the weights sum to 1000 and the 500 rounds to nearest. Pure red gives (76245 +
    // 500) / 1000 = 76, and white stays 255. Alpha is untouched.
    int l = (g.pixels[i] * 299 + g.pixels[i + 1] * 587 + g.pixels[i + 2] * 114 + 500) / 1000;
    g.pixels[i] = g.pixels[i + 1] = g.pixels[i + 2] = uint8_t(l);
  }
}

void ToLightMask(Bitmap& g) {
  // Colour becomes white and alpha stays, so the result keeps the picture's shape and can take on
  // whatever tint it is drawn with.
  for (size_t i = 0; i < g.pixels.size(); i += 4) g.pixels[i] = g.pixels[i + 1] = g.pixels[i + 2] = 255;
}

// SDL_RWops writing into a std::string, for in-memory PNG/JPEG encoding.
struct StringSink {
  // data1 points at the caller's string, which must outlive the stream, and data2 holds the
  // current position as an integer packed into the pointer, not an address.
  static SDL_RWops* Make(std::string* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = out;
    rw->hidden.unknown.data2 = nullptr;
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 off, int whence) -> Sint64 {
      auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
      Sint64 pos = Sint64(reinterpret_cast<intptr_t>(c->hidden.unknown.data2));
      if (whence == RW_SEEK_SET) pos = off;
      else if (whence == RW_SEEK_CUR) pos += off;
      else pos = Sint64(s->size()) + off;
      // A position past the end is accepted; the next write fills the gap with zero bytes.
      if (pos < 0) return -1;
      c->hidden.unknown.data2 = reinterpret_cast<void*>(intptr_t(pos));
      return pos;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
      auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
      size_t pos = size_t(reinterpret_cast<intptr_t>(c->hidden.unknown.data2));
      size_t n = size * num;
      // Grows the string just when the write passes its end, so an encoder that seeks back
      // overwrites earlier bytes. Writing 4 bytes at 8 into a 10-byte string makes it 12 long.
      if (s->size() < pos + n) s->resize(pos + n);
      std::memcpy(s->data() + pos, p, n);
      c->hidden.unknown.data2 = reinterpret_cast<void*>(intptr_t(pos + n));
      return num;
    };
    rw->close = [](SDL_RWops* c) -> int {
      SDL_FreeRW(c);
      return 0;
    };
    return rw;
  }
};


bool IsAllClear(const Bitmap& img, int w, int h) {
  if (img.pixels.empty() || img.pixels.size() != size_t(w) * h * 4) return false;
  const uint8_t* p = img.pixels.data();
  // Comparing the buffer with itself shifted by one byte shows that all bytes equal their
  // neighbour; with the first byte 0, that makes all of them 0. The empty check above keeps p[0]
  // valid.
  return p[0] == 0 && std::memcmp(p, p + 1, img.pixels.size() - 1) == 0;
}

// One transparent black pixel per device, drawn in place of textures that hold nothing else.
SDL_Texture* ClearPixel(SDL_Renderer* r) {
  static SDL_Texture* pixel = nullptr;
  static uint64_t epoch = 0;
  if (pixel && epoch == Graphics::DeviceEpoch()) return pixel;
  pixel = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  epoch = Graphics::DeviceEpoch();
  if (!pixel) {
    Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  const uint8_t clear[4] = {0, 0, 0, 0};
  SDL_UpdateTexture(pixel, nullptr, clear, 4);
  SDL_SetTextureBlendMode(pixel, SDL_BLENDMODE_BLEND);
  return pixel;
}

}  // namespace

// ---- Texture ------------------------------------------------------------------------------------

Texture::Texture(int w, int h) { Reinitialize(w, h); }

Texture::~Texture() { ReleaseDevice(); }

std::shared_ptr<Texture> Texture::Create(int w, int h, Color32 fill) {
  auto t = std::make_shared<Texture>(w, h);
  if (fill.a != 0 || fill.r != 0 || fill.g != 0 || fill.b != 0)
    for (size_t i = 0; i < t->image_.pixels.size(); i += 4) {
      t->image_.pixels[i] = fill.r;
      t->image_.pixels[i + 1] = fill.g;
      t->image_.pixels[i + 2] = fill.b;
      t->image_.pixels[i + 3] = fill.a;
    }
  return t;
}

std::shared_ptr<Texture> Texture::FromImage(Bitmap img) {
  auto t = std::make_shared<Texture>();
  // The buffer must hold exactly width * height * 4 bytes; otherwise the caller gets a clear 1x1
  // texture, not null.
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * img.height * 4) {
    Log::Error("Texture::FromImage: bad image size");
    t->Reinitialize(1, 1);
    return t;
  }
  t->width_ = img.width;
  t->height_ = img.height;
  t->image_ = std::move(img);
  t->Apply();
  return t;
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, int w, int h, const std::string& name) {
  auto t = DecodeOnce(bytes, w, h, name);
  // The encoded bytes are kept in the closure, so the decoded pixels can go after the upload and
  // come back from them.
  if (t) t->SetRemake([bytes, w, h, name](Bitmap& out) { return DecodeToImage(bytes, w, h, name, out); });
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& fsPath, int w, int h) {
  std::string bytes;
  if (!ReadWholeFile(fsPath, bytes)) {
    Log::Error("texture file missing: " + fsPath);
    return nullptr;
  }
  auto t = DecodeOnce(bytes, w, h, fsPath);
  // Just the path is kept, so a later restore reads the file again; RemakePixels handles a file
  // that has vanished or changed size.
  if (t)
    t->SetRemake([fsPath, w, h](Bitmap& out) {
      std::string again;
      return ReadWholeFile(fsPath, again) && DecodeToImage(again, w, h, fsPath, out);
    });
  return t;
}

std::shared_ptr<Texture> Texture::LoadSized(const std::string& assetPath, int w, int h) {
  std::string bytes;
  if (!Assets::ReadBytes(assetPath, bytes)) {
    Log::Error("texture asset missing: " + assetPath);
    return nullptr;
  }
  Bitmap img;
  AlphaCoverage coverage;
  if (!DecodeToImage(bytes, w, h, assetPath, img, &coverage)) return nullptr;
  auto t = Texture::FromImage(std::move(img));
  // Coverage built on the worker is adopted at the current version before SetRemake runs, because
  // SetRemake builds its own when none matches.
  if (coverage.built() && coverage.width() == t->width_ && coverage.height() == t->height_) {
    t->coverage_ = std::move(coverage);
    t->coverageVersion_ = t->version_;
  }
  t->set_path(assetPath);
  t->SetRemake([assetPath, w, h](Bitmap& out) {
    std::string again;
    return Assets::ReadBytes(assetPath, again) && DecodeToImage(again, w, h, assetPath, out);
  });
  return t;
}

bool Texture::LoadImage(const std::string& bytes) {
  // Decoded into a local first, so a failure leaves the texture as it was.
  Bitmap img;
  if (!DecodeToImage(bytes, 0, 0, name().empty() ? path() : name(), img)) return false;
  width_ = img.width;
  height_ = img.height;
  image_ = std::move(img);
  readable_ = true;
  ReleaseDevice();  // size may have changed
  Apply();
  const std::string name = this->name().empty() ? path() : this->name();
  SetRemake([bytes, name](Bitmap& out) { return DecodeToImage(bytes, 0, 0, name, out); });
  return true;
}

void Texture::Reinitialize(int w, int h) {
  if (w <= 0 || h <= 0) {
    Log::Error("Texture: bad size " + std::to_string(w) + "x" + std::to_string(h) + ", using 1x1");
    w = h = 1;
  }
  width_ = w;
  height_ = h;
  image_.width = w;
  image_.height = h;
  image_.pixels.assign(size_t(w) * h * 4, 0);
  readable_ = true;
  // The old picture's source must go, or a later restore would decode it over the new blank
  // pixels.
  SetRemake(nullptr);
  ReleaseDevice();
  Apply();
}

// Call it with image_ already holding the decoded picture: it declares the pixels present and lets
// the next GetSDLTexture drop them once uploaded. Passing null makes image_ the only copy, which
// GetSDLTexture then keeps.
void Texture::SetRemake(std::function<bool(Bitmap&)> remake) {
  remake_ = std::move(remake);
  released_ = false;
  keepPixels_ = false;
  // A decoded picture does not change until it is written: map its alpha now, before a canvas lays
  // out the first triangles that sample it.
  if (remake_ && coverageFromRemake_ && image_.pixels.size() == size_t(width_) * height_ * 4 &&
      !(coverageVersion_ == version_ && coverage_.built())) {
    coverage_.Build(image_);
    coverageVersion_ = version_;
  }
}

// On false, out still has the texture's size, filled with transparent black, so callers can go on
// without checking the result.
bool Texture::RemakePixels(Bitmap& out) const {
  if (!remake_ || !remake_(out)) {
    // The picture is gone or changed under us: what is drawn stays, reads see transparent pixels.
    Log::Error("texture '" + (name().empty() ? path() : name()) + "': cannot decode its pixels again");
    out.width = width_;
    out.height = height_;
    out.pixels.assign(size_t(width_) * height_ * 4, 0);
    return false;
  }
  if (out.width != width_ || out.height != height_) {
    Log::Warning("texture '" + (name().empty() ? path() : name()) + "': decoded again at another size");
    out = ResizeImage(out, width_, height_);
  }
  return true;
}

// For one-off reads such as encoding: a released picture is decoded into scratch and the texture
// itself stays released. The result may refer to scratch, so scratch must live as long as the
// result is used.
const Bitmap& Texture::PixelsForRead(Bitmap& scratch) const {
  if (!released_) return image_;
  RemakePixels(scratch);
  return scratch;
}

void Texture::CopyPixels(Bitmap& out) const {
  if (released_) RemakePixels(out);
  else out = image_;
}

// Brings released pixels back and pins them. The flag stops GetSDLTexture from dropping them
// again, so a loop of GetPixel calls decodes at most once.
void Texture::KeepPixels() const {
  keepPixels_ = true;
  if (!released_) return;
  RemakePixels(image_);
  released_ = false;
}

// Called before CPU writes. After a write, a fresh decode would lose the changes, so the remake
// source is dropped and image_ becomes the one record of the picture.
void Texture::OwnPixels() {
  if (clearUnmade_) {
    // Written after it was let go as clear: the CPU copy is clear again and becomes the only one.
    clearUnmade_ = false;
    image_.width = width_;
    image_.height = height_;
    image_.pixels.assign(size_t(width_) * height_ * 4, 0);
    readable_ = true;
  }
  // Has to come before remake_ is cleared, because restoring released pixels uses it.
  KeepPixels();
  if (remake_) remake_ = nullptr;
}

void Texture::set_filterMode(FilterMode f) {
  filter_ = f;
  if (sdl_ && DeviceValid())
    SDL_SetTextureScaleMode(sdl_, f == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

Color32 Texture::GetPixel(int x, int y) const {
  KeepPixels();
  if (image_.pixels.empty()) return {};
  // Coordinates outside the picture take the nearest edge pixel; y counts from the bottom while
  // rows are stored top first, hence the flip.
  x = Mathf::Clamp(x, 0, image_.width - 1);
  y = Mathf::Clamp(y, 0, image_.height - 1);
  return image_.At(x, image_.height - 1 - y);
}

Color Texture::GetPixelBilinear(float u, float v) const {
  KeepPixels();
  if (image_.pixels.empty()) return Color::clear();
  // Pixel centres lie at half steps. With width 4 and u 0.5, fx is 1.5, so pixels 1 and 2 are
  // mixed equally; u 0 gives -0.5, whose floor is -1, and GetPixel clamps that to 0. A plain cast
  // would round toward zero and give a negative fraction.
  float fx = u * image_.width - 0.5f, fy = v * image_.height - 0.5f;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
  Color bottom = a + (b - a) * tx, top = c + (d - c) * tx;
  return bottom + (top - bottom) * ty;
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  OwnPixels();
  // In a 4-high image y 0 lands in row 3. The change stays in the CPU copy until Apply or
  // MarkDirty flags it for upload.
  uint8_t* p = &image_.pixels[(size_t(image_.height - 1 - y) * image_.width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::vector<Color32> Texture::GetPixels32() const {
  KeepPixels();
  std::vector<Color32> out;
  out.reserve(size_t(image_.width) * image_.height);
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x) out.push_back(image_.At(x, image_.height - 1 - y));
  return out;
}

void Texture::SetPixels32(const std::vector<Color32>& px) {
  if (px.size() != size_t(image_.width) * image_.height) {
    Log::Error("SetPixels32: " + std::to_string(px.size()) + " pixels for a " + std::to_string(image_.width) + "x" +
               std::to_string(image_.height) + " texture");
    return;
  }
  SetPixels(0, 0, image_.width, image_.height, px.data());
}

void Texture::SetPixels(int x, int y, int w, int h, const Color32* px) {
  if (!px || w <= 0 || h <= 0) return;
  // A block that is partly outside is refused whole, unlike SetPixel, which skips single pixels.
  if (x < 0 || y < 0 || x + w > image_.width || y + h > image_.height) {
    Log::Error("SetPixels: block outside the texture");
    return;
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, px[size_t(j) * w + i]);
}

// Flags the whole CPU copy for upload; the upload itself waits for GetSDLTexture unless the caller
// gives the pixels up, which uploads at once. The new version makes cached coverage and variants
// stale.
void Texture::Apply(bool makeNoLongerReadable) {
  dirty_ = true;
  fullDirty_ = true;
  ++version_;
  clearUnmade_ = false;
  if (makeNoLongerReadable && IsAllClear(image_, width_, height_) && !dynamic_cast<RenderTexture*>(this) &&
      Graphics::Current() && Graphics::Current()->renderer()) {
    // Nothing but transparent black (a video target before its first picture): no device copy of
    // its own until pixels come, since one clear pixel draws the same in every blend mode.
    HoldAsClear();
    return;
  }
  if (makeNoLongerReadable) {
    // Upload now (if we can) so the pixels can go.
    GetSDLTexture();
    // If no device texture exists, the pixels are kept for a later upload. Once uploaded they go
    // for good: with remake_ cleared, nothing decodes them again.
    if (sdl_) {
      image_.pixels.clear();
      image_.pixels.shrink_to_fit();
      readable_ = false;
      released_ = false;
      remake_ = nullptr;
    }
  }
}

// r is in image rows counted from the top, as the partial upload indexes them.
void Texture::MarkDirty(const RectInt& r) {
  ++version_;
  if (clearUnmade_) OwnPixels();
  if (fullDirty_ && dirty_) return;
  if (!dirty_) {
    dirtyRect_ = r;
    dirty_ = true;
    return;
  }
  // Rectangles merge into their common bounding box: {0,0,2,2} and {4,4,2,2} become {0,0,6,6}, so
  // one upload covers both.
  int x0 = std::min(dirtyRect_.x, r.x), y0 = std::min(dirtyRect_.y, r.y);
  int x1 = std::max(dirtyRect_.x + dirtyRect_.width, r.x + r.width);
  int y1 = std::max(dirtyRect_.y + dirtyRect_.height, r.y + r.height);
  dirtyRect_ = {x0, y0, x1 - x0, y1 - y0};
}

void Texture::UploadPixels(const uint8_t* rgba, int pitch, bool opaque) {
  if (!rgba) return;
  // Cleared first, or GetSDLTexture would return the shared clear pixel and this frame would be
  // written into it.
  clearUnmade_ = false;
  // The CPU copy would be stale; drop it so the device copy is never overwritten with it.
  readable_ = false;
  std::vector<uint8_t>().swap(image_.pixels);  // a video frame's worth, held for nothing otherwise
  released_ = false;
  remake_ = nullptr;
  ++version_;
  if (opaque) {
    coverage_.BuildOpaque(width_, height_);
    coverageVersion_ = version_;
  }
  SDL_Texture* t = GetSDLTexture();
  if (t) SDL_UpdateTexture(t, nullptr, rgba, pitch);
}

// Gives up both copies and lets GetSDLTexture return the shared clear pixel instead. A render
// target is left alone because it needs a device texture of its own to draw into.
void Texture::HoldAsClear() {
  if (dynamic_cast<RenderTexture*>(this)) return;
  ReleaseDevice();
  std::vector<uint8_t>().swap(image_.pixels);
  readable_ = false;
  released_ = false;
  remake_ = nullptr;
  // Counted as a change just on entering this state, so repeated calls do not make the variants
  // stale.
  if (!clearUnmade_) ++version_;
  clearUnmade_ = true;
}

// The epoch tells a live SDL texture from one made by an earlier renderer, whose pointer is still
// non-null but no longer usable.
bool Texture::DeviceValid() const {
  return sdl_ && epoch_ == Graphics::DeviceEpoch() && Graphics::Current() && Graphics::Current()->renderer();
}

void Texture::ReleaseDevice() {
  // SDL destroys a renderer's textures together with it, so a handle from an old device is
  // forgotten, not freed a second time.
  if (sdl_ && DeviceValid()) SDL_DestroyTexture(sdl_);
  sdl_ = nullptr;
  dirty_ = true;
  fullDirty_ = true;
}

// True means a new, still unfilled texture was created. False covers both an existing texture and
// a failed creation, so the caller looks at sdl_ afterwards.
bool Texture::MakeDevice(SDL_Renderer* renderer) {
  if (sdl_ && epoch_ != Graphics::DeviceEpoch()) {
    sdl_ = nullptr;  // belonged to a renderer that is gone
    dirty_ = fullDirty_ = true;
  }
  if (sdl_) return false;
  sdl_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_, height_);
  if (!sdl_) {
    Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
    return false;
  }
  epoch_ = Graphics::DeviceEpoch();
  SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(sdl_, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  fullDirty_ = true;
  return true;
}

// Brings the device copy up to date in a fixed order: create it if needed, restore released
// pixels, upload what is dirty, then let the CPU copy go if it can be decoded again.
SDL_Texture* Texture::GetSDLTexture() {
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return nullptr;
  if (clearUnmade_) return ClearPixel(g->renderer());
  if (MakeDevice(g->renderer())) {
    if (released_) {
      // A new device (or the old one lost): the let-go pixels are needed once more for the upload.
      RemakePixels(image_);
      released_ = false;
    }
    // A new texture needs an upload if pixels exist; a picture that lived on the device alone has
    // none to send.
    dirty_ = !image_.pixels.empty();
  }
  if (!sdl_) return nullptr;
  // The size test keeps SDL from reading past a buffer that is empty or does not match the
  // texture.
  if (dirty_ && image_.pixels.size() == size_t(width_) * height_ * 4) {
    if (fullDirty_) {
      SDL_UpdateTexture(sdl_, nullptr, image_.pixels.data(), width_ * 4);
      if (remake_ && coverageFromRemake_ && coverageVersion_ != version_) {
        coverage_.Build(image_);
        coverageVersion_ = version_;
      }
    } else {
      SDL_Rect r{dirtyRect_.x, dirtyRect_.y, dirtyRect_.width, dirtyRect_.height};
      // Starts at the rectangle's first pixel and steps by a full image row: with width 8, x 2 and
      // y 1 the offset is (8 + 2) * 4 = 40 bytes.
      SDL_UpdateTexture(sdl_, &r, &image_.pixels[(size_t(r.y) * width_ + r.x) * 4], width_ * 4);
    }
  }
  dirty_ = false;
  fullDirty_ = false;
  // Skipped once a read has pinned the pixels. Swapping with an empty vector gives up the memory,
  // which clear() would not.
  if (remake_ && !keepPixels_ && !image_.pixels.empty()) {
    std::vector<uint8_t>().swap(image_.pixels);
    released_ = true;
  }
  return sdl_;
}

// The variant is owned by this texture and rebuilt in place when the version moves, so the pointer
// stays the same and must not be used after the texture is gone. With no pixels to convert, the
// texture itself is returned, in its own colours.
Texture* Texture::GetGreyVariant() {
  if (grey_ && greyVersion_ == version_) return grey_.get();
  if (image_.pixels.empty() && !released_) return this;  // nothing to convert (render target or released pixels)
  Bitmap g;
  CopyPixels(g);
  ToGrey(g);
  if (!grey_) grey_ = std::make_unique<Texture>();
  grey_->width_ = g.width;
  grey_->height_ = g.height;
  grey_->image_ = std::move(g);
  grey_->filter_ = filter_;
  grey_->Apply();
  // Derived from the picture: let go and made again with it; otherwise the copy is its own.
  std::function<bool(Bitmap&)> again;
  if (remake_)
    again = [this](Bitmap& out) {
      // The captured texture outlives this closure, since it owns the variant holding it. Its own
      // pixels may be released too, in which case CopyPixels decodes them first.
      CopyPixels(out);
      ToGrey(out);
      return true;
    };
  grey_->SetRemake(std::move(again));
  greyVersion_ = version_;
  return grey_.get();
}

Texture* Texture::GetLightMaskVariant() {
  // Same caching as GetGreyVariant, with colour replaced by white and alpha kept.
  if (lightMask_ && lightMaskVersion_ == version_) return lightMask_.get();
  if (image_.pixels.empty() && !released_) return this;
  Bitmap g;
  CopyPixels(g);
  ToLightMask(g);
  if (!lightMask_) lightMask_ = std::make_unique<Texture>();
  lightMask_->width_ = g.width;
  lightMask_->height_ = g.height;
  lightMask_->image_ = std::move(g);
  lightMask_->filter_ = filter_;
  lightMask_->Apply();
  // Derived from the picture: let go and made again with it; otherwise the copy is its own.
  std::function<bool(Bitmap&)> again;
  if (remake_)
    again = [this](Bitmap& out) {
      CopyPixels(out);
      ToLightMask(out);
      return true;
    };
  // Installed after Apply, whose version bump would otherwise make coverage built here stale at
  // once.
  lightMask_->SetRemake(std::move(again));
  lightMaskVersion_ = version_;
  return lightMask_.get();
}

// Copies a block of a render target, or of the current frame when source is null, into the CPU
// copy. Call Apply afterwards to see the result drawn.
bool Texture::ReadPixels(RenderTexture* source, RectInt r, int dx, int dy) {
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) {
    Log::Error("ReadPixels: no graphics");
    return false;
  }
  OwnPixels();
  if (image_.pixels.empty()) {
    Log::Error("ReadPixels: texture has no CPU pixels");
    return false;
  }
  Bitmap src;
  bool ok = source ? source->ReadPixels(src) : g->ReadFrame(src);
  if (!ok) return false;
  // Clip the block to both images.
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      int sx = r.x + x, sy = r.y + y;  // bottom-left origin
      // Pixels outside the source are skipped, leaving the texture's old ones: with r.x -1, column
      // 0 of the block is dropped and column 1 reads source column 0 into dx + 1. SetPixel clips
      // at the destination.
      if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
      SetPixel(dx + x, dy + y, src.At(sx, src.height - 1 - sy));
    }
  return true;
}

bool Texture::EncodeToPNG(std::string& out) const {
  out.clear();
  Bitmap scratch;
  const Bitmap& px = PixelsForRead(scratch);
  if (px.pixels.empty()) {
    Log::Error("EncodeToPNG: texture has no readable pixels");
    return false;
  }
  // The surface borrows the pixel memory and is just read, which is why constness can be cast
  // away; px and scratch must live until the surface is freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.pixels.data()), width_, height_,
                                                      32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_RWops* rw = StringSink::Make(&out);
  int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0) Log::Error(std::string("EncodeToPNG: ") + IMG_GetError());
  return rc == 0;
}

bool Texture::EncodeToJPG(std::string& out, int quality) const {
  out.clear();
  Bitmap scratch;
  const Bitmap& px = PixelsForRead(scratch);
  if (px.pixels.empty()) {
    Log::Error("EncodeToJPG: texture has no readable pixels");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.pixels.data()), width_, height_,
                                                      32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  SDL_RWops* rw = StringSink::Make(&out);
  int rc = IMG_SaveJPG_RW(s, rw, 1, quality);
  SDL_FreeSurface(s);
  if (rc != 0) Log::Error(std::string("EncodeToJPG: ") + IMG_GetError());
  return rc == 0;
}

// ---- RenderTexture ------------------------------------------------------------------------------

RenderTexture::RenderTexture(int w, int h, int depth) : depth_(depth) {
  if (w <= 0 || h <= 0) {
    Log::Error("RenderTexture: bad size, using 1x1");
    w = h = 1;
  }
  width_ = w;
  height_ = h;
  // There are no CPU pixels until ReadBack, and the device texture is created by the first
  // GetSDLTexture that finds a renderer.
  readable_ = false;
}

SDL_Texture* RenderTexture::GetSDLTexture() {
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return nullptr;
  if (sdl_ && epoch_ != Graphics::DeviceEpoch()) sdl_ = nullptr;
  if (!sdl_) {
    sdl_ = SDL_CreateTexture(g->renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!sdl_) {
      Log::Error(std::string("cannot create a render texture: ") + SDL_GetError());
      return nullptr;
    }
    epoch_ = Graphics::DeviceEpoch();
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdl_, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // New targets start transparent.
    SDL_Texture* prev = SDL_GetRenderTarget(g->renderer());
    SDL_SetRenderTarget(g->renderer(), sdl_);
    SDL_SetRenderDrawColor(g->renderer(), 0, 0, 0, 0);
    SDL_RenderClear(g->renderer());
    SDL_SetRenderTarget(g->renderer(), prev);
  }
  if (dirty_ && image_.pixels.size() == size_t(width_) * height_ * 4)
    SDL_UpdateTexture(sdl_, nullptr, image_.pixels.data(), width_ * 4);
  dirty_ = false;
  fullDirty_ = false;
  return sdl_;
}

bool RenderTexture::ReadPixels(Bitmap& out) {
  Graphics* g = Graphics::Current();
  SDL_Texture* t = GetSDLTexture();
  if (!g || !t) return false;
  return g->ReadTarget(t, width_, height_, out);
}

bool RenderTexture::ReadBack() {
  Bitmap img;
  if (!ReadPixels(img)) return false;
  // ReadPixels went through GetSDLTexture, which cleared dirty_, so this copy is not uploaded over
  // later drawing.
  image_ = std::move(img);
  readable_ = true;
  ++version_;
  return true;
}

void RenderTexture::Clear(Color c) {
  Graphics* g = Graphics::Current();
  SDL_Texture* t = GetSDLTexture();
  if (!g || !t) return;
  SDL_Texture* prev = SDL_GetRenderTarget(g->renderer());
  SDL_SetRenderTarget(g->renderer(), t);
  Color32 k(c);
  SDL_SetRenderDrawColor(g->renderer(), k.r, k.g, k.b, k.a);
  SDL_RenderClear(g->renderer());
  SDL_SetRenderTarget(g->renderer(), prev);
}

// ---- Sprite -------------------------------------------------------------------------------------

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float ppu,
                                       Vector4 border) {
  auto s = std::make_shared<Sprite>();
  if (!texture) {
    Log::Error("Sprite::Create without a texture");
    return s;
  }
  Rect full{0, 0, float(texture->width()), float(texture->height())};
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > full.width + 0.01f ||
      rect.yMax() > full.height + 0.01f) {
    Log::Warning("Sprite::Create: rect outside the texture, using the whole texture");
    rect = full;
  }
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
  s->border = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float ppu) {
  if (!texture) return nullptr;
  Rect r{0, 0, float(texture->width()), float(texture->height())};
  return Create(std::move(texture), r, {0.5f, 0.5f}, ppu);
}

Bounds Sprite::bounds() const {
  Vector2 sz = size();
  // The centre relative to a pivot at the origin. A 2 x 1 sprite with pivot (0, 0) has centre (1,
  // 0.5) and extents (1, 0.5); a middle pivot gives centre 0.
  Vector2 c{(0.5f - pivot.x) * sz.x, (0.5f - pivot.y) * sz.y};
  return {{c.x, c.y, 0}, {sz.x * 0.5f, sz.y * 0.5f, 0}};
}

Vector2 Sprite::UV(float px, float py) const {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
  // px and py count from the sprite's bottom-left corner in pixels, and v runs down from the top
  // row. With rect.y 0 in a texture 100 high, py 25 gives v 0.75.
  float u = (rect.x + px) / float(texture->width());
  float v = 1.0f - (rect.y + py) / float(texture->height());
  return {u, v};
}

// ---- SpriteAtlas --------------------------------------------------------------------------------

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& n) const {
  auto it = sprites_.find(n);
  if (it == sprites_.end()) {
    Log::Warning("sprite '" + n + "' not in atlas '" + path() + "'");
    return nullptr;
  }
  return it->second;
}

void SpriteAtlas::GetSpriteNames(std::vector<std::string>& out) const {
  for (auto& [n, s] : sprites_) out.push_back(n);
}

void SpriteAtlas::Add(const std::string& n, std::shared_ptr<Sprite> s) {
  if (!s) return;
  s->set_name(n);
  sprites_[n] = std::move(s);
}

namespace {
std::string JoinAssetPath(const std::string& baseDir, const std::string& p) {
  // Paths from the asset root stay as they are; others are relative to the atlas: Assets/UI and
  // sheet.png give Assets/UI/sheet.png.
  if (p.rfind("Assets/", 0) == 0) return p;
  return baseDir.empty() ? p : baseDir + "/" + p;
}

bool ReadNumbers(const nlohmann::json& j, float* out, int n) {
  // The count must match exactly. It is checked before anything is written, so a list of another
  // length leaves the caller's defaults in place.
  if (!j.is_array() || int(j.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& text, const std::string& baseDir,
                                                   const std::string& logName) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("atlas '" + logName + "': not a JSON object");
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  // A folder entry decides alone: texture, size and sprites are not read then.
  if (j.contains("folder") && j["folder"].is_string()) {
    std::string dir = Assets::Resolve(JoinAssetPath(baseDir, j["folder"].get<std::string>()));
    auto a = FromFolder(dir);
    if (!a) Log::Error("atlas '" + logName + "': folder missing");
    return a;
  }
  if (!j.contains("texture") || !j["texture"].is_string()) {
    Log::Error("atlas '" + logName + "': no \"texture\"");
    return nullptr;
  }
  std::string texPath = JoinAssetPath(baseDir, j["texture"].get<std::string>());
  float size[2] = {0, 0};
  if (j.contains("size")) ReadNumbers(j["size"], size, 2);
  // A given size makes a texture of the sheet at that size for this atlas; without one the sheet
  // comes through the general asset loader at its own size.
  std::shared_ptr<Texture> tex = size[0] > 0 ? Texture::LoadSized(texPath, int(size[0]), int(size[1]))
                                             : Assets::Load<Texture>(texPath);
  if (!tex) {
    Log::Error("atlas '" + logName + "': cannot load sheet " + texPath);
    return nullptr;
  }
  float ppu = j.value("pixelsPerUnit", 100.0f);
  // Rects in the file are in image pixels with the origin at the top-left, as drawing tools show them.
  auto addOne = [&](const std::string& n, const nlohmann::json& e) {
    float r[4], pv[2] = {0.5f, 0.5f}, b[4] = {0, 0, 0, 0};
    // An entry is either a bare [x,y,w,h] array or an object with rect and optional pivot and
    // border. An object without rect becomes null JSON, which ReadNumbers refuses.
    const nlohmann::json& rj = e.is_object() ? (e.contains("rect") ? e["rect"] : nlohmann::json()) : e;
    if (!ReadNumbers(rj, r, 4)) {
      Log::Warning("atlas '" + logName + "': sprite '" + n + "' has no rect [x,y,w,h]");
      return;
    }
    if (e.is_object()) {
      if (e.contains("pivot")) ReadNumbers(e["pivot"], pv, 2);
      if (e.contains("border")) ReadNumbers(e["border"], b, 4);
    }
    // Flipped to the bottom-left origin that sprites use. In a sheet 256 high, [10,20,32,40] gets
    // y = 256 - 20 - 40 = 196.
    Rect rect{r[0], float(tex->height()) - r[1] - r[3], r[2], r[3]};
    atlas->Add(n, Sprite::Create(tex, rect, {pv[0], pv[1]}, ppu, {b[0], b[1], b[2], b[3]}));
  };
  if (j.contains("sprites")) {
    const auto& sj = j["sprites"];
    if (sj.is_object()) {
      for (auto it = sj.begin(); it != sj.end(); ++it) addOne(it.key(), it.value());
    } else if (sj.is_array()) {
      for (const auto& e : sj)
        if (e.is_object() && e.contains("name") && e["name"].is_string()) addOne(e["name"].get<std::string>(), e);
    }
  }
  return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromFolder(const std::string& dir) {
  std::error_code ec;
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return nullptr;
  auto atlas = std::make_shared<SpriteAtlas>();
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting makes the result repeatable. If icon.png and icon.svg
  // share a stem, the later path, icon.svg, replaces the other in Add.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::string ext = LowerExt(f.string());
    if (ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".svg") continue;
    auto tex = Texture::LoadFile(f.string());
    if (!tex) continue;
    atlas->Add(f.stem().string(), Sprite::FromTexture(tex));
  }
  return atlas;
}

// ---- loaders ------------------------------------------------------------------------------------

namespace {
// A background load draws the sheet on the worker; the main thread's FromJson then takes it.
std::shared_ptr<void> DrawSheet(const std::string& fs, const std::string& assetPath, bool ahead) {
  // Works out the sheet path and size by the same steps as FromJson, because TakePrepared finds
  // the picture by its bytes and size. Null means nothing was prepared, and the load then draws
  // the sheet itself. The result is a handle: if it is dropped before the load, the prepared
  // picture goes with it.
  std::string text, svg;
  if (!ReadWholeFile(fs, text)) return nullptr;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || j.contains("folder") || !j.contains("texture") || !j["texture"].is_string()) return nullptr;
  float size[2] = {0, 0};
  // Sheets without a size load by another path in FromJson, so they are not prepared.
  if (!j.contains("size") || !ReadNumbers(j["size"], size, 2) || size[0] <= 0) return nullptr;
  auto slash = assetPath.find_last_of('/');
  const std::string texPath =
      JoinAssetPath(slash == std::string::npos ? "" : assetPath.substr(0, slash), j["texture"].get<std::string>());
  if (LowerExt(texPath) != ".svg" || !Assets::ReadBytes(texPath, svg) || !LooksLikeSvg(svg)) return nullptr;
  return ahead ? SvgRasterCache::PrepareAhead(svg, int(size[0]), int(size[1]), texPath)
               : SvgRasterCache::Prepare(svg, int(size[0]), int(size[1]), texPath);
}
}  // namespace

std::shared_ptr<void> SpriteAtlas::DrawSheetAhead(const std::string& assetPath) {
  const std::string fs = Assets::Resolve(assetPath);
  return fs.empty() ? nullptr : DrawSheet(fs, assetPath, true);
}

void RegisterTextureLoaders() {
  Assets::RegisterLoader(std::type_index(typeid(Texture)), {".png", ".jpg", ".jpeg", ".svg"},
                         [](const std::string& fs, const std::string&) -> std::shared_ptr<Asset> {
                           return Texture::LoadFile(fs);
                         });
  // Sprites: a whole image, or "Assets/.../Sheet.spriteatlas#name" for one sprite of an atlas.
  Assets::RegisterLoader(
      std::type_index(typeid(Sprite)), {}, [](const std::string&, const std::string& assetPath) -> std::shared_ptr<Asset> {
        // In Assets/UI/Sheet.spriteatlas#icon the part before # is the atlas path and the rest is
        // the sprite name.
        auto hash = assetPath.find('#');
        if (hash != std::string::npos) {
          auto atlas = Assets::Load<SpriteAtlas>(assetPath.substr(0, hash));
          if (!atlas) return nullptr;
          auto s = atlas->GetSprite(assetPath.substr(hash + 1));
          if (!s) return nullptr;
          // The cache stores the path on the asset; share a copy so the atlas's sprite keeps its own.
          auto copy = std::make_shared<Sprite>();
          copy->texture = s->texture;
          copy->rect = s->rect;
          copy->pivot = s->pivot;
          copy->pixelsPerUnit = s->pixelsPerUnit;
          copy->border = s->border;
          copy->set_name(s->name());
          return copy;
        }
        std::string ext = LowerExt(assetPath);
        if (ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".svg") return nullptr;
        auto tex = Assets::Load<Texture>(assetPath);
        if (!tex) return nullptr;
        auto s = Sprite::FromTexture(tex);
        auto slash = assetPath.find_last_of('/');
        std::string base = assetPath.substr(slash == std::string::npos ? 0 : slash + 1);
        // Named after the file: Assets/UI/icon.png gives icon. A dot must exist, as the extension
        // was checked above.
        s->set_name(base.substr(0, base.find_last_of('.')));
        return s;
      });
  // The empty extension lets a plain folder be loaded as an atlas. The last callback is the
  // background step, which draws an SVG sheet for the FromJson call that follows.
  Assets::RegisterLoader(std::type_index(typeid(SpriteAtlas)), {".spriteatlas", ".json", ""},
                         [](const std::string& fs, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           std::error_code ec;
                           if (std::filesystem::is_directory(fs, ec)) return SpriteAtlas::FromFolder(fs);
                           std::string text;
                           if (!ReadWholeFile(fs, text)) {
                             Log::Error("atlas missing: " + assetPath);
                             return nullptr;
                           }
                           auto slash = assetPath.find_last_of('/');
                           std::string base = slash == std::string::npos ? "" : assetPath.substr(0, slash);
                           return SpriteAtlas::FromJson(text, base, assetPath);
                         },
                         [](const std::string& fs, const std::string& assetPath) { return DrawSheet(fs, assetPath, false); });
}

}  // namespace eng
