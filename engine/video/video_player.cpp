#include "engine/video/video_player.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
std::atomic<int> gDecoderThreads{1};
std::atomic<int> gActiveWorkers{0};
constexpr double kEpsilon = 1e-6;
}  // namespace

// State shared by one player and its worker thread. Everything below `m` is guarded by it; the
// configuration at the top is written before the thread starts and only read afterwards.
struct VideoPlayer::Worker {
  std::string path;
  int outW = 0, outH = 0;
  VideoAspectRatio aspect = VideoAspectRatio::Stretch;
  int capacity = 1;
  int threads = 2;

  std::thread thread;
  std::atomic<bool> cancel{false};
  std::mutex m;
  std::condition_variable cv;

  // main -> worker
  bool quit = false;
  int seekGen = 0;
  double seekTime = 0;
  int64_t seekFrame = -1;
  bool loop = false;
  bool blurOn = false;
  BlurSettings blur;

  // worker -> main
  bool opened = false;
  VideoInfo info;
  int pictureW = 0, pictureH = 0;
  bool failed = false;
  std::string error;

  // Decoded pictures in presentation order. Slots keep their pixel buffers when popped, and
  // buffers only change hands by swapping, so a warmed-up player allocates nothing per frame.
  struct Item {
    std::vector<uint8_t> pixels;
    double pts = 0;
    int64_t index = 0;
    int gen = 0;
    bool end = false;      // marker: the clip ends at `pts`
    bool wrapped = false;  // marker: the worker went on from the start (looping)
    bool opaque = false;   // every texel of `pixels` has alpha 255
    std::vector<uint8_t> blurred;  // blurred copy, when asked for
    int blurW = 0, blurH = 0;
  };
  std::vector<Item> ring;
  int head = 0, count = 0;

  Item& Front() { return ring[size_t(head)]; }
  void Pop() {
    head = (head + 1) % int(ring.size());
    --count;
  }
  Item& PushSlot() { return ring[size_t((head + count++) % int(ring.size()))]; }
  void Clear() {
    head = 0;
    count = 0;
  }
  void Fail(std::string message) {
    std::lock_guard<std::mutex> lock(m);
    failed = true;
    error = std::move(message);
  }

  void Run();
};

void VideoPlayer::Worker::Run() {
  gActiveWorkers.fetch_add(1);
  VideoDecoder dec;
  std::string err;
  if (!dec.Open(path, err, &cancel, threads)) {
    if (!cancel.load()) Fail(err);
    gActiveWorkers.fetch_sub(1);
    return;
  }
  dec.SetOutput(outW, outH, aspect);
  {
    std::lock_guard<std::mutex> lock(m);
    opened = true;
    info = dec.info();
    pictureW = dec.outputWidth();
    pictureH = dec.outputHeight();
  }
  std::vector<uint8_t> work;
  ImageBlur blurrer;
  Bitmap picture, blurredPicture;
  int gen = 0;
  bool atEnd = false;
  for (;;) {
    bool seek = false, makeBlur = false;
    BlurSettings blurNow;
    double seekTo = 0;
    {
      std::unique_lock<std::mutex> lock(m);
      // The next picture is decoded while the queue is still full, so one more is ready ahead
      // of the queue without a slot of its own; it waits below for room.
      cv.wait(lock, [&] { return quit || seekGen != gen || !atEnd; });
      if (quit) break;
      makeBlur = blurOn;
      if (makeBlur) blurNow = blur;
      if (seekGen != gen) {
        gen = seekGen;
        seek = true;
        seekTo = seekFrame >= 0 ? double(seekFrame) * dec.frameDuration() : seekTime;
      }
    }
    if (seek) {
      atEnd = false;
      if (!dec.Seek(seekTo, err)) {
        Fail(err);
        break;
      }
      continue;
    }
    double pts = 0;
    int64_t index = 0;
    // The picture waits for room in the codec's format (1.5 bytes a pixel of the clip's size) and
    // is converted into the slot's own buffer once there is room: one output picture in
    // circulation instead of two. The blur needs the converted picture first.
    VideoDecoder::Result r = dec.Decode(pts, index, err);
    if (r == VideoDecoder::Result::Error) {
      if (!cancel.load()) Fail(err);
      break;
    }
    if (r == VideoDecoder::Result::End && dec.framesDecoded() == 0) {
      Fail("no picture could be decoded from '" + path + "'");
      break;
    }
    if (r == VideoDecoder::Result::Frame && makeBlur) {
      dec.SizePicture(work);  // a no-op once every buffer in circulation has its size
      dec.ConvertHeld(work.data());
      picture.width = dec.outputWidth();
      picture.height = dec.outputHeight();
      picture.pixels.swap(work);  // lent for the blur, no copy
      blurrer.Apply(picture, blurredPicture, blurNow);
      work.swap(picture.pixels);
    }
    if (dec.hasHeldFrame()) {
      {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return quit || seekGen != gen || count < capacity; });
        if (quit) break;
        if (seekGen != gen) continue;  // a seek came in while decoding or waiting: this picture is stale
        // A free slot's buffer is no longer read by the main thread (it uploads under the lock).
        if (work.capacity() == 0) work.swap(ring[size_t((head + count) % int(ring.size()))].pixels);
      }
      dec.SizePicture(work);  // a no-op once every buffer in circulation has its size
      dec.ConvertHeld(work.data());
    }
    bool restart = false;
    {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return quit || seekGen != gen || count < capacity; });
      if (quit) break;
      if (seekGen != gen) continue;  // a seek came in while decoding or waiting: this picture is stale
      Item& it = PushSlot();
      it.gen = gen;
      if (r == VideoDecoder::Result::Frame) {
        it.pixels.swap(work);
        it.opaque = dec.lastPictureOpaque();
        it.pts = pts;
        it.index = index;
        it.end = false;
        it.wrapped = false;
        if (makeBlur) {
          it.blurred.swap(blurredPicture.pixels);
          it.blurW = blurredPicture.width;
          it.blurH = blurredPicture.height;
        } else {
          it.blurW = it.blurH = 0;
        }
      } else {
        it.pts = std::max(0.0, dec.lastDecodedPts()) + dec.frameDuration();
        it.index = int64_t(dec.framesDecoded());
        it.end = true;
        it.wrapped = loop;
        restart = loop;
        atEnd = !loop;
      }
    }
    if (restart && !dec.Seek(0, err)) {
      Fail(err);
      break;
    }
  }
  gActiveWorkers.fetch_sub(1);
}

// ---- VideoPlayer ----------------------------------------------------------------------------------

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { JoinWorker(); }

void VideoPlayer::SetDecoderThreads(int n) { gDecoderThreads.store(std::clamp(n, 1, 16)); }

int VideoPlayer::ActiveWorkers() { return gActiveWorkers.load(); }

void VideoPlayer::set_url(const std::string& url) {
  if (url == url_) return;
  if (worker_) Stop();
  url_ = url;
}

void VideoPlayer::set_targetSize(int width, int height) {
  targetW_ = std::max(0, width);
  targetH_ = std::max(0, height);
}

void VideoPlayer::set_frameQueueSize(int n) { queueSize_ = std::clamp(n, 1, 8); }

void VideoPlayer::set_keepFrameImage(bool keep) {
  keepFrameImage_ = keep;
  if (!keep) {
    image_ = Bitmap{};
    blurred_ = Bitmap{};
  }
}

void VideoPlayer::set_makeBlurredCopy(bool on) {
  blurOn_ = on;
  if (!on) {
    blurred_.width = blurred_.height = 0;
    blurred_.pixels.clear();
  }
  PushBlurToWorker();
}

void VideoPlayer::set_blurSettings(const BlurSettings& s) {
  blur_ = s;
  PushBlurToWorker();
}

void VideoPlayer::PushBlurToWorker() {
  if (!worker_) return;
  std::lock_guard<std::mutex> lock(worker_->m);
  worker_->blurOn = blurOn_;
  worker_->blur = blur_;
}

void VideoPlayer::set_isLooping(bool b) {
  looping_ = b;
  if (worker_) {
    std::lock_guard<std::mutex> lock(worker_->m);
    worker_->loop = b;
  }
}

std::string VideoPlayer::ResolvePath() const {
  std::string p = url_;
  if (p.rfind("file://", 0) == 0) p = p.substr(7);
  if (p.rfind("Assets/", 0) == 0) return Assets::Resolve(p);
  return p;
}

void VideoPlayer::StartWorker() {
  auto w = std::make_shared<Worker>();
  w->aspect = aspect_;
  w->outW = targetW_ > 0 ? targetW_ : (target_ ? target_->width() : 0);
  w->outH = targetH_ > 0 ? targetH_ : (target_ ? target_->height() : 0);
  w->capacity = std::clamp(queueSize_, 1, 8);
  w->threads = gDecoderThreads.load();
  w->loop = looping_;
  w->blurOn = blurOn_;
  w->blur = blur_;
  w->ring.resize(size_t(w->capacity));
  opened_ = prepared_ = playing_ = atEnd_ = startedPending_ = false;
  awaitFirst_ = true;
  gen_ = 0;
  if (startFrame_ >= 0 || startAt_ > 0) {
    w->seekGen = gen_ = 1;
    w->seekTime = startAt_;
    w->seekFrame = startFrame_;
  }
  clock_ = startAt_;
  worker_ = w;
  std::string path = ResolvePath();
  if (url_.empty()) {
    w->failed = true;
    w->error = "no video url set";
  } else if (path.empty() || path.find("://") != std::string::npos) {
    w->failed = true;
    w->error = "unsupported video url '" + url_ + "' (local files only)";
  } else {
    w->path = path;
    w->thread = std::thread([w] { w->Run(); });
  }
}

void VideoPlayer::JoinWorker() {
  if (!worker_) return;
  std::shared_ptr<Worker> w = std::move(worker_);
  worker_.reset();
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->quit = true;
  }
  w->cancel.store(true);
  w->cv.notify_all();
  if (w->thread.joinable()) w->thread.join();
}

void VideoPlayer::Prepare() {
  if (worker_) return;
  StartWorker();
}

void VideoPlayer::Play() {
  wantPlay_ = true;
  if (!worker_) {
    StartWorker();
    return;
  }
  if (!prepared_) return;
  if (atEnd_) {
    atEnd_ = false;
    RequestSeek(0, -1);
  }
  if (!playing_) {
    playing_ = true;
    startedPending_ = true;
  }
}

void VideoPlayer::Pause() {
  wantPlay_ = false;
  playing_ = false;
  if (!worker_) StartWorker();
}

void VideoPlayer::Stop() {
  JoinWorker();
  opened_ = prepared_ = playing_ = wantPlay_ = atEnd_ = awaitFirst_ = startedPending_ = false;
  clock_ = 0;
  startAt_ = 0;
  startFrame_ = -1;
  shownIndex_ = -1;
  shownPts_ = 0;
}

double VideoPlayer::time() const {
  double t = std::max(0.0, clock_);
  return info_.length > 0 ? std::min(t, info_.length) : t;
}

void VideoPlayer::set_time(double seconds) {
  seconds = std::max(0.0, seconds);
  if (!worker_) {
    startAt_ = seconds;
    startFrame_ = -1;
    clock_ = seconds;
    return;
  }
  RequestSeek(seconds, -1);
}

void VideoPlayer::set_frame(int64_t index) {
  index = std::max<int64_t>(0, index);
  if (!worker_) {
    startFrame_ = index;
    startAt_ = info_.frameRate > 0 ? double(index) / info_.frameRate : 0;
    clock_ = startAt_;
    return;
  }
  RequestSeek(0, index);
}

void VideoPlayer::RequestSeek(double seconds, int64_t frame) {
  Worker& w = *worker_;
  {
    std::lock_guard<std::mutex> lock(w.m);
    w.seekGen = ++gen_;
    w.seekTime = seconds;
    w.seekFrame = frame;
    w.Clear();
  }
  w.cv.notify_all();
  awaitFirst_ = true;
  atEnd_ = false;
  double dur = info_.frameRate > 0 ? 1.0 / info_.frameRate : 0;
  clock_ = frame >= 0 ? double(frame) * dur : seconds;
}

void VideoPlayer::Upload(const uint8_t* rgba, int width, int height, Texture& target, const VideoPlayer* owner,
                         bool opaque) {
  if (!rgba || width <= 0 || height <= 0) return;
  if (target.width() != width || target.height() != height) {
    Log::Info("VideoPlayer: texture resized to " + std::to_string(width) + "x" + std::to_string(height),
              owner->gameObject());
    target.Reinitialize(width, height);
  }
  target.UploadPixels(rgba, width * 4, opaque);
}

// Play on awake waits for Start the first time, so fields set right after the component was added
// (prefab loading, code) are in place; after that every re-enable plays again.
void VideoPlayer::OnEnable() {
  if (startRan_ && playOnAwake_ && !url_.empty()) Play();
}

void VideoPlayer::Start() {
  startRan_ = true;
  if (playOnAwake_ && !url_.empty() && !worker_) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Update() {
  if (!worker_) return;
  std::shared_ptr<Worker> keep = worker_;
  Worker& w = *keep;
  const double dt = double(timeMode_ == VideoTimeUpdateMode::GameTime ? Time::deltaTime() : Time::unscaledDeltaTime());
  bool tookPicture = false, tookBlur = false, becamePrepared = false, reachedEnd = false, restartFromZero = false;
  bool failed = false, popped = false;
  std::string error;
  // Without a kept CPU picture, pictures go from the queue's slot straight to the device.
  const bool direct = target_ && !keepFrameImage_;
  Worker::Item* due = nullptr;
  {
    std::lock_guard<std::mutex> lock(w.m);
    const int countBefore = w.count;
    if (w.failed) {
      failed = true;
      error = w.error;
    } else {
      if (!opened_ && w.opened) {
        opened_ = true;
        info_ = w.info;
      }
      if (prepared_ && playing_ && !awaitFirst_) clock_ += dt * double(speed_);
      const double frameDur = info_.frameRate > 0 ? 1.0 / info_.frameRate : 1.0 / 30.0;
      while (w.count > 0) {
        Worker::Item& it = w.Front();
        if (it.gen != gen_) {
          w.Pop();
          continue;
        }
        if (it.end) {
          if (awaitFirst_) {  // sought to (or past) the end: nothing left to show
            awaitFirst_ = false;
            clock_ = it.pts;
          }
          if (!prepared_ && !awaitFirst_) break;  // becomes prepared below; the end is handled next frame
          if (!playing_ || clock_ + kEpsilon < it.pts) break;
          reachedEnd = true;
          w.Pop();
          if (looping_) {
            clock_ = std::max(0.0, clock_ - it.pts);
            shownPts_ = -frameDur;  // the clock waits at 0 for the first picture of the next round
            restartFromZero = !it.wrapped;
          } else {
            playing_ = false;
            atEnd_ = true;
            clock_ = it.pts;
          }
          break;  // at most one end per frame
        }
        if (!awaitFirst_ && !(playing_ && it.pts <= clock_ + kEpsilon)) break;
        // Pictures that are already due replace each other here, so a long frame catches up.
        if (direct) {
          due = &it;  // popped below, but its slot is only refilled under this lock
          tookBlur = it.blurW > 0 && blurOn_;
        } else {
          image_.pixels.swap(it.pixels);
          imageOpaque_ = it.opaque;
          image_.width = w.pictureW;
          image_.height = w.pictureH;
          if (it.blurW > 0 && blurOn_) {
            blurred_.pixels.swap(it.blurred);
            blurred_.width = it.blurW;
            blurred_.height = it.blurH;
            tookBlur = true;
          }
        }
        shownPts_ = it.pts;
        shownIndex_ = it.index;
        tookPicture = true;
        if (awaitFirst_) {
          awaitFirst_ = false;
          clock_ = std::max(clock_, it.pts);
        }
        w.Pop();
      }
      // The decoder is behind: hold the clock at the next picture's time rather than skip it.
      if (playing_ && prepared_ && w.count == 0 && !awaitFirst_)
        clock_ = std::min(clock_, shownPts_ + frameDur);
      popped = w.count < countBefore;
      if (due) {
        Upload(due->pixels.data(), w.pictureW, w.pictureH, *target_, this, due->opaque);
        if (tookBlur && blurTarget_) Upload(due->blurred.data(), due->blurW, due->blurH, *blurTarget_, this);
      }
      if (opened_ && !prepared_ && !awaitFirst_) {
        prepared_ = true;
        becamePrepared = true;
        if (wantPlay_) {
          playing_ = true;
          startedPending_ = true;
        }
      }
    }
  }

  if (popped) w.cv.notify_all();  // room in the queue: the worker may decode on
  if (failed) {
    JoinWorker();
    opened_ = prepared_ = playing_ = wantPlay_ = atEnd_ = awaitFirst_ = startedPending_ = false;
    Log::Warning("VideoPlayer: " + error, gameObject());
    errorReceived.Invoke(this, error);
    return;
  }
  if (tookPicture) {
    ++serial_;
    if (!direct) {
      if (target_) Upload(image_.pixels.data(), image_.width, image_.height, *target_, this, imageOpaque_);
      if (tookBlur && blurTarget_) Upload(blurred_.pixels.data(), blurred_.width, blurred_.height, *blurTarget_, this);
    }
  }
  // Handlers may stop, restart or destroy this player; stop as soon as that happens.
  Ref<VideoPlayer> self(this);
  auto same = [&] { return self && worker_ == keep; };
  if (tookPicture) {
    frameReady.Invoke(this);
    if (!same()) return;
  }
  if (becamePrepared) {
    prepareCompleted.Invoke(this);
    if (!same()) return;
  }
  if (startedPending_ && prepared_ && playing_) {
    startedPending_ = false;
    started.Invoke(this);
    if (!same()) return;
  }
  if (reachedEnd) {
    if (restartFromZero) RequestSeek(0, -1);
    loopPointReached.Invoke(this);
  }
}

}  // namespace eng
