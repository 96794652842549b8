/*
 * Loads the FFmpeg libraries at run time and fills one shared table with their functions. Get runs
 * Open once and hands out the table only if every library and function was found. A failure is
 * final for the process, since Open does not run again.
 */
#include "engine/codec/ffmpeg_library.h"

#include <dlfcn.h>

#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace eng {

namespace {

// Two steps, so that the version macro is expanded to its number before # turns it into text.
#define SORVANE_STR2(x) #x
#define SORVANE_STR(x) SORVANE_STR2(x)

// Dependencies first, so each library finds what it needs already loaded.
const char* const kSonames[] = {
    "libavutil.so." SORVANE_STR(LIBAVUTIL_VERSION_MAJOR),
    "libswresample.so." SORVANE_STR(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." SORVANE_STR(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." SORVANE_STR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." SORVANE_STR(LIBAVFORMAT_VERSION_MAJOR),
};

std::once_flag gOnce;
FfmpegLibrary gLibrary;
bool gOk = false;

void* Find(void* const* handles, size_t count, const char* name) {
  for (size_t i = 0; i < count; ++i)
    if (void* p = dlsym(handles[i], name)) return p;
  return nullptr;
}

void Open() {
  void* handles[std::size(kSonames)] = {};
  for (size_t i = 0; i < std::size(kSonames); ++i) {
    // RTLD_LOCAL keeps the symbols out of the global scope, so Find has to search these handles.
    handles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
    if (!handles[i]) {
      const char* why = dlerror();
      Log::Error(std::string("media: cannot open ") + kSonames[i] + " (" + (why ? why : "?") +
                 "); sounds and videos are not decoded");
      return;
    }
  }
  std::string missing;
// Runs once per listed function and collects the absent names, so a single log line reports them
// all.
#define SORVANE_FFMPEG_RESOLVE(name)                                                                   \
  gLibrary.name = reinterpret_cast<decltype(gLibrary.name)>(Find(handles, std::size(handles), #name)); \
  if (!gLibrary.name) missing += std::string(missing.empty() ? "" : ", ") + #name;
  SORVANE_FFMPEG_FUNCTIONS(SORVANE_FFMPEG_RESOLVE)
#undef SORVANE_FFMPEG_RESOLVE
  if (!missing.empty()) {
    Log::Error("media: the FFmpeg libraries lack " + missing + "; sounds and videos are not decoded");
    return;
  }
  gOk = true;
}

}  // namespace

// Each mark is compared only if the buffer reaches its end: "ftyp" at offset 4 needs 8 bytes,
// "WAVE" at 8 needs 12. Call it on the table from Get, as it uses a resolved pointer.
const AVInputFormat* FfmpegLibrary::ContainerOf(const uint8_t* h, size_t n) const {
  auto starts = [&](size_t at, const char* magic) {
    const size_t len = std::strlen(magic);
    return n >= at + len && std::memcmp(h + at, magic, len) == 0;
  };
  const char* name = nullptr;
  if (starts(4, "ftyp")) name = "mp4";
  else if (starts(0, "\x1A\x45\xDF\xA3")) name = "matroska";
  else if (starts(0, "OggS")) name = "ogg";
  else if (starts(0, "RIFF") && starts(8, "WAVE")) name = "wav";
  else if (starts(0, "fLaC")) name = "flac";
  return name ? this->av_find_input_format(name) : nullptr;
}

const FfmpegLibrary* FfmpegLibrary::Get() {
  std::call_once(gOnce, Open);
  return gOk ? &gLibrary : nullptr;
}

}  // namespace eng
