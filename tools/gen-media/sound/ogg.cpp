/*
 * Encodes interleaved float samples with libvorbis and muxes them into an Ogg file under a
 * temporary name, renamed to the target once the trailer is written and the file closed. Samples
 * go in as planar frames of the encoder's size, and after each frame the finished packets are
 * drained to the muxer. A local struct owns the FFmpeg objects, so an early return frees whatever
 * exists by then.
 */
#include "tools/gen-media/sound/ogg.h"

#include <algorithm>
#include <filesystem>

#include "tools/gen-media/sound/synth.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace genmedia::sound {

namespace {

struct Writer {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVStream* stream = nullptr;
  // The stream is not freed here because it belongs to `fmt`. The free calls accept null, so this
  // works from whichever step failed.
  ~Writer() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  // EAGAIN means the encoder wants more input and EOF that it is flushed; both end the loop as
  // success.
  bool Drain() {
    while (true) {
      const int rc = avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // The encoder counts in samples, but writing the header may give the stream another time
      // base.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(fmt, packet) < 0) return false;
    }
  }
};

}  // namespace

bool WriteOgg(const std::vector<float>& x, int channels, double quality, const std::string& path,
              std::string& error) {
  if (channels < 1 || channels > 2 || x.empty()) {
    error = "nothing to write";
    return false;
  }
  const std::string tmp = path + ".tmp.ogg";
  Writer w;
  const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
  if (!codec) {
    error = "no Vorbis encoder (libvorbis)";
    return false;
  }
  if (avformat_alloc_output_context2(&w.fmt, nullptr, "ogg", tmp.c_str()) < 0 || !w.fmt) {
    error = "no ogg muxer";
    return false;
  }
  // No random stream serial and no version string: the same input gives the same bytes.
  w.fmt->flags |= AVFMT_FLAG_BITEXACT;
  w.stream = avformat_new_stream(w.fmt, nullptr);
  w.codec = avcodec_alloc_context3(codec);
  w.codec->sample_rate = kRate;
  w.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&w.codec->ch_layout, channels);
  w.codec->time_base = {1, kRate};
  w.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
  // With QSCALE set the encoder takes its quality in lambda units: FF_QP2LAMBDA is 118, so quality
  // 3 becomes 354.
  w.codec->global_quality = int(quality * FF_QP2LAMBDA);
  // Must be set before the encoder opens.
  if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.codec, codec, nullptr) < 0) {
    error = "cannot open the Vorbis encoder";
    return false;
  }
  // Copied after opening, because the Vorbis headers in the extradata exist only then.
  avcodec_parameters_from_context(w.stream->codecpar, w.codec);
  w.stream->time_base = w.codec->time_base;
  if (avio_open(&w.fmt->pb, tmp.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + tmp;
    return false;
  }
  if (avformat_write_header(w.fmt, nullptr) < 0) {
    error = "cannot write the ogg header";
    return false;
  }
  const int chunk = w.codec->frame_size > 0 ? w.codec->frame_size : 1024;
  w.frame = av_frame_alloc();
  w.frame->format = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_copy(&w.frame->ch_layout, &w.codec->ch_layout);
  w.frame->sample_rate = kRate;
  w.frame->nb_samples = chunk;
  w.packet = av_packet_alloc();
  if (av_frame_get_buffer(w.frame, 0) < 0) {
    error = "out of memory";
    return false;
  }
  const size_t frames = x.size() / size_t(channels);
  for (size_t at = 0; at < frames; at += size_t(chunk)) {
    // The last frame may be short: 1000 samples in chunks of 64 end with one of 40.
    const int n = int(std::min(frames - at, size_t(chunk)));
    // The encoder may still hold the previous buffer, so writing into it directly could change
    // queued samples.
    av_frame_make_writable(w.frame);
    w.frame->nb_samples = n;
    for (int c = 0; c < channels; ++c) {
      float* dst = reinterpret_cast<float*>(w.frame->data[c]);
      for (int i = 0; i < n; ++i) dst[i] = x[(at + size_t(i)) * size_t(channels) + size_t(c)];
    }
    w.frame->pts = int64_t(at);
    if (avcodec_send_frame(w.codec, w.frame) < 0 || !w.Drain()) {
      error = "encoding failed";
      return false;
    }
  }
  // A null frame starts the flush; without it the samples still buffered in the encoder would be
  // lost.
  avcodec_send_frame(w.codec, nullptr);
  if (!w.Drain() || av_write_trailer(w.fmt) < 0) {
    error = "finishing the ogg failed";
    return false;
  }
  avio_closep(&w.fmt->pb);
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) error = "cannot rename " + tmp + ": " + ec.message();
  return !ec;
}

}  // namespace genmedia::sound
