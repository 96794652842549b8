// VYQAvatorService: the player's avatar (1 to 10; the icon of avatar n is sprite "n" of the
// "Avator" atlas). The saved choice lives under the integer setting "AvatorKey_" (1 when absent);
// the choice being made in the avatar form is kept in memory until the game ends, so reopening the
// form in the same run still marks it. Main thread only.
#pragma once

#include <string>

#include "core/entry/vyq_instance.h"

class VYQAvatorService : public VYQInstance<VYQAvatorService> {
  friend class VYQInstance<VYQAvatorService>;

 public:
  static constexpr const char* kDataKey = "AvatorKey_";
  static constexpr int kCount = 10;
  static constexpr const char* kAtlas = "Avator";

  /// The saved avatar; 1 when none is saved or the saved one is out of range (logged).
  int GetSavedAvatar() const;
  /// Saves an id from 1 to 10; other ids are ignored.
  void SetAvatar(int id);
  static std::string GetAvatarIconName(int id) { return std::to_string(id); }
  /// The pending choice when there is one, else the saved avatar.
  int CurrentChoice() const { return PendingChoice != 0 ? PendingChoice : GetSavedAvatar(); }

  /// The avatar tapped in the form and not yet confirmed; 0 when none. Not saved.
  int PendingChoice = 0;
};
