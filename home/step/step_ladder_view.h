// The cards a step ladder form shows. The ladder services count the steps won on their category of
// pictures; the cards are the category's pictures in table order, each with the StepInfo (or
// StepVideoInfo) rule of its step number: won steps are passed, the next one is current unless an
// advert opens it, the rest wait. A form shows at most six, from the first step not won (the last
// six once every step is won).
#pragma once

#include <string>
#include <vector>

class VYQImageInfo;

/// Step kinds and states as the ladder rows and the saved ladders write them.
enum class VYQLevelStepType : int { None = 0, Free = 1, Ad = 2, Pay = 3 };
enum class VYQLevelStepStatus : int { None = 0, Unlocked = 11, Current = 12, Passed = 13 };

struct LadderStep {
  int Idx = 0;     // step number, from 1
  int Id = 0;      // id of the rule row that governs it
  int ShopId = 0;  // the shop row a paid group is bought with
  VYQLevelStepType Type = VYQLevelStepType::None;
  VYQLevelStepStatus Status = VYQLevelStepStatus::None;
  const VYQImageInfo* Row = nullptr;
};

struct StepLadderView {
  static constexpr int kShown = 6;
  enum class Kind { Picture, Video };

  /// The category of the kind's pictures ("STEP", "STEPVIDEO").
  static const char* Category(Kind kind);
  /// Every step of the ladder, given the number of steps won.
  static std::vector<LadderStep> AllSteps(Kind kind, int won);
  /// The steps a form shows.
  static std::vector<LadderStep> Shown(Kind kind, int won);
  /// The won count of the kind's service.
  static int Won(Kind kind);
};
