// VYQDeepData: the record the native side reports when the game was opened through a link, read
// from its JSON text by field name.
#pragma once

#include <optional>
#include <string>

struct VYQDeepData {
  /// The link the game was opened with; empty when there is none.
  std::string mDeeplink;
  std::string mPassthrough;
  /// Whether the link came deferred, as the native side writes it.
  std::string mIsDeferred;

  /// A record with the same behaviour the engine's JSON reader has: members by field name, absent
  /// ones stay empty; a number or boolean member is kept as its JSON text. None when the text is
  /// not a JSON object.
  static std::optional<VYQDeepData> FromJson(const std::string& text);
  /// The record carries a link: the player came by link.
  bool HasLink() const { return !mDeeplink.empty(); }
};
