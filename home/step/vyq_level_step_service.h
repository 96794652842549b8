// VYQLevelStepService (the picture ladder over "STEP" pictures) and VYQLevelStepVideoService (the
// video ladder over "STEPVIDEO" pictures, which also keeps its steps' media on disk ahead of play).
// Both run StepLadderMachine; the level flow tells them of every won level.
#pragma once

#include "core/entry/vyq_instance.h"
#include "home/step/step_ladder.h"
#include "startup/datatable/vyq_picture_tables.h"

struct PictureLadderTraits {
  using Step = VYQLevelStepData;
  using List = VYQLevelStepList;
  using Rule = VYQLogic::VYQStepInfo;
  static constexpr const char* kKey = "VYQLevelStepData_";
  static constexpr const char* kCategory = "STEP";
  static constexpr int kPictureType = 5;
  static constexpr StepLadder::Kind kKind = StepLadder::Kind::Picture;
  static void Track(int type, int idx);
  static void BeforeParse(const std::string&) {}
};

struct VideoLadderTraits {
  using Step = VYQLevelStepVideoData;
  using List = VYQLevelStepVideoList;
  using Rule = VYQLogic::VYQStepVideoInfo;
  static constexpr const char* kKey = "VYQLevelStepVideoData_";
  static constexpr const char* kCategory = "STEPVIDEO";
  static constexpr int kPictureType = 7;
  static constexpr StepLadder::Kind kKind = StepLadder::Kind::Video;
  static void Track(int type, int idx);
  static void BeforeParse(const std::string& saved);
};

class VYQLevelStepService : public VYQInstance<VYQLevelStepService>, public StepLadderMachine<PictureLadderTraits> {
  friend class VYQInstance<VYQLevelStepService>;

 public:
  static constexpr const char* DataKey = PictureLadderTraits::kKey;
  /// Start-up: reads the saved ladder (or builds one).
  void Init() { LoadData(); }
  /// After a won level that is not a video level.
  void OnLevelPassed(const VYQLevelData* level) { PassLevel(level); }
  void OnLevelPassed(const VYQLevelData& level) { PassLevel(&level); }
  /// The steps, oldest first.
  const std::vector<VYQLevelStepData>& List() const { return Data().List; }
  void ResetForTests() { ClearForTests(); }

 private:
  VYQLevelStepService() = default;
};

class VYQLevelStepVideoService : public VYQInstance<VYQLevelStepVideoService>,
                                 public StepLadderMachine<VideoLadderTraits> {
  friend class VYQInstance<VYQLevelStepVideoService>;

 public:
  static constexpr const char* DataKey = VideoLadderTraits::kKey;
  /// Start-up: reads the saved ladder (or builds one), then preloads.
  void Init();
  void OnLevelPassed(const VYQLevelData* level);
  void OnLevelPassed(const VYQLevelData& level) { OnLevelPassed(&level); }
  /// Keeps the next steps' media on disk: walks the steps in order, queues a missing small
  /// picture, starts the first missing video and stops there; at most one video per call.
  void PreloadMedia();
  const std::vector<VYQLevelStepVideoData>& List() const { return Data().List; }
  /// Set by the home screen when the video ladder guide started: its button then opens the
  /// suggestion popup once instead of the ladder. Not saved.
  bool SuggestPending = false;
  void ResetForTests() {
    ClearForTests();
    SuggestPending = false;
  }

 private:
  VYQLevelStepVideoService() = default;
};
