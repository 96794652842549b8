// GameEventArgs: base of every record that travels through the event component.
//
// Records are pooled: take them with ReferencePool::Acquire<T>() (or the record's Create), hand
// them to EventComponent::Fire / FireNow, and never touch them afterwards; the event component
// gives them back to the pool once delivered.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/pool/reference.h"

namespace fw {

class GameEventArgs : public IReference {
 public:
  /// The event id that selects the handlers (a channel number or a per-type id).
  virtual int Id() const = 0;
};

/// Stable per-type event id from a type name: FNV-1a folded into [2^30, 2^31), well away from the
/// small channel numbers that game events use.
constexpr int EventIdFromName(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char ch : name) {
    h ^= uint8_t(ch);
    h *= 16777619u;
  }
  return int((h & 0x3fffffffu) | 0x40000000u);
}

/// Declares `static constexpr int EventId` and Id() for an args class.
#define FW_EVENT_ID(Class)                                         \
 public:                                                           \
  static constexpr int EventId = ::fw::EventIdFromName(#Class);    \
  int Id() const override { return EventId; }

}  // namespace fw
