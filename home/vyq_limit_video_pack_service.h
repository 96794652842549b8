// VYQLimitVideoPackService: the limited video pack offer. Five shop rows are offered one after the
// other; the ones bought are saved under "VYQLimitVideoBuyed_" (a list of row ids). The pack on
// offer is recomputed from that list at every start, and the pictures and videos its first picture
// reward grants are fetched in the background, one file at a time. The low-memory flag tells the
// pack form to spare memory. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "core/entry/vyq_instance.h"

class VYQLimitVideoPackService : public VYQInstance<VYQLimitVideoPackService> {
  friend class VYQInstance<VYQLimitVideoPackService>;

 public:
  static constexpr const char* kBoughtKey = "VYQLimitVideoBuyed_";
  /// ShopInfo rows of the packs, in offer order.
  static constexpr std::array<int, 5> PackIds = {501, 502, 503, 504, 505};
  /// Devices with at most this much memory (MB) are low-memory.
  static constexpr int kLowMemoryMB = 4095;

  /// Start-up: the pack on offer from the saved list (the first pack when nothing is saved), its
  /// media fetched, then the low-memory flag.
  void Init();
  /// The offer: every pack id the list lacks replaces the previous one, so the last such id wins;
  /// -1 when all are bought. Then its media are fetched.
  void RefreshCurPack(const std::vector<int>& bought);
  /// After a paid pack: the id is added to the saved list (a repeat is kept), and the offer moves on.
  void MarkBought(int packId);
  /// The saved list of bought pack ids; empty when none is saved or it is damaged (named once).
  std::vector<int> BoughtIds() const;
  /// Fetches the missing picture and video files of the pack's first picture reward.
  void PreloadCurPack();
  void CheckLowMemory();

  /// The pack on offer; -1 for none.
  int CurPackId = -1;
  bool IsLowMemory = false;

  void ResetForTests() {
    CurPackId = -1;
    IsLowMemory = false;
  }

 private:
  VYQLimitVideoPackService() = default;
};
