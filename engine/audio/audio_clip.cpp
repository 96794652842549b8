#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/codec/ffmpeg_library.h"
#include "engine/core/idle_priority.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Decoding goes through FFmpeg rather than the mixer's own loaders: those need an open device,
// and a clip must load (and know its length) on machines without one.

// Only reached once the decode below found the libraries.
const FfmpegLibrary& Av() { return *FfmpegLibrary::Get(); }

struct MemoryReader {
  const uint8_t* data;
  int64_t size;
  int64_t pos;
};

int ReadPacket(void* opaque, uint8_t* buf, int n) {
  auto* r = static_cast<MemoryReader*>(opaque);
  int64_t left = r->size - r->pos;
  if (left <= 0) return AVERROR_EOF;
  int k = int(std::min<int64_t>(n, left));
  std::memcpy(buf, r->data + r->pos, size_t(k));
  r->pos += k;
  return k;
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return r->size;
  int64_t to;
  switch (whence) {
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = r->pos + offset; break;
    case SEEK_END: to = r->size + offset; break;
    default: return -1;
  }
  if (to < 0 || to > r->size) return -1;
  r->pos = to;
  return to;
}

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, buf, sizeof buf);
  return buf;
}

// Owns every FFmpeg object of one decode so each early return cleans up.
struct Decoder {
  MemoryReader reader{};
  AVIOContext* io = nullptr;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVChannelLayout inLayout{};

  ~Decoder() {
    Av().av_frame_free(&frame);
    Av().av_packet_free(&packet);
    Av().swr_free(&swr);
    Av().avcodec_free_context(&codec);
    Av().avformat_close_input(&fmt);
    if (io) Av().av_freep(&io->buffer);
    Av().avio_context_free(&io);
    Av().av_channel_layout_uninit(&inLayout);
  }
};

// Appends converted samples (interleaved, `outChannels` wide) to `pcm`.
bool Convert(Decoder& d, const uint8_t** in, int inFrames, int outChannels, std::vector<int16_t>& pcm) {
  int room = Av().swr_get_out_samples(d.swr, inFrames);
  if (room < 0) return false;
  if (room == 0) return true;
  size_t old = pcm.size();
  pcm.resize(old + size_t(room) * size_t(outChannels));
  uint8_t* out = reinterpret_cast<uint8_t*>(pcm.data() + old);
  int got = Av().swr_convert(d.swr, &out, room, in, inFrames);
  if (got < 0) {
    pcm.resize(old);
    return false;
  }
  pcm.resize(old + size_t(got) * size_t(outChannels));
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::DecodeQuietly(const void* data, size_t size, std::string& error,
                                                    int& badPackets, const std::atomic<bool>* stop) {
  badPackets = 0;
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    error = why;
    return nullptr;
  };
  if (!data || size == 0) return fail("empty file");
  if (!FfmpegLibrary::Get()) return fail("the FFmpeg libraries are not available");

  Decoder d;
  d.reader = {static_cast<const uint8_t*>(data), int64_t(size), 0};
  constexpr int kIoSize = 16 * 1024;
  auto* ioBuf = static_cast<unsigned char*>(Av().av_malloc(kIoSize));
  if (!ioBuf) return fail("out of memory");
  d.io = Av().avio_alloc_context(ioBuf, kIoSize, 0, &d.reader, ReadPacket, nullptr, SeekPacket);
  if (!d.io) {
    Av().av_free(ioBuf);
    return fail("out of memory");
  }
  d.fmt = Av().avformat_alloc_context();
  if (!d.fmt) return fail("out of memory");
  d.fmt->pb = d.io;
  d.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (int r = Av().avformat_open_input(&d.fmt, nullptr, Av().ContainerOf(d.reader.data, size), nullptr); r < 0) {
    d.fmt = nullptr;  // freed by avformat_open_input on failure
    return fail("not a sound file (" + AvError(r) + ")");
  }
  if (int r = Av().avformat_find_stream_info(d.fmt, nullptr); r < 0) return fail(AvError(r));
  const AVCodec* codec = nullptr;
  int stream = Av().av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return fail("no audio stream");
  AVStream* st = d.fmt->streams[stream];
  d.codec = Av().avcodec_alloc_context3(codec);
  if (!d.codec) return fail("out of memory");
  if (Av().avcodec_parameters_to_context(d.codec, st->codecpar) < 0) return fail("bad stream parameters");
  d.codec->pkt_timebase = st->time_base;  // lets the decoder drop priming samples without a warning
  if (int r = Av().avcodec_open2(d.codec, codec, nullptr); r < 0) return fail("cannot open decoder (" + AvError(r) + ")");
  int inChannels = d.codec->ch_layout.nb_channels;
  int inRate = d.codec->sample_rate;
  if (inChannels <= 0 || inRate <= 0) return fail("stream without channels or rate");

  if (d.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) Av().av_channel_layout_default(&d.inLayout, inChannels);
  else Av().av_channel_layout_copy(&d.inLayout, &d.codec->ch_layout);
  // Mono is converted as mono and duplicated below: the resampler's own upmix lowers a mono
  // source by 3 dB, and a mono UI sound should be as loud as the file says.
  int outChannels = inChannels == 1 ? 1 : 2;
  AVChannelLayout outLayout{};
  Av().av_channel_layout_default(&outLayout, outChannels);
  int sr = Av().swr_alloc_set_opts2(&d.swr, &outLayout, AV_SAMPLE_FMT_S16, kFrequency, &d.inLayout, d.codec->sample_fmt,
                               inRate, 0, nullptr);
  Av().av_channel_layout_uninit(&outLayout);
  if (sr < 0 || !d.swr || Av().swr_init(d.swr) < 0) return fail("cannot convert its sample format");

  d.packet = Av().av_packet_alloc();
  d.frame = Av().av_frame_alloc();
  if (!d.packet || !d.frame) return fail("out of memory");

  std::vector<int16_t> pcm;
  if (st->duration > 0 && st->time_base.den > 0) {
    double secs = double(st->duration) * av_q2d(st->time_base);
    if (secs > 0 && secs < kMaxSeconds) pcm.reserve(size_t(secs * kFrequency * outChannels) + 4096);
  }
  const size_t maxSamples = size_t(kMaxSeconds * kFrequency) * size_t(outChannels);
  bool tooLong = false;

  auto drain = [&]() -> bool {
    for (;;) {
      int r = Av().avcodec_receive_frame(d.codec, d.frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        ++badPackets;
        return true;
      }
      bool ok = Convert(d, const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples, outChannels, pcm);
      Av().av_frame_unref(d.frame);
      if (!ok) return false;
      if (pcm.size() > maxSamples) {
        tooLong = true;
        return false;
      }
    }
  };

  bool convertOk = true;
  while (convertOk && !(stop && stop->load(std::memory_order_relaxed)) && Av().av_read_frame(d.fmt, d.packet) >= 0) {
    if (d.packet->stream_index == stream) {
      if (Av().avcodec_send_packet(d.codec, d.packet) < 0) ++badPackets;
      else convertOk = drain();
    }
    Av().av_packet_unref(d.packet);
  }
  if (stop && stop->load(std::memory_order_relaxed)) return fail("stopped");
  if (convertOk) {
    Av().avcodec_send_packet(d.codec, nullptr);
    convertOk = drain();
  }
  if (convertOk) convertOk = Convert(d, nullptr, 0, outChannels, pcm);  // resampler tail
  if (tooLong) return fail("longer than " + std::to_string(int(kMaxSeconds)) + " seconds");
  if (!convertOk) return fail("sample conversion failed");
  if (pcm.empty()) return fail(badPackets ? "no decodable audio (corrupt data)" : "no audio samples");
  // Codecs decode whole blocks; the container's duration says where the sound really ends.
  if (st->duration > 0 && st->duration != AV_NOPTS_VALUE && st->time_base.den > 0) {
    double secs = double(st->duration) * av_q2d(st->time_base);
    size_t want = size_t(std::llround(secs * kFrequency)) * size_t(outChannels);
    if (want > 0 && want < pcm.size()) pcm.resize(want);
  }

  auto clip = std::make_shared<AudioClip>();
  clip->sourceChannels_ = inChannels;
  clip->sourceFrequency_ = inRate;
  if (outChannels == 1) {
    clip->pcm_.resize(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) clip->pcm_[2 * i] = clip->pcm_[2 * i + 1] = pcm[i];
  } else {
    // The reservation follows the container's duration, so the slack is a few thousand samples;
    // shrinking would copy the whole clip and hold it twice for a moment (8 MB of music twice).
    if (pcm.capacity() - pcm.size() > pcm.size() / 8) pcm.shrink_to_fit();
    clip->pcm_ = std::move(pcm);
  }
  return clip;
}

namespace {

// The log lines of one decode, written on the thread that loads.
std::shared_ptr<AudioClip> Reported(std::shared_ptr<AudioClip> clip, const std::string& error, int badPackets,
                                    const std::string& name) {
  if (!clip) {
    Log::Error("audio: cannot decode '" + name + "': " + error);
    return nullptr;
  }
  if (badPackets) Log::Warning("audio: '" + name + "' has " + std::to_string(badPackets) + " damaged packets");
  return clip;
}

bool ReadWhole(const std::string& fsPath, std::string& bytes) {
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The clip's name: the file name without folder and extension.
void NameAfter(AudioClip& clip, const std::string& name) {
  auto slash = name.find_last_of('/');
  auto dot = name.find_last_of('.');
  size_t begin = slash == std::string::npos ? 0 : slash + 1;
  clip.set_name(name.substr(begin, dot == std::string::npos || dot < begin ? std::string::npos : dot - begin));
}

// What a worker made of one file.
struct AheadResult {
  bool read = false;
  std::string bytes;
  std::shared_ptr<AudioClip> clip;
  std::string error;
  int badPackets = 0;
};

struct Ahead {
  std::string assetPath, fsPath;
  std::shared_ptr<std::atomic<bool>> stop;
  std::future<AheadResult> result;
};

// The decodes started ahead, oldest first; the main thread's alone.
constexpr size_t kMaxAhead = 4;
std::deque<Ahead>& AheadDecodes() {
  static std::deque<Ahead> ahead;
  return ahead;
}

// Stopped decodes whose workers have not seen it yet: the main thread never waits for a worker
// that runs on idle cores only, it lets it end on its own.
std::vector<std::future<AheadResult>>& StoppedDecodes() {
  static std::vector<std::future<AheadResult>> stopped;
  return stopped;
}

void Stop(Ahead& a) {
  a.stop->store(true);
  auto& stopped = StoppedDecodes();
  std::erase_if(stopped, [](const std::future<AheadResult>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  stopped.push_back(std::move(a.result));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const void* data, size_t size, const std::string& name) {
  std::string error;
  int badPackets = 0;
  auto clip = DecodeQuietly(data, size, error, badPackets);
  return Reported(std::move(clip), error, badPackets, name);
}

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const std::string& fsPath, const std::string& name) {
  std::string bytes;
  if (!ReadWhole(fsPath, bytes)) {
    Log::Error("audio: missing sound file '" + name + "'");
    return nullptr;
  }
  auto clip = Decode(bytes.data(), bytes.size(), name);
  if (clip) NameAfter(*clip, name);
  return clip;
}

void AudioClip::DecodeAhead(const std::string& assetPath) {
  auto& ahead = AheadDecodes();
  for (const Ahead& a : ahead)
    if (a.assetPath == assetPath) return;
  std::string fsPath = Assets::Resolve(assetPath);
  if (fsPath.empty()) return;
  while (ahead.size() >= kMaxAhead) {
    Stop(ahead.front());
    ahead.pop_front();
  }
  auto stop = std::make_shared<std::atomic<bool>>(false);
  std::future<AheadResult> result = std::async(std::launch::async, [fsPath, stop] {
    // The libraries open once for everyone (the main thread's videos wait for that): not at idle
    // priority.
    FfmpegLibrary::Get();
    LowerToIdlePriority();
    AheadResult r;
    r.read = ReadWhole(fsPath, r.bytes);
    if (r.read) r.clip = DecodeQuietly(r.bytes.data(), r.bytes.size(), r.error, r.badPackets, stop.get());
    return r;
  });
  ahead.push_back({assetPath, std::move(fsPath), std::move(stop), std::move(result)});
}

size_t AudioClip::PendingAhead() { return AheadDecodes().size(); }

bool AudioClip::AheadDone(const std::string& assetPath) {
  for (const Ahead& a : AheadDecodes())
    if (a.assetPath == assetPath) return a.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  return false;
}

void AudioClip::DropAhead() {
  auto& ahead = AheadDecodes();
  for (Ahead& a : ahead) Stop(a);
  ahead.clear();
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fsPath, const std::string& assetPath) {
  auto& ahead = AheadDecodes();
  auto it = std::find_if(ahead.begin(), ahead.end(), [&](const Ahead& a) { return a.assetPath == assetPath; });
  if (it == ahead.end()) return DecodeFile(fsPath, assetPath);
  Ahead taken = std::move(*it);
  ahead.erase(it);
  std::string bytes;
  if (!ReadWhole(fsPath, bytes)) {
    Log::Error("audio: missing sound file '" + assetPath + "'");
    return nullptr;
  }
  // A worker still busy (it runs on idle cores only) is stopped: the load decodes at once instead
  // of waiting, as it would without it.
  AheadResult r;
  if (taken.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) r = taken.result.get();
  else Stop(taken);
  // Another file now (a downloaded one overriding it) or other bytes: decoded afresh.
  std::shared_ptr<AudioClip> clip;
  if (taken.fsPath == fsPath && r.read && r.bytes == bytes)
    clip = Reported(std::move(r.clip), r.error, r.badPackets, assetPath);
  else
    clip = Decode(bytes.data(), bytes.size(), assetPath);
  if (clip) NameAfter(*clip, assetPath);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, const float* samples, size_t frames,
                                                  int channels, int frequency) {
  if (!samples || frames == 0 || (channels != 1 && channels != 2) || frequency < 1000 || frequency > 384000) {
    Log::Error("audio: bad samples for clip '" + name + "'");
    return nullptr;
  }
  double ratio = double(frequency) / kFrequency;  // source frames per output frame
  size_t outFrames = std::max<size_t>(1, size_t(std::llround(double(frames) / ratio)));
  if (double(outFrames) / kFrequency > kMaxSeconds) {
    Log::Error("audio: clip '" + name + "' is too long");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->set_name(name);
  clip->sourceChannels_ = channels;
  clip->sourceFrequency_ = frequency;
  clip->pcm_.resize(outFrames * kChannels);
  auto at = [&](size_t f, int c) { return samples[f * size_t(channels) + size_t(channels == 2 ? c : 0)]; };
  for (size_t o = 0; o < outFrames; ++o) {
    double src = double(o) * ratio;
    size_t i = std::min(size_t(src), frames - 1);
    size_t j = std::min(i + 1, frames - 1);
    float t = float(src - double(i));
    for (int c = 0; c < kChannels; ++c) {
      float v = at(i, c) + (at(j, c) - at(i, c)) * t;
      v = std::clamp(v, -1.0f, 1.0f);
      clip->pcm_[o * kChannels + size_t(c)] = int16_t(std::lround(v * 32767.0f));
    }
  }
  return clip;
}

void AudioClip::RegisterLoader() {
  static bool done = false;
  if (done) return;
  done = true;
  Assets::RegisterLoader(typeid(AudioClip), {".ogg", ".wav", ".mp3"},
                         [](const std::string& fsPath, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           return LoadFile(fsPath, assetPath);
                         });
}

}  // namespace eng
