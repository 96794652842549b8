// OneStoreWrite: holds the settings store's writes while it lives.
//
// Each service saves at once, so one step of the game that changes several records (a star spent
// and the drawing it paints, a reward and its claimed day) writes the store file several times,
// and a kill between two writes keeps half of the step. Inside a OneStoreWrite, SettingComponent::
// Save() only notes that a write is due; when the outermost scope ends the store is written once,
// so a kill falls before or after the whole step. Main thread only.
//
//   fw::OneStoreWrite step(VYQGameEntryBase::Setting());
//   props->TryUseProp(kStarProp, 1);   // saves: held
//   draws->SaveData();                 // saves: held
//   // the scope's end writes both
#pragma once

namespace fw {

class SettingComponent;

class OneStoreWrite {
 public:
  explicit OneStoreWrite(SettingComponent* store);
  ~OneStoreWrite();
  OneStoreWrite(const OneStoreWrite&) = delete;
  OneStoreWrite& operator=(const OneStoreWrite&) = delete;

  /// True while a scope is open: SettingComponent::Save() then holds its write.
  static bool Holding();
  /// Notes a held write (called by SettingComponent::Save()).
  static void NoteDue();

 private:
  SettingComponent* store_;
};

}  // namespace fw
