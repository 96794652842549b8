/*
 * Writes finished pictures as JPEG and a drawn frame sequence as MP4. Both writers work on a
 * temporary name beside the target and rename it only once the output is closed, so an interrupted
 * run leaves no half-written file under the final name. For video, each RGB frame is converted to
 * planar YUV, sent to the encoder, and the packets that are ready are drained into the muxer
 * before the next frame is drawn.
 */
#include "tools/gen-media/encode.h"

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace genmedia {

bool WriteJpeg(const Frame& frame, int quality, const std::string& path, std::string& error) {
  const std::string tmp = path + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    error = "cannot write " + tmp;
    return false;
  }
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = JDIMENSION(frame.w);
  c.image_height = JDIMENSION(frame.h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so they come after it, and they would overwrite a
  // quality set earlier.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // An Rgb is three bytes, so a pixel row already has the layout libjpeg expects. The cast is
    // needed because its row type is not const.
    JSAMPROW row =
        const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(&frame.px[size_t(c.next_scanline) * frame.w]));
    // This call advances next_scanline, which is what ends the loop.
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(out);
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) error = "cannot rename " + tmp + ": " + ec.message();
  return !ec;
}

namespace {
// Needs even sides, since every chroma sample covers a 2x2 block. Rows are stepped by linesize
// because the encoder's planes may be padded beyond the picture width.
void Rgb2Yuv(const Frame& f, AVFrame* y) {
  for (int j = 0; j < f.h; ++j) {
    uint8_t* Y = y->data[0] + size_t(j) * y->linesize[0];
    for (int i = 0; i < f.w; ++i) {
      const Rgb p = f.px[size_t(j) * f.w + i];
      // Integer luma in limited range: black gives 16, and white gives 56228 / 256 + 16 = 235.
      Y[i] = uint8_t((66 * p.r + 129 * p.g + 25 * p.b + 128) / 256 + 16);
    }
  }
  for (int j = 0; j < f.h / 2; ++j) {
    uint8_t* U = y->data[1] + size_t(j) * y->linesize[1];
    uint8_t* V = y->data[2] + size_t(j) * y->linesize[2];
    for (int i = 0; i < f.w / 2; ++i) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgb p = f.px[size_t(2 * j + dy) * f.w + 2 * i + dx];
          r += p.r;
          g += p.g;
          b += p.b;
        }
      r /= 4, g /= 4, b /= 4;
      // Chroma is centred on 128, so greys land there. Pure red gives U = 91 and V = 240.
      U[i] = uint8_t((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
      V[i] = uint8_t((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
    }
  }
}

// Owns the FFmpeg objects, so that each early return in WriteMp4 releases whatever exists by then.
// The stream belongs to fmt and is freed with it.
struct Encoder {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  AVStream* stream = nullptr;
  ~Encoder() {
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    if (codec) avcodec_free_context(&codec);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }
  bool Drain() {
    while (true) {
      const int rc = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants another frame, EOF that it is fully flushed; both end a
      // normal drain.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // Every frame lasts one tick; without it the muxer leaves the last frame out of the
      // track's length and the loop skips a frame where it closes.
      if (packet->duration <= 0) packet->duration = 1;
      // Packets count in 1/fps ticks, but the muxer may pick another stream time base when it
      // writes the header.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(fmt, packet) < 0) return false;
    }
  }
};
}  // namespace

bool WriteMp4(int w, int h, int fps, int frames, const std::function<void(int, Frame&)>& draw,
              const std::string& path, std::string& error) {
  const std::string tmp = path + ".tmp.mp4";
  Encoder e;
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!codec) {
    error = "no H.264 encoder";
    return false;
  }
  if (avformat_alloc_output_context2(&e.fmt, nullptr, "mp4", tmp.c_str()) < 0 || !e.fmt) {
    error = "no mp4 muxer";
    return false;
  }
  e.stream = avformat_new_stream(e.fmt, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.codec->width = w;
  e.codec->height = h;
  e.codec->time_base = {1, fps};
  e.codec->framerate = {fps, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = fps;
  e.codec->max_b_frames = 0;
  e.codec->thread_count = 1;  // rows are encoded side by side instead
  // MP4 keeps the codec parameters in its header, so the encoder has to know this before it is
  // opened.
  if (e.fmt->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(e.codec->priv_data, "preset", "veryfast", 0);
  av_opt_set(e.codec->priv_data, "crf", "27", 0);
  if (avcodec_open2(e.codec, codec, nullptr) < 0) {
    error = "cannot open the H.264 encoder";
    return false;
  }
  // Copied after opening, because that is when the encoder fills in its extradata.
  avcodec_parameters_from_context(e.stream->codecpar, e.codec);
  e.stream->time_base = e.codec->time_base;
  if (avio_open(&e.fmt->pb, tmp.c_str(), AVIO_FLAG_WRITE) < 0) {
    error = "cannot write " + tmp;
    return false;
  }
  if (avformat_write_header(e.fmt, nullptr) < 0) {
    error = "cannot write the mp4 header";
    return false;
  }
  e.frame = av_frame_alloc();
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = w;
  e.frame->height = h;
  av_frame_get_buffer(e.frame, 0);
  e.packet = av_packet_alloc();
  Frame rgb(w, h);
  for (int i = 0; i < frames; ++i) {
    draw(i, rgb);
    // The encoder may still hold a reference to the previous picture; this gives the frame its own
    // buffer before it is overwritten.
    av_frame_make_writable(e.frame);
    Rgb2Yuv(rgb, e.frame);
    e.frame->pts = i;
    if (avcodec_send_frame(e.codec, e.frame) < 0 || !e.Drain()) {
      error = "encoding failed";
      return false;
    }
  }
  // A null frame starts the flush, so the next Drain collects the frames the encoder was still
  // holding back.
  avcodec_send_frame(e.codec, nullptr);
  if (!e.Drain() || av_write_trailer(e.fmt) < 0) {
    error = "finishing the mp4 failed";
    return false;
  }
  // Closing flushes buffered bytes before the rename, and clears pb so that the destructor does
  // not close it again.
  avio_closep(&e.fmt->pb);
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) error = "cannot rename " + tmp + ": " + ec.message();
  return !ec;
}

}  // namespace genmedia
