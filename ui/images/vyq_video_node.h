// VYQVideoNode: the video widget. Given a picture row it asks the video service for the clip's
// local file, plays it into a 1080 x 1620 texture shown by the raw image on the same object, and
// reports when it is ready (or failed) and each time the clip ends.
//
//   node->SetupVideo(row, /*play*/ false, [this] { placeholder->SetActive(false); });
//   node->PlayVideo([this] { OnClipEnded(); });
//
// Each SetupVideo starts over: only the delivery of its own request is accepted, and the clip is
// prepared on the frame after the delivery. The ready action runs once per request: when the clip
// is prepared, when the player fails, or when the service cannot deliver the clip. At the end of
// the clip the finished action runs (it stays set) and, with ReplayAtEnd, the clip starts again
// from 0. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace eng {
class RawImage;
class Texture;
class VideoPlayer;
}  // namespace eng

class VYQImageInfo;

class VYQVideoNode : public eng::Component {
  ENG_COMPONENT(VYQVideoNode)
 public:
  static constexpr int kTargetWidth = 1080;
  static constexpr int kTargetHeight = 1620;

  /// Called each time the clip reaches its end.
  std::function<void()> OnFinished;
  /// Called once when the requested clip is prepared or failed.
  std::function<void()> OnReady;
  /// Local file of the last clip delivered.
  std::string LocalPath;
  bool NeedsReload = false;
  bool PlayWhenReady = false;
  bool ReplayAtEnd = true;

  /// Keeps the ready action, then fetches the row's clip and prepares it (playing or paused on its
  /// first frame).
  void SetupVideo(const VYQImageInfo& row, bool play, std::function<void()> ready);
  void DownloadVideo(const VYQImageInfo& row, bool play);
  /// Keeps the finished action and plays.
  void PlayVideo(std::function<void()> finished);
  /// Forgets the finished action, stops and rewinds to 0 (LocalPath is kept).
  void StopVideo();
  bool HasPlayer() const { return bool(Player); }
  eng::VideoPlayer* GetPlayer() const { return Player.get(); }
  eng::RawImage* GetScreen() const { return Screen.get(); }

  /// For a node on a pooled (hidden) form: its target's device storage goes back to the shared
  /// clear texture. Shown again, the next clip request paints it as a first showing does; without
  /// one, the node decodes the picture it had once more and stops there, as it was left.
  void LetPictureGo();
  bool pictureLetGo() const { return letGo_; }

  void Update() override;
  void OnDestroy() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("ReplayAtEnd", &VYQVideoNode::ReplayAtEnd);
  }

 protected:
  void EnsurePlayer();
  void PrepareLocalVideo(const std::string& path, bool play);
  void RunReady();
  /// Ends the decode that brings a let-go picture back (a new request or a control call wins).
  void CancelRestore();

  eng::Ref<eng::VideoPlayer> Player;
  eng::Ref<eng::RawImage> Screen;
  std::shared_ptr<eng::Texture> target;
  int request = 0;
  int64_t shownFrame = -1;  // frame index of the picture in the target
  bool letGo_ = false;      // the target's picture was let go; nothing has painted it since
  int letGoRequest = 0;
  bool restoring = false;   // the player is decoding the let-go picture again
};
