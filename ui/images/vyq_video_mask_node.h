// VYQVideoMaskNode: a level's video behind the board, with a wipe that brings a new video in. A mask
// grows from one edge across the picture, revealing the incoming video inside it, while a light
// line rides on the mask's moving edge.
//
//   Node                    this component, fitted to the screen
//     BgVideo               VYQVideoNode: the current video
//     Mask                  the growing rectangle that clips the incoming video
//       BgVideoTemp         VYQVideoNode: the incoming video, kept at full size
//     SpineLine             the light line
//
// PlayVideo with reveal waits for the incoming video (at most `revealTimeout` seconds of real
// time), then wipes for 1 second of game time, runs the callback and sets the new video up on the
// main player. Missing parts are logged once and the node does what it can without them (the
// callback still runs). VYQVideoBgComponent is a video node for full-screen backgrounds that only
// adds the same screen fit. Main thread only.
#pragma once

#include <functional>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"
#include "ui/images/vyq_video_node.h"

namespace eng {
class RectTransform;
}

class VYQImageInfo;

class VYQVideoMaskNode : public eng::Component {
  ENG_COMPONENT(VYQVideoMaskNode)
 public:
  enum class RevealDirection { BottomUp = 1, TopDown = 2, RightToLeft = 3, LeftToRight = 4 };

  /// Height / width above which the node is scaled up: the nearest float to 38/27.
  static constexpr float kFitRatio = 1.4074074f;
  /// The scale factor for a screen of that ratio (1 at or below the threshold).
  static float ScreenFitFactor(int screenWidth, int screenHeight);

  /// The mask's laid-out size, read when the parts are found: what the wipe grows to.
  eng::Vector2 maskSize;
  /// Seconds a wipe waits for the incoming video.
  int revealTimeout = 6;
  /// Added to the line's position during the wipe.
  eng::Vector2 lineOffset;

  void PlayVideo(const VYQImageInfo& row, bool reveal, std::function<void()> callback);
  /// Hides the mask and plays the main video; the callback runs when it reaches its end.
  void CloseVideo(std::function<void()> callback);
  void StopVideo();
  /// Fits the node to the screen and logs its scale.
  void RefreshVideoScale();

  // The parts (null when missing).
  VYQVideoNode* MainVideo() const { return mainVideo.get(); }
  VYQVideoNode* IncomingVideo() const { return incomingVideo.get(); }
  eng::RectTransform* Mask() const { return mask.get(); }
  eng::RectTransform* Line() const { return line.get(); }
  RevealDirection LastDirection() const { return lastDirection; }

  /// Test hook: the next wipe direction instead of a random one (0: random again).
  void ForceDirectionForTests(int direction) { forcedDirection = direction; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("revealTimeout", &VYQVideoMaskNode::revealTimeout);
    b.Field("lineOffset", &VYQVideoMaskNode::lineOffset);
  }

 private:
  /// True when the parts the caller needs are all there.
  bool FindParts();
  void PrepareMask(RevealDirection dir);
  void RevealVideo(RevealDirection dir, const VYQImageInfo& row, std::function<void()> callback);
  void MoveLine(RevealDirection dir);
  void SetPartActive(eng::Component* part, bool on);

  eng::Ref<VYQVideoNode> mainVideo;
  eng::Ref<VYQVideoNode> incomingVideo;
  eng::Ref<eng::RectTransform> mask;
  eng::Ref<eng::RectTransform> incomingRect;
  eng::Ref<eng::RectTransform> line;
  bool partsFound = false;
  bool missingLogged = false;
  int forcedDirection = 0;
  RevealDirection lastDirection = RevealDirection::BottomUp;
};

ENG_ENUM_NAMES(VYQVideoMaskNode::RevealDirection, {"BottomUp", 1}, {"TopDown", 2}, {"RightToLeft", 3},
               {"LeftToRight", 4})

class VYQVideoBgComponent : public VYQVideoNode {
  ENG_COMPONENT(VYQVideoBgComponent)
 public:
  /// Multiplies the local scale by the screen fit factor.
  void Awake() override;
};
