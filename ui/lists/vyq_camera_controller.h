// VYQCameraController: the one controller of the level scene's camera rig. It holds the level's
// background (a picture in an image node, or a video in a video mask node), places the scene root
// so boards of any size fit the screen, zooms the picture at the end of a level and closes the
// video with a callback that always comes.
//
//   Rig (this component)
//     Root                         mRoot, moved by RefreshCamera
//       Main Camera
//         VideoCanvas
//           BgImage                VYQImageNode
//           VideoMaskNode          VYQVideoMaskNode
//
// VYQShakeCamera shakes its own object in a number of sine cycles whose strength decays cycle by
// cycle, then puts it back. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_mask_node.h"

class VYQImageNode;
class VYQVideoMaskNode;
class VYQLevelData;

class VYQCameraController : public eng::Component {
  ENG_COMPONENT(VYQCameraController)
 public:
  /// The live controller (null when none).
  static VYQCameraController* Instance() { return s_instance.get(); }

  eng::Ref<eng::Transform> mRoot;
  bool mIsTest = false;
  eng::Ref<eng::GameObject> mMapPrefab;
  eng::Ref<VYQImageNode> mImageNode;
  eng::Ref<VYQVideoMaskNode> mVideoMaskNode;
  eng::Vector3 mBaseScale = eng::Vector3::one();

  /// Seconds (game time) after which CloseVideo calls back even when the video never closes.
  static constexpr float kCloseTimeout = 7.0f;

  /// The image node's base scale on a screen: (r / (16/9)) on all axes above 16:9, else 1.
  static eng::Vector3 BaseScaleFor(int screenWidth, int screenHeight);
  /// Where RefreshCamera puts the root for a board of x columns and y rows.
  static eng::Vector3 RootPositionFor(eng::Vector2 boardSize, int screenWidth, int screenHeight);

  /// Places mRoot for the board (columns x, rows y).
  void RefreshCamera(eng::Vector2 boardSize);
  /// Shows the level's background; the callback says whether it is a video.
  void ShowLevelImage(bool showMask, std::function<void(bool isVideo)> callback, const VYQLevelData& level);
  /// Scales the picture to 1.1x its base over 2 s, then calls back (at once when disabled).
  void ZoomImage(std::function<void()> callback);
  /// Closes the video; every caller's callback runs exactly once, when the video reports closed or
  /// after kCloseTimeout seconds, whichever comes first.
  void CloseVideo(const VYQLevelData& level, std::function<void()> callback);
  void StopVideo();
  void HideImage();
  /// Callbacks of CloseVideo still waiting.
  int PendingCloseCallbacks() const { return int(mCloseCallbacks.size()); }

  void Awake() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("mRoot", &VYQCameraController::mRoot);
    b.Field("mIsTest", &VYQCameraController::mIsTest);
    b.Field("mMapPrefab", &VYQCameraController::mMapPrefab);
    b.Field("mImageNode", &VYQCameraController::mImageNode);
    b.Field("mVideoMaskNode", &VYQCameraController::mVideoMaskNode);
  }

 private:
  void OnVideoClosed();
  void RunCloseCallbacks();
  eng::Routine CloseTimeout();

  std::vector<std::function<void()>> mCloseCallbacks;
  eng::RoutineHandle mCloseTimeout;
  static inline eng::Ref<VYQCameraController> s_instance;
};

class VYQShakeCamera : public eng::Component {
  ENG_COMPONENT(VYQShakeCamera)
 public:
  eng::Vector3 mPositionShake;
  eng::Vector3 mAngleShake;
  float mCycleTime = 0.2f;
  int mCycleCount = 6;
  bool mFixShake = false;
  bool mUnscaleTime = false;
  bool mBothDir = true;
  /// Above 0: replaces mCycleCount at each start (rounded, halves to even).
  float mFCycleCount = 0;
  bool mAutoDisable = true;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void Restart();
  int CurrentCycle() const { return mCurCycle; }
  eng::Vector3 CurrentPositionShake() const { return mCurPositonShake; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("mPositionShake", &VYQShakeCamera::mPositionShake);
    b.Field("mAngleShake", &VYQShakeCamera::mAngleShake);
    b.Field("mCycleTime", &VYQShakeCamera::mCycleTime);
    b.Field("mCycleCount", &VYQShakeCamera::mCycleCount);
    b.Field("mFixShake", &VYQShakeCamera::mFixShake);
    b.Field("mUnscaleTime", &VYQShakeCamera::mUnscaleTime);
    b.Field("mBothDir", &VYQShakeCamera::mBothDir);
    b.Field("mFCycleCount", &VYQShakeCamera::mFCycleCount);
    b.Field("mAutoDisable", &VYQShakeCamera::mAutoDisable);
  }

 private:
  void ResetShake();
  void RestoreStart();
  float mCurrentTime = 0;
  int mCurCycle = 0;
  eng::Vector3 mCurPositonShake, mCurAngleShake;
  float mCurFovShake = 0;
  eng::Vector3 mStartPosition, mStartAngles;
  eng::Quaternion mStartRotation;
  eng::Ref<eng::Transform> mTransform;
};
