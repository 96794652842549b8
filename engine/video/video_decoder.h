// VideoDecoder: reads the video stream of a local file with FFmpeg and converts each frame to RGBA
// at an output size. Used from one thread at a time (the player's worker, or a benchmark).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace eng {

/// How the clip fills the output rectangle.
enum class VideoAspectRatio {
  /// Scaled to the output size on both axes (the clip's aspect is not kept).
  Stretch = 0,
  /// Whole clip visible, aspect kept; the rest of the output is opaque black.
  FitInside = 1,
  /// Output covered, aspect kept; the clip is cropped around its centre.
  FitOutside = 2,
};

/// Facts about an opened clip.
struct VideoInfo {
  int width = 0, height = 0;  // coded picture size
  double frameRate = 0;       // frames per second (guessed from the stream when not stored)
  double length = 0;          // seconds; 0 when the file does not say
  int64_t frameCount = 0;     // from the container, else length * frameRate rounded
};

class VideoDecoder {
 public:
  enum class Result { Frame, End, Error };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// Opens a local file and its best video stream. `cancel`, when given, aborts blocking reads
  /// as soon as it turns true. `threads` is the codec's thread count (1 = decode on the caller).
  /// False with a readable message in `error` (FFmpeg's own reason included) on failure.
  bool Open(const std::string& path, std::string& error, const std::atomic<bool>* cancel = nullptr,
            int threads = 1);
  void Close();
  bool isOpen() const { return codec_ != nullptr; }
  const VideoInfo& info() const { return info_; }

  /// Output picture size (0 = the clip's own size on that axis) and aspect handling. Call after Open.
  void SetOutput(int width, int height, VideoAspectRatio aspect);
  int outputWidth() const { return outW_; }
  int outputHeight() const { return outH_; }
  /// Bytes of one output picture (outputWidth * outputHeight * 4).
  size_t outputBytes() const { return size_t(outW_) * size_t(outH_) * 4; }
  /// The converter's vector code stores whole blocks and may write this far past the last pixel.
  static constexpr size_t kOutputSlack = 128;
  /// Sizes `v` to outputBytes() with kOutputSlack bytes of spare capacity behind the end, which
  /// Next needs. Allocates only when the capacity is too small.
  void SizePicture(std::vector<uint8_t>& v) const;

  /// Decodes the next frame into `rgba` (outputBytes() bytes plus kOutputSlack writable bytes
  /// behind them, see SizePicture; rows top to bottom) and gives its
  /// presentation time in seconds from the clip's start and its frame index. End once the stream
  /// is exhausted; Error with a message when nothing more can be decoded from a broken stream.
  Result Next(uint8_t* rgba, double& pts, int64_t& index, std::string& error);
  /// Next in two steps: Decode keeps the frame in the codec's own format (a 720 x 1080 clip holds
  /// 1.2 MB there against 7 MB as a 1080 x 1620 RGBA picture), and ConvertHeld converts it later
  /// into `rgba` (as Next does, the same pixels) and lets it go. A Decode or Seek in between
  /// drops the held frame.
  Result Decode(double& pts, int64_t& index, std::string& error);
  bool hasHeldFrame() const { return held_; }
  /// The last converted picture has alpha 255 everywhere: its source format has no alpha.
  bool lastPictureOpaque() const { return opaque_; }
  void ConvertHeld(uint8_t* rgba);

  /// Positions the stream so that the next frame Next returns is the first shown at or after
  /// `seconds` (frames before it are decoded but not converted). False with a message on failure.
  bool Seek(double seconds, std::string& error);

  /// Time of the last frame decoded (also one dropped after a seek); -1 when none since the seek.
  double lastDecodedPts() const { return lastPts_; }
  /// Frames decoded since Open, converted or not.
  int64_t framesDecoded() const { return framesDecoded_; }
  /// Seconds one frame lasts (1 / frameRate, or 1/30 when the rate is unknown).
  double frameDuration() const { return frameDur_; }

 private:
  int ReceiveFrame(std::string& error);
  void Convert(uint8_t* rgba);

  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0;    // seconds per stream tick
  int64_t startPts_ = 0;   // stream start in ticks
  double frameDur_ = 1.0 / 30.0;
  double lastPts_ = -1;
  double skipBefore_ = -1;  // after a seek: frames earlier than this are dropped
  bool flushed_ = false;    // end of file reached and the decoder drained
  int badPackets_ = 0;
  int64_t framesDecoded_ = 0;
  bool opaque_ = false;
  bool held_ = false;  // frame_ holds a decoded frame not converted yet
  VideoInfo info_;
  int outW_ = 0, outH_ = 0;
  VideoAspectRatio aspect_ = VideoAspectRatio::Stretch;
  int swsSrcFormat_ = -1, swsColorspace_ = -1, swsRange_ = -1;
  int swsKey_[4] = {};  // source and destination sizes the scaler's colour setup was made for
  const std::atomic<bool>* cancel_ = nullptr;
  std::string path_;
};

}  // namespace eng
