/*
 * Pulls the packets of one video stream through FFmpeg's demuxer and codec and scales the frames
 * to RGBA. Open builds the contexts and must succeed before decoding. ReceiveFrame then feeds the
 * codec until a picture lands in frame_, Decode gives it a time and holds it, and ConvertHeld
 * scales it into the caller's buffer and releases it. Seek moves the demuxer and leaves a
 * threshold in skipBefore_, by which Decode drops earlier frames. Error texts combine FFmpeg's
 * code with the last error it logged on the same thread.
 */
#include "engine/video/video_decoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/codec/ffmpeg_library.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Only reached once Open found the libraries (Close frees only what Open made).
const FfmpegLibrary& Av() { return *FfmpegLibrary::Get(); }

// FFmpeg's own diagnostics are kept per thread instead of printed, so the reason a file could not
// be read ("moov atom not found") ends up in the player's error message rather than on stderr.
thread_local std::string tLastAvError;

void AvLogCapture(void*, int level, const char* fmt, va_list args) {
  // FFmpeg's level numbers grow as messages get less serious, so this drops warnings and
  // information and keeps errors and worse.
  if (level > AV_LOG_ERROR) return;
  char line[512];
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(line, sizeof line, fmt, copy);
  va_end(copy);
  std::string s = line;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  // The newest message replaces the one before it, but a blank line leaves it in place.
  if (!s.empty()) tLastAvError = std::move(s);
}

// The callback is global to the process, so one installation serves all decoders. Av() is
// dereferenced here, so the libraries must already have been found.
void InstallLogCapture() {
  static std::once_flag once;
  std::call_once(once, [] { Av().av_log_set_callback(AvLogCapture); });
}

std::string AvErrorText(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  Av().av_strerror(code, buf, sizeof buf);
  std::string s = buf;
  if (!tLastAvError.empty() && tLastAvError != s) s += " (" + tLastAvError + ")";
  // Cleared once used, so that this reason is not attached to a later, unrelated error on the same
  // thread.
  tLastAvError.clear();
  return s;
}

int InterruptCallback(void* opaque) {
  auto* flag = static_cast<const std::atomic<bool>*>(opaque);
  // A null flag means the caller passed no cancel, and reads then run to their end. A result of 1
  // makes FFmpeg abandon the blocking call.
  return flag && flag->load(std::memory_order_relaxed) ? 1 : 0;
}

// The first bytes of a file, for FfmpegLibrary::ContainerOf.
size_t ReadHead(const std::string& path, uint8_t* head, size_t size) {
  // A file that cannot be opened just yields 0 bytes; avformat_open_input reports the actual error
  // afterwards.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  const size_t n = std::fread(head, 1, size, f);
  std::fclose(f);
  return n;
}

// The "J" formats are full-range YUV under an old name; the scaler wants the plain name plus a flag.
AVPixelFormat PlainFormat(AVPixelFormat f, bool& fullRange) {
  // fullRange is set to true or left alone, so a value the caller took from the frame's colour
  // range survives the default case.
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return f;
  }
}

// Formats the scaler turns into RGBA of alpha 255 (it writes opaque alpha when the source has none).
// A list rather than the format's flags: anything not named is taken as possibly translucent.
bool WithoutAlpha(AVPixelFormat f) {
  switch (f) {
    case AV_PIX_FMT_YUV420P: case AV_PIX_FMT_YUV422P: case AV_PIX_FMT_YUV444P: case AV_PIX_FMT_YUV440P:
    case AV_PIX_FMT_YUV420P10LE: case AV_PIX_FMT_YUV422P10LE: case AV_PIX_FMT_YUV444P10LE:
    case AV_PIX_FMT_NV12: case AV_PIX_FMT_NV21: case AV_PIX_FMT_GRAY8: case AV_PIX_FMT_RGB24: case AV_PIX_FMT_BGR24:
      return true;
    default:
      return false;
  }
}

void FillBlack(uint8_t* rgba, int stridePixels, int x, int y, int w, int h) {
  static const uint8_t kBlack[4] = {0, 0, 0, 255};
  for (int r = 0; r < h; ++r) {
    uint8_t* p = rgba + (size_t(y + r) * size_t(stridePixels) + size_t(x)) * 4;
    for (int c = 0; c < w; ++c, p += 4) std::memcpy(p, kBlack, 4);
  }
}

}  // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() { Close(); }

// The checks let this run on a half-built decoder, twice in a row, or without the libraries, where
// Av() must not be reached. The FFmpeg free calls null the pointers they are given, but
// sws_freeContext does not, hence the assignment. The output size and aspect stay as they were.
void VideoDecoder::Close() {
  if (sws_) Av().sws_freeContext(sws_);
  sws_ = nullptr;
  if (codec_) Av().avcodec_free_context(&codec_);
  if (fmt_) Av().avformat_close_input(&fmt_);
  if (frame_) Av().av_frame_free(&frame_);
  if (packet_) Av().av_packet_free(&packet_);
  held_ = false;
  stream_ = -1;
  info_ = {};
  flushed_ = false;
  lastPts_ = -1;
  skipBefore_ = -1;
  badPackets_ = 0;
  framesDecoded_ = 0;
  swsSrcFormat_ = swsColorspace_ = swsRange_ = -1;
}

bool VideoDecoder::Open(const std::string& path, std::string& error, const std::atomic<bool>* cancel,
                        int threads) {
  Close();
  path_ = path;
  cancel_ = cancel;
  if (!FfmpegLibrary::Get()) {
    error = "cannot open " + path + ": the FFmpeg libraries are not available";
    return false;
  }
  InstallLogCapture();
  tLastAvError.clear();
  fmt_ = Av().avformat_alloc_context();
  if (!fmt_) {
    error = "out of memory opening " + path;
    return false;
  }
  fmt_->interrupt_callback.callback = InterruptCallback;
  // FFmpeg and ReceiveFrame read the flag through this pointer for as long as the file is open, so
  // it has to outlive that.
  fmt_->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
  uint8_t head[12] = {};
  const AVInputFormat* known = Av().ContainerOf(head, ReadHead(path, head, sizeof head));
  int r = Av().avformat_open_input(&fmt_, path.c_str(), known, nullptr);  // frees fmt_ on failure
  if (r < 0) {
    error = "cannot open video '" + path + "': " + AvErrorText(r);
    // fmt_ is already null here, so Close does not free it a second time.
    Close();
    return false;
  }
  r = Av().avformat_find_stream_info(fmt_, nullptr);
  if (r < 0) {
    error = "cannot read stream info of '" + path + "': " + AvErrorText(r);
    Close();
    return false;
  }
  const AVCodec* dec = nullptr;
  stream_ = Av().av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
  if (stream_ < 0 || !dec) {
    error = "no decodable video stream in '" + path + "'";
    Close();
    return false;
  }
  AVStream* st = fmt_->streams[stream_];
  codec_ = Av().avcodec_alloc_context3(dec);
  frame_ = Av().av_frame_alloc();
  packet_ = Av().av_packet_alloc();
  if (!codec_ || !frame_ || !packet_) {
    error = "out of memory opening " + path;
    Close();
    return false;
  }
  r = Av().avcodec_parameters_to_context(codec_, st->codecpar);
  if (r >= 0) {
    // Thread settings count only if made before avcodec_open2. Values below 1 become 1, because
    // FFmpeg takes 0 as a request to choose the number itself.
    codec_->thread_count = std::max(1, threads);
    codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    r = Av().avcodec_open2(codec_, dec, nullptr);
  }
  if (r < 0) {
    error = "cannot open the " + std::string(dec->name) + " decoder for '" + path + "': " + AvErrorText(r);
    Close();
    return false;
  }
  // Only the video stream is read; other packets are dropped by the demuxer.
  for (unsigned i = 0; i < fmt_->nb_streams; ++i)
    if (int(i) != stream_) fmt_->streams[i]->discard = AVDISCARD_ALL;

  timeBase_ = av_q2d(st->time_base);
  // A stream need not begin at tick 0. Decode subtracts this offset and Seek adds it, so callers
  // see times counted from the clip's start.
  startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  AVRational rate = Av().av_guess_frame_rate(fmt_, st, nullptr);
  info_.width = codec_->width;
  info_.height = codec_->height;
  info_.frameRate = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0;
  frameDur_ = info_.frameRate > 0 ? 1.0 / info_.frameRate : 1.0 / 30.0;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    info_.length = double(st->duration) * timeBase_;
  else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
    info_.length = double(fmt_->duration) / AV_TIME_BASE;
  // Without a stored count, 10 s at 25 frames per second gives 10 / 0.04 = 250; an unknown length
  // gives 0.
  info_.frameCount = st->nb_frames > 0 ? st->nb_frames : int64_t(std::llround(info_.length / frameDur_));
  if (info_.width <= 0 || info_.height <= 0) {
    error = "video '" + path + "' has no picture size";
    Close();
    return false;
  }
  // Resets the output to the clip's own size, so a size set before Open is lost.
  SetOutput(0, 0, VideoAspectRatio::Stretch);
  return true;
}

void VideoDecoder::SetOutput(int width, int height, VideoAspectRatio aspect) {
  outW_ = width > 0 ? width : info_.width;
  outH_ = height > 0 ? height : info_.height;
  aspect_ = aspect;
}

void VideoDecoder::SizePicture(std::vector<uint8_t>& v) const {
  const size_t n = outputBytes();
  // Swapping in a fresh vector avoids copying the old pixels, which reserve on the old one would
  // do. The resize below then fits in the capacity and leaves the slack behind the end.
  if (v.capacity() < n + kOutputSlack) {
    std::vector<uint8_t> fresh;
    fresh.reserve(n + kOutputSlack);
    v.swap(fresh);
  }
  v.resize(n);
}

// Returns 0 with the picture in frame_, AVERROR_EOF at the end of the stream, or another negative
// code with `error` filled. The codec is asked first, since one packet may yield no frame or
// several.
int VideoDecoder::ReceiveFrame(std::string& error) {
  for (;;) {
    int r = Av().avcodec_receive_frame(codec_, frame_);
    if (r == 0) return 0;
    if (r == AVERROR_EOF) return AVERROR_EOF;
    if (r != AVERROR(EAGAIN)) {
      error = "decoding '" + path_ + "' failed: " + AvErrorText(r);
      return r;
    }
    if (flushed_) return AVERROR_EOF;
    r = Av().av_read_frame(fmt_, packet_);
    if (r < 0) {
      if (cancel_ && cancel_->load()) {
        error = "cancelled";
        return AVERROR_EXIT;
      }
      // A read error in the middle of a file (cut short, damaged) ends the clip where the data ends.
      if (r != AVERROR_EOF) Log::Warning("video '" + path_ + "': read stopped early: " + AvErrorText(r));
      // A null packet starts draining: frames the codec held back for reordering or threading
      // still come out before it reports the end.
      Av().avcodec_send_packet(codec_, nullptr);
      flushed_ = true;
      continue;
    }
    if (packet_->stream_index != stream_) {
      Av().av_packet_unref(packet_);
      continue;
    }
    r = Av().avcodec_send_packet(codec_, packet_);
    // The codec keeps its own reference to the data, so the packet is released whether or not it
    // was accepted.
    Av().av_packet_unref(packet_);
    if (r < 0 && r != AVERROR(EAGAIN)) {
      // Damaged packets are skipped; a stream of nothing but damage is an error.
      if (++badPackets_ > 64) {
        error = "video '" + path_ + "' is damaged: " + AvErrorText(r);
        return r;
      }
    }
  }
}

VideoDecoder::Result VideoDecoder::Next(uint8_t* rgba, double& pts, int64_t& index, std::string& error) {
  const Result r = Decode(pts, index, error);
  if (r == Result::Frame) ConvertHeld(rgba);
  return r;
}

VideoDecoder::Result VideoDecoder::Decode(double& pts, int64_t& index, std::string& error) {
  if (!codec_) {
    error = "no video open";
    return Result::Error;
  }
  if (held_) {
    Av().av_frame_unref(frame_);
    held_ = false;
  }
  for (;;) {
    int r = ReceiveFrame(error);
    if (r == AVERROR_EOF) return Result::End;
    if (r < 0) return Result::Error;
    badPackets_ = 0;
    int64_t ts = frame_->best_effort_timestamp;
    // With a time base of 1/90000 and a start of 9000, timestamp 99000 becomes 1.0 s. A frame
    // without a timestamp is placed one frame after the last, or at 0 if it is the first since
    // Open or Seek.
    double t = ts != AV_NOPTS_VALUE ? double(ts - startPts_) * timeBase_ : (lastPts_ < 0 ? 0 : lastPts_ + frameDur_);
    t = std::max(0.0, t);
    lastPts_ = t;
    ++framesDecoded_;
    // Half a frame of tolerance absorbs timestamp rounding: at 25 frames per second a seek to 1.0
    // drops frames before 0.98 and keeps one at 0.9999.
    if (skipBefore_ >= 0 && t < skipBefore_ - frameDur_ * 0.5) {
      Av().av_frame_unref(frame_);
      continue;
    }
    skipBefore_ = -1;
    held_ = true;
    pts = t;
    // Derived from the time rather than counted, so it stays right after a seek: 1.0 s / 0.04 =
    // 25.
    index = int64_t(std::llround(t / frameDur_));
    return Result::Frame;
  }
}

void VideoDecoder::ConvertHeld(uint8_t* rgba) {
  if (!held_) return;
  Convert(rgba);
  Av().av_frame_unref(frame_);
  held_ = false;
}

bool VideoDecoder::Seek(double seconds, std::string& error) {
  if (!codec_) {
    error = "no video open";
    return false;
  }
  if (held_) {
    Av().av_frame_unref(frame_);
    held_ = false;
  }
  seconds = std::max(0.0, seconds);
  int64_t ts = startPts_ + int64_t(std::llround(seconds / timeBase_));
  // Decoding has to start at a keyframe, so this aims for one at or before the target; Decode then
  // discards the frames in between. If it fails, the next line accepts any position up to the
  // target.
  int r = Av().av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD);
  if (r < 0) r = Av().avformat_seek_file(fmt_, stream_, INT64_MIN, ts, ts, 0);
  if (r < 0) {
    error = "cannot seek in '" + path_ + "': " + AvErrorText(r);
    return false;
  }
  // Drops reference pictures and queued frames of the old position. It also ends draining, which
  // is why flushed_ can be cleared and decoding can resume after the end was reached.
  Av().avcodec_flush_buffers(codec_);
  flushed_ = false;
  badPackets_ = 0;
  lastPts_ = -1;
  skipBefore_ = seconds;
  return true;
}

void VideoDecoder::Convert(uint8_t* rgba) {
  int sw = frame_->width, sh = frame_->height;
  int dx = 0, dy = 0, dw = outW_, dh = outH_;
  if (aspect_ == VideoAspectRatio::FitInside && sw > 0 && sh > 0) {
    // A 1920 x 1080 clip in a 1080 x 1080 output gets s = 0.5625, a picture of 1080 x 608 and dy =
    // 236.
    double s = std::min(double(outW_) / sw, double(outH_) / sh);
    dw = std::clamp(int(std::lround(sw * s)), 1, outW_);
    dh = std::clamp(int(std::lround(sh * s)), 1, outH_);
    dx = (outW_ - dw) / 2;
    dy = (outH_ - dh) / 2;
  } else if (aspect_ == VideoAspectRatio::FitOutside && sw > 0 && sh > 0) {
    // The same clip here gets s = 1, so 1080 x 1080 source pixels stay visible and 420 columns are
    // cut on each side.
    double s = std::max(double(outW_) / sw, double(outH_) / sh);
    int vw = std::clamp(int(std::lround(outW_ / s)), 1, sw);
    int vh = std::clamp(int(std::lround(outH_ / s)), 1, sh);
    size_t cl = size_t((sw - vw) / 2) & ~size_t(1);  // even, so chroma planes stay aligned with luma
    size_t ct = size_t((sh - vh) / 2) & ~size_t(1);
    frame_->crop_left = cl;
    frame_->crop_right = size_t(sw - vw) - cl;
    frame_->crop_top = ct;
    frame_->crop_bottom = size_t(sh - vh) - ct;
    // Cropping moves the frame's data pointers and shrinks its width and height without copying
    // pixels, so the code below has to read the size from frame_ again, not from sw and sh.
    if (Av().av_frame_apply_cropping(frame_, AV_FRAME_CROP_UNALIGNED) < 0) {
      // Format that cannot be cropped in place: fall back to stretching the whole picture.
      frame_->crop_left = frame_->crop_right = frame_->crop_top = frame_->crop_bottom = 0;
    }
  }
  bool fullRange = frame_->color_range == AVCOL_RANGE_JPEG;
  AVPixelFormat src = PlainFormat(AVPixelFormat(frame_->format), fullRange);
  SwsContext* prev = sws_;
  sws_ = Av().sws_getCachedContext(sws_, frame_->width, frame_->height, src, dw, dh, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
  if (!sws_) {
    FillBlack(rgba, outW_, 0, 0, outW_, outH_);
    opaque_ = true;
    return;
  }
  opaque_ = WithoutAlpha(src);
  int cs = frame_->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  const int key[4] = {frame_->width, frame_->height, dw, dh};
  // A replaced context can land at the address of the freed one, so comparing pointers is not
  // enough; sizes, format and colour settings are compared as well.
  if (sws_ != prev || std::memcmp(key, swsKey_, sizeof key) != 0 || src != swsSrcFormat_ || cs != swsColorspace_ ||
      int(fullRange) != swsRange_) {
    std::memcpy(swsKey_, key, sizeof key);
    Av().sws_setColorspaceDetails(sws_, Av().sws_getCoefficients(cs), fullRange ? 1 : 0, Av().sws_getCoefficients(SWS_CS_DEFAULT),
                             1, 0, 1 << 16, 1 << 16);
    swsSrcFormat_ = src;
    swsColorspace_ = cs;
    swsRange_ = fullRange ? 1 : 0;
  }
  // RGBA is packed into one plane. The pointer starts at the picture's corner inside the output,
  // while the stride spans a full output row.
  uint8_t* dst[4] = {rgba + (size_t(dy) * size_t(outW_) + size_t(dx)) * 4, nullptr, nullptr, nullptr};
  int dstStride[4] = {outW_ * 4, 0, 0, 0};
  Av().sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
  // The scaler wrote just the dw x dh rectangle, and a reused buffer may still hold an older
  // picture around it. Bars of zero size write nothing.
  if (dw < outW_ || dh < outH_) {
    FillBlack(rgba, outW_, 0, 0, outW_, dy);                          // top
    FillBlack(rgba, outW_, 0, dy + dh, outW_, outH_ - dy - dh);       // bottom
    FillBlack(rgba, outW_, 0, dy, dx, dh);                            // left
    FillBlack(rgba, outW_, dx + dw, dy, outW_ - dx - dw, dh);         // right
  }
}

}  // namespace eng
