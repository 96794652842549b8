/*
 * Places the level scene's root, switches its background between picture and video, and shakes an
 * object along a sine wave. Awake finds the two background nodes and sets the base scale that
 * showing, zooming and hiding the picture start from. CloseVideo queues callbacks, which are
 * drained by the node's answer or by the time-out coroutine, whichever comes first. The shake
 * component records a rest pose in OnEnable, offsets from it in Update and returns to it through
 * RestoreStart.
 */
#include "ui/lists/vyq_camera_controller.h"

#include <cfenv>
#include <cmath>

#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/util/vyq_engine_utils.h"
#include "engine/render/material.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_mask_node.h"
#include "ui/widgets/vyq_ui_services.h"

using eng::Vector2;
using eng::Vector3;

namespace {
void ShowPart(eng::Component* c, bool on) {
  if (c) VYQEngineExtension::TrySetActive(c->gameObject(), on);
}
}  // namespace

// A 1080 x 2400 screen has r = 2.22 and gets 1.25 on all axes; 1080 x 1800 stays at 1.
Vector3 VYQCameraController::BaseScaleFor(int w, int h) {
  const float wide = 16.0f / 9.0f;
  if (w <= 0) return Vector3::one();
  const float r = float(h) / float(w);
  return r > wide ? Vector3::one() * (r / wide) : Vector3::one();
}

// For a 7 x 7 board on 1080 x 1920, f = 1, ry = -4 and cx = 4, so z = -8 and the result is (0,
// -1.6, -8). On 1080 x 2400, f is 1.25 and then 1.625, which gives z = -13.
Vector3 VYQCameraController::RootPositionFor(Vector2 board, int w, int h) {
  float f = w > 0 ? 0.5625f * float(h) / float(w) : 1.0f;
  if (f > 1) f *= 1.3f;
  const float x = board.x, y = board.y;
  const float ry = y < 7 ? 5 - y : 2 * (5 - y);
  const float cx = x > 7 ? 4 * (x - 7) : 4;
  const float z = f * (ry - cx);
  const float hx = int(x) % 2 == 1 ? 0.0f : -1.0f;
  return {hx, z / 5, z};
}

void VYQCameraController::Awake() {
  if (VYQCameraController* other = s_instance.get(); other && other != this) {
    eng::Destroy(this);
  } else {
    s_instance = this;
  }
  if (mImageNode) return;
  eng::GameObject* bg = gameObject()->Find("Root/Main Camera/VideoCanvas/BgImage");
  eng::GameObject* vm = gameObject()->Find("Root/Main Camera/VideoCanvas/VideoMaskNode");
  mImageNode = bg ? bg->GetComponent<VYQImageNode>() : nullptr;
  mVideoMaskNode = vm ? vm->GetComponent<VYQVideoMaskNode>() : nullptr;
  if (!mImageNode || !mVideoMaskNode)
    VYQDebug::Error("VYQCameraController: missing BgImage or VideoMaskNode under Root/Main Camera/VideoCanvas");
  if (VYQVideoMaskNode* v = mVideoMaskNode.get()) v->RefreshVideoScale();
  mBaseScale = BaseScaleFor(eng::Screen::width(), eng::Screen::height());
  VYQDebug::Log("VYQCameraController 刷新图片比例：" +
                    VYQString::Format("({0:F2}, {1:F2}, {2:F2})", mBaseScale.x, mBaseScale.y, mBaseScale.z),
                "FFCC00", {});
  // Both parts stay hidden until ShowLevelImage picks one.
  ShowPart(mImageNode.get(), false);
  ShowPart(mVideoMaskNode.get(), false);
}

void VYQCameraController::OnDestroy() {
  // The level scene is going away: its time-out stops with it, and nobody is called back into a
  // scene that no longer exists.
  mCloseCallbacks.clear();
}

void VYQCameraController::RefreshCamera(Vector2 board) {
  VYQDebug::Log("------刷新相机---------：" + VYQString::Format("({0:F2}, {1:F2})", board.x, board.y), "FFCC00", {});
  if (eng::Transform* root = mRoot.get())
    root->set_localPosition(RootPositionFor(board, eng::Screen::width(), eng::Screen::height()));
  else
    VYQDebug::Error("VYQCameraController: no root to place");
}

void VYQCameraController::ShowLevelImage(bool showMask, std::function<void(bool)> callback,
                                         const VYQLevelData& level) {
  const VYQImageInfo* row = level.GetImageInfo();
  IVYQImageService* pictures = UIServices::ImageService();
  if (!row) {
    VYQDebug::Error(VYQString::Format("VYQCameraController: level {0} has no picture row {1}", level.Level,
                                      level.InfoId));
    ShowPart(mImageNode.get(), false);
    ShowPart(mVideoMaskNode.get(), false);
    if (callback) callback(false);
    return;
  }
  // Without an image service the row counts as a video.
  const bool video = pictures ? pictures->IsVideoImage(row) : true;
  if (video) {
    if (VYQVideoMaskNode* v = mVideoMaskNode.get()) {
      v->PlayVideo(*row, showMask, [callback] {
        if (callback) callback(true);
      });
    } else if (callback) {
      // With no node to play the video, the caller is answered at once instead of being left
      // waiting.
      callback(true);
    }
    if (IVYQVideoService* videos = UIServices::VideoService()) videos->PreloadNextVideo(level);
  } else {
    if (VYQImageNode* n = mImageNode.get()) {
      n->SetImage(row, level.ImageName, false, false);
      // ZoomImage leaves the node at 1.1 times its base, so each new picture starts from the base
      // again.
      n->transform()->set_localScale(mBaseScale);
    }
    if (callback) callback(false);
  }
  // In the picture case the callback has already run before the parts are switched here.
  ShowPart(mVideoMaskNode.get(), video);
  ShowPart(mImageNode.get(), !video);
}

void VYQCameraController::ZoomImage(std::function<void()> callback) {
  VYQImageNode* n = mImageNode.get();
  if (!n) {
    if (callback) callback();
    return;
  }
  // The target comes from mBaseScale and not from the current scale, so repeated zooms do not add
  // up: a base of 1.25 ends at 1.375 each time.
  eng::DoScale(n->transform(), mBaseScale * 1.1f, 2.0f)
      .SetEase(eng::Ease::Linear)
      .SetLink(gameObject(), eng::LinkBehaviour::CompleteAndKillOnDisable)
      .OnComplete([callback] {
        if (callback) callback();
      });
}

void VYQCameraController::CloseVideo(const VYQLevelData&, std::function<void()> callback) {
  // An earlier caller still waiting keeps its place: it hears once, with this close.
  mCloseCallbacks.push_back(std::move(callback));
  // The time-out starts over with each call, so earlier waiters also count from the latest close.
  if (mCloseTimeout) StopCoroutine(mCloseTimeout);
  mCloseTimeout = isActiveAndEnabled() ? StartCoroutine(CloseTimeout()) : eng::RoutineHandle{};
  // The node may answer after this component is destroyed; the Ref then yields null and the answer
  // is dropped.
  eng::Ref<VYQCameraController> self = this;
  if (VYQVideoMaskNode* v = mVideoMaskNode.get()) {
    v->CloseVideo([self] {
      if (VYQCameraController* c = self.get()) c->OnVideoClosed();
    });
  } else {
    OnVideoClosed();
  }
}

void VYQCameraController::OnVideoClosed() {
  if (mCloseCallbacks.empty()) return;  // the time-out already answered
  if (mCloseTimeout) StopCoroutine(mCloseTimeout);
  mCloseTimeout = {};
  RunCloseCallbacks();
}

void VYQCameraController::RunCloseCallbacks() {
  // The list is moved out before anything runs, so a callback that calls CloseVideo again adds to
  // a fresh queue and does not disturb this loop.
  auto callbacks = std::move(mCloseCallbacks);
  mCloseCallbacks.clear();
  for (auto& f : callbacks)
    if (f) f();
}

eng::Routine VYQCameraController::CloseTimeout() {
  co_await eng::WaitForSeconds(kCloseTimeout);
  // The handle is cleared first because a callback may call CloseVideo, which would otherwise stop
  // the very coroutine it is running in.
  mCloseTimeout = {};
  RunCloseCallbacks();
}

void VYQCameraController::StopVideo() {
  if (VYQVideoMaskNode* v = mVideoMaskNode.get()) v->StopVideo();
}

void VYQCameraController::HideImage() {
  VYQImageNode* n = mImageNode.get();
  if (!n) return;
  n->transform()->set_localScale(mBaseScale);
  ShowPart(n, false);
  ShowPart(mVideoMaskNode.get(), false);
}

// ---- VYQShakeCamera ----

namespace {
bool IsZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }
int RoundHalfEven(float v) { return int(std::nearbyint(v)); }
}  // namespace

void VYQShakeCamera::ResetShake() {
  mCurrentTime = 0;
  mCurCycle = 0;
  mCurPositonShake = mPositionShake;
  mCurAngleShake = mAngleShake;
  if (mFCycleCount > 0) mCycleCount = RoundHalfEven(mFCycleCount);
}

// The rest pose is read at each enable, so an object moved while disabled shakes around its new
// place. Euler angles serve as the base for offsets, the quaternion for putting the rotation back.
void VYQShakeCamera::OnEnable() {
  mTransform = transform();
  mStartPosition = mTransform->localPosition();
  mStartAngles = mTransform->localEulerAngles();
  mStartRotation = mTransform->localRotation();
  ResetShake();
}

void VYQShakeCamera::RestoreStart() {
  if (eng::Transform* t = mTransform.get()) {
    t->set_localPosition(mStartPosition);
    t->set_localRotation(mStartRotation);
  }
}

void VYQShakeCamera::Update() {
  eng::Transform* t = mTransform.get();
  if (!t) return;
  // Reached on the frame after the last cycle; disabling then restores the pose once more through
  // OnDisable.
  if (mCurCycle >= mCycleCount) {
    if (mAutoDisable) set_enabled(false);
    return;
  }
  mCurrentTime += mUnscaleTime ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
  // One long frame can finish several cycles: with a cycle time of 0.2 and 0.5 on the clock, two
  // cycles pass and 0.1 remains. The test for a positive cycle time keeps the loop from running
  // forever.
  while (mCurrentTime >= mCycleTime && mCycleTime > 0) {
    mCurrentTime -= mCycleTime;
    ++mCurCycle;
    if (mCurCycle >= mCycleCount) {
      RestoreStart();
      return;
    }
    if (!mFixShake) {
      // Strength falls in even steps because it is taken from the full shake each time: with 6
      // cycles the second runs at 5/6 and the last at 1/6.
      const float k = float(mCycleCount - mCurCycle) / float(mCycleCount);
      if (!IsZero(mPositionShake)) mCurPositonShake = mPositionShake * k;
      if (!IsZero(mAngleShake)) mCurAngleShake = mAngleShake * k;
    }
  }
  // With mBothDir a cycle is a full sine wave that swings to both sides; otherwise it is half a
  // wave, which leaves the rest pose in one direction and comes back.
  const float period = mBothDir ? 6.2831853f : 3.1415927f;
  const float s = mCycleTime > 0 ? std::sin(mCurrentTime * period / mCycleTime) : 0.0f;
  if (!IsZero(mPositionShake)) t->set_localPosition(mStartPosition + mCurPositonShake * s);
  if (!IsZero(mAngleShake)) t->set_localEulerAngles(mStartAngles + mCurAngleShake * s);
}

void VYQShakeCamera::OnDisable() { RestoreStart(); }

// Enabling a disabled component goes through OnEnable, which takes a new rest pose. When already
// enabled, the stored pose is kept, since the current one may be in mid-shake.
void VYQShakeCamera::Restart() {
  if (!enabled()) {
    set_enabled(true);
    return;
  }
  ResetShake();
  RestoreStart();
}
