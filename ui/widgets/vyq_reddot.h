// Red dots: the badges on buttons that say something is waiting.
//
//   VYQReddotService::Instance()->SetReddotCount(VYQReddotEnum::GoldStep, 2);   // owner of the kind
//   // a VYQReddot of kind GoldStep on a button shows on the next frame
//
// The service keeps one count per kind in memory (nothing is saved, so every badge starts hidden
// at launch) and pushes 10003 "RefreshReddot" with the kind on every change. A badge shows its
// image and animation while its kind's count is above zero; it listens only while enabled and
// refreshes itself when enabled, so a badge that missed events catches up. Main thread only.
#pragma once

#include <map>

#include "core/entry/vyq_instance.h"
#include "engine/scene/component.h"
#include "framework/event/game_event_args.h"

namespace eng {
class Animation;
class Image;
}  // namespace eng

enum class VYQReddotEnum : int {
  GoldPig = 101,
  DailyChallenge = 102,
  GoldStep = 103,
};
ENG_ENUM_NAMES(VYQReddotEnum, {"GoldPig", 101}, {"DailyChallenge", 102}, {"GoldStep", 103})

class VYQReddotService : public VYQInstance<VYQReddotService> {
  friend class VYQInstance<VYQReddotService>;
  VYQReddotService() = default;

 public:
  /// The event channel and name of a count change (the kind is the user data).
  static constexpr int kChannel = 10003;
  static constexpr const char* kEventName = "RefreshReddot";

  /// Stores the count; an unchanged count pushes nothing, any other (a new kind too) pushes the
  /// change for the next frame.
  void SetReddotCount(VYQReddotEnum kind, int count);
  /// The kind has a count and it is above 0.
  bool HasReddot(VYQReddotEnum kind) const;
  /// The kind's count; 0 when it has none.
  int GetReddotCount(VYQReddotEnum kind) const;
  /// Forgets every count (tests; a launch starts empty anyway).
  void ClearForTests() { counts.clear(); }

 private:
  std::map<VYQReddotEnum, int> counts;
};

class VYQReddot : public eng::Component {
  ENG_COMPONENT(VYQReddot)
 public:
  VYQReddotEnum mRedType = VYQReddotEnum::GoldStep;

  void OnEnable() override;
  void OnDisable() override;
  void OnReddotEvent(const void* sender, const fw::GameEventArgs& e);
  /// Shows or hides the badge when the kind is its own.
  void Refresh(VYQReddotEnum kind);
  bool IsShown() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("mRedType", &VYQReddot::mRedType);
  }

 private:
  void Bind();
  eng::Ref<eng::Image> dotImage;
  eng::Ref<eng::Animation> dotAnimation;
  bool bound = false;
};
