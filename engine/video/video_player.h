// VideoPlayer: plays the video stream of a local file into an RGBA picture, following game time.
//
//   auto* p = go->AddComponent<VideoPlayer>();
//   p->set_url("file://" + path);
//   p->set_targetSize(1080, 1620);
//   p->prepareCompleted.Add([](VideoPlayer* v) { v->Play(); });
//   p->Prepare();
//
// Opening and decoding run on a worker thread per player that keeps a small bounded queue of
// converted frames; the worker never touches game state. Everything below, events included, is
// main-thread only: results are picked up in the player's Update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/video/image_blur.h"
#include "engine/video/video_decoder.h"

namespace eng {

/// A list of handlers called in the order added. Handlers may add or remove handlers (of this or
/// any event) while it is being invoked; a handler removed during an invocation is not called.
template <class... A>
class VideoEvent {
 public:
  using Handler = std::function<void(A...)>;
  VideoEvent() = default;
  VideoEvent(const VideoEvent&) = delete;
  VideoEvent& operator=(const VideoEvent&) = delete;
  ~VideoEvent() { *alive_ = false; }

  /// Returns an id for Remove (never 0).
  int Add(Handler h) {
    handlers_.push_back({++lastId_, std::make_shared<Handler>(std::move(h))});
    return lastId_;
  }
  void Remove(int id) {
    for (auto& e : handlers_)
      if (e.id == id) e.fn.reset();
    if (!invoking_) Compact();
  }
  void Clear() {
    for (auto& e : handlers_) e.fn.reset();
    if (!invoking_) Compact();
  }
  bool empty() const {
    for (auto& e : handlers_)
      if (e.fn) return false;
    return true;
  }
  /// Calls the handlers in order. A handler may destroy the owner of this event (and so the
  /// event): the remaining handlers are then skipped.
  void Invoke(A... a) {
    std::shared_ptr<bool> alive = alive_;
    ++invoking_;
    for (size_t i = 0; i < handlers_.size(); ++i) {
      std::shared_ptr<Handler> fn = handlers_[i].fn;  // survives a Remove from inside the call
      if (!fn) continue;
      (*fn)(a...);
      if (!*alive) return;
    }
    if (--invoking_ == 0) Compact();
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> fn;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> handlers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int lastId_ = 0;
  int invoking_ = 0;
};

/// Which clock drives playback.
enum class VideoTimeUpdateMode {
  GameTime = 0,          // scaled frame delta (pauses with time scale 0)
  UnscaledGameTime = 1,  // unscaled frame delta
};

class VideoPlayer : public Component {
  ENG_COMPONENT(VideoPlayer)
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // ---- source and output (set before Prepare; changing the url stops the player) ----
  /// Local file: "file:///abs/path.mp4", a plain path, or "Assets/..." for a clip in the assets.
  const std::string& url() const { return url_; }
  void set_url(const std::string& url);
  /// Size of the output picture in pixels. 0 on an axis = the target texture's size when there is
  /// one, else the clip's own size.
  void set_targetSize(int width, int height);
  int targetWidth() const { return targetW_; }
  int targetHeight() const { return targetH_; }
  VideoAspectRatio aspectRatio() const { return aspect_; }
  void set_aspectRatio(VideoAspectRatio a) { aspect_ = a; }
  /// Start playing when the object starts and each time it is enabled again (if a url is set).
  /// Default true.
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool b) { playOnAwake_ = b; }
  /// Jump back to the start at the end instead of stopping there. Default false: the game's video
  /// widgets decide themselves what happens at the end. loopPointReached fires either way.
  bool isLooping() const { return looping_; }
  void set_isLooping(bool b);
  VideoTimeUpdateMode timeUpdateMode() const { return timeMode_; }
  void set_timeUpdateMode(VideoTimeUpdateMode m) { timeMode_ = m; }
  float playbackSpeed() const { return speed_; }
  void set_playbackSpeed(float s) { speed_ = s > 0 ? s : 0; }
  /// Decoded pictures the queue holds (1..8, default 1); the worker decodes one more ahead while the
  /// queue is full and keeps it in the codec's format until there is room. Each queued picture
  /// costs one output picture of memory.
  int frameQueueSize() const { return queueSize_; }
  void set_frameQueueSize(int n);
  /// Keep the picture shown in frameImage() (and blurredImage()). Default true. False with a
  /// target texture: pictures go from the queue straight to the texture and both stay empty,
  /// one picture less of memory.
  bool keepFrameImage() const { return keepFrameImage_; }
  void set_keepFrameImage(bool keep);

  // ---- control ----
  /// Opens the clip and decodes its first frame on a worker; prepareCompleted (or errorReceived)
  /// follows in a later frame. Does nothing while already preparing or prepared.
  void Prepare();
  /// Plays from the current time (prepares first when needed; from the start after the end).
  void Play();
  /// Holds the current frame; prepares first when needed, showing frame 0 once prepared.
  void Pause();
  /// Stops, joins the worker, releases the decoder and rewinds to 0. The last picture stays in texture().
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return prepared_ && playing_; }
  bool isPaused() const { return prepared_ && !playing_; }

  /// Playback time in seconds. Setting it seeks (the frame at that time shows, playing or not).
  double time() const;
  void set_time(double seconds);
  /// Index of the frame shown (-1 before the first one). Setting it seeks to that frame.
  int64_t frame() const { return shownIndex_; }
  void set_frame(int64_t index);
  /// Clip facts, known once prepared (0 before).
  double length() const { return info_.length; }
  uint64_t frameCount() const { return uint64_t(info_.frameCount > 0 ? info_.frameCount : 0); }
  double frameRate() const { return info_.frameRate; }
  int width() const { return info_.width; }
  int height() const { return info_.height; }

  // ---- output ----
  /// Texture every new picture is uploaded into (a RenderTexture of the display, say). Resized to
  /// the picture when their sizes differ. Null: pictures are only in frameImage().
  const std::shared_ptr<Texture>& targetTexture() const { return target_; }
  void set_targetTexture(std::shared_ptr<Texture> t) { target_ = std::move(t); }
  /// The picture shown now (RGBA, output size, top row first). Empty until the first picture
  /// arrives (and always while keepFrameImage is off); kept after Stop. Changes only in this
  /// player's Update.
  const Bitmap& frameImage() const { return image_; }
  /// Counts the pictures shown; changes whenever frameImage() changes.
  uint64_t frameSerial() const { return serial_; }

  /// Also make a blurred copy of every picture, on the worker so the frame loop does not pay for
  /// it (about 3 ms for a 1080 x 1620 picture). Takes effect from the next decoded picture.
  bool makeBlurredCopy() const { return blurOn_; }
  void set_makeBlurredCopy(bool on);
  const BlurSettings& blurSettings() const { return blur_; }
  void set_blurSettings(const BlurSettings& s);
  /// The blurred copy of the picture shown, at the reduced size ImageBlur picks (the display
  /// stretches it). Empty while makeBlurredCopy is off.
  const Bitmap& blurredImage() const { return blurred_; }
  /// Texture every new blurred copy is uploaded into (resized to it). Null: blurredImage() only.
  const std::shared_ptr<Texture>& blurredTexture() const { return blurTarget_; }
  void set_blurredTexture(std::shared_ptr<Texture> t) { blurTarget_ = std::move(t); }

  // ---- events (main thread, from Update) ----
  VideoEvent<VideoPlayer*> prepareCompleted;
  VideoEvent<VideoPlayer*> started;
  /// The end of the clip was reached (each time, also when looping).
  VideoEvent<VideoPlayer*> loopPointReached;
  /// A new picture is in frameImage() (when kept) and already in the target texture.
  VideoEvent<VideoPlayer*> frameReady;
  VideoEvent<VideoPlayer*, const std::string&> errorReceived;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("url", &VideoPlayer::url_);
    b.Field("playOnAwake", &VideoPlayer::playOnAwake_);
    b.Field("isLooping", &VideoPlayer::looping_);
    b.Field("aspectRatio", &VideoPlayer::aspect_);
    b.Field("targetWidth", &VideoPlayer::targetW_);
    b.Field("targetHeight", &VideoPlayer::targetH_);
    b.Field("timeUpdateMode", &VideoPlayer::timeMode_);
    b.Field("playbackSpeed", &VideoPlayer::speed_);
    b.Field("frameQueueSize", &VideoPlayer::queueSize_);
    b.Field("targetTexture", &VideoPlayer::target_);
  }

  /// Codec threads per player (default 1: each player already decodes on its own thread, and one
  /// thread decodes a 1080 x 1620 frame in about 5 ms). Applies to players prepared afterwards.
  static void SetDecoderThreads(int n);
  /// Players with a live worker right now (all threads of all engines).
  static int ActiveWorkers();

  struct Worker;  // shared with the worker thread; defined in the .cpp

 private:
  void StartWorker();
  static void Upload(const uint8_t* rgba, int width, int height, Texture& target, const VideoPlayer* owner,
                     bool opaque = false);
  void PushBlurToWorker();
  void JoinWorker();
  void RequestSeek(double seconds, int64_t frame);
  std::string ResolvePath() const;

  std::string url_;
  int targetW_ = 0, targetH_ = 0;
  VideoAspectRatio aspect_ = VideoAspectRatio::Stretch;
  bool playOnAwake_ = true;
  bool looping_ = false;
  VideoTimeUpdateMode timeMode_ = VideoTimeUpdateMode::GameTime;
  float speed_ = 1.0f;
  int queueSize_ = 1;
  bool keepFrameImage_ = true;

  std::shared_ptr<Texture> target_;
  std::shared_ptr<Texture> blurTarget_;
  BlurSettings blur_;
  bool blurOn_ = false;
  std::shared_ptr<Worker> worker_;
  VideoInfo info_;
  Bitmap image_;
  bool imageOpaque_ = false;
  Bitmap blurred_;
  uint64_t serial_ = 0;
  int64_t shownIndex_ = -1;
  double shownPts_ = 0;
  double clock_ = 0;          // playback time, seconds
  double startAt_ = 0;        // seek target applied when the worker starts
  int64_t startFrame_ = -1;   // same, as a frame index (wins over startAt_ when >= 0)
  int gen_ = 0;               // seek generation the main thread expects
  bool opened_ = false;       // the worker opened the file
  bool prepared_ = false;     // opened and the first picture shown
  bool wantPlay_ = false;     // play once prepared
  bool playing_ = false;
  bool awaitFirst_ = false;   // show the next picture at once (after prepare or seek)
  bool atEnd_ = false;        // stopped at the end of a non-looping clip
  bool startedPending_ = false;
  bool startRan_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::VideoAspectRatio, {"Stretch", 0}, {"FitInside", 1}, {"FitOutside", 2})
ENG_ENUM_NAMES(eng::VideoTimeUpdateMode, {"GameTime", 0}, {"UnscaledGameTime", 1})
