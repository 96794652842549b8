#pragma once

// FFmpeg is opened on first use rather than linked, and not before: its libraries and their codecs'
// dependencies are about 10 MB of mappings, and a first screen that decodes nothing never needs
// them. The first decode pays the opening (about 45 ms); the game's decodes run on worker threads
// (the asset loader's, a video player's), so no frame waits for it.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#define SORVANE_FFMPEG_FUNCTIONS(X)                                                                          \
  X(av_channel_layout_copy) X(av_channel_layout_default) X(av_channel_layout_uninit) X(av_find_best_stream) \
  X(av_find_input_format)                                                                                   \
  X(av_frame_alloc) X(av_frame_apply_cropping) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)    \
  X(av_guess_frame_rate) X(av_log_set_callback) X(av_malloc) X(av_packet_alloc) X(av_packet_free)           \
  X(av_packet_unref) X(av_read_frame) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3)             \
  X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)        \
  X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input)         \
  X(avformat_find_stream_info) X(avformat_open_input) X(avformat_seek_file) X(avio_alloc_context)           \
  X(avio_context_free) X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) \
  X(sws_freeContext) X(sws_getCachedContext) X(sws_getCoefficients) X(sws_scale) X(sws_setColorspaceDetails)

namespace eng {

/// The FFmpeg calls the engine makes, resolved from the exact library versions it was built against.
struct FfmpegLibrary {
#define SORVANE_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  SORVANE_FFMPEG_FUNCTIONS(SORVANE_FFMPEG_MEMBER)
#undef SORVANE_FFMPEG_MEMBER

  /// Opens the libraries once (later calls wait for the first); null, with one error logged, when
  /// a library or a function is missing: the caller fails that one decode.
  static const FfmpegLibrary* Get();

  /// The demuxer of the container these first bytes start (MP4, Matroska or WebM, Ogg, WAV, FLAC),
  /// else null: an ID3 tag, say, can stand before several kinds of stream. Opening with it skips
  /// FFmpeg's probe, which asks every demuxer (and the module library's) whether the bytes are
  /// theirs: that alone kept most of libavformat's code and libopenmpt's resident, about 2 MB. Each
  /// mark is what that demuxer's own detector scores highest, so the probe picks the same one (or,
  /// on a tie, none); with a null answer the probe decides.
  const AVInputFormat* ContainerOf(const uint8_t* head, size_t size) const;
};

}  // namespace eng
