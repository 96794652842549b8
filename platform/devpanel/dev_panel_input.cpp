/*
 * Turns typed text into a checked value or a message key, keeping no state between calls. The
 * readers trim the outer ends and pass each number to one digit parser together with its range.
 * The address reader works from scheme to host, port and path, and refuses the text at the first
 * part that does not fit.
 */
#include "platform/devpanel/dev_panel_input.h"

#include <algorithm>
#include <cctype>

namespace DevPanelInput {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

/// Decimal digits only, from lo to hi; no sign, no spaces inside, no leading "+".
std::optional<int> Whole(const std::string& s, long long lo, long long hi) {
  // At most ten digits reach the loop, so v stays below 10000000000 and cannot overflow a long
  // long. Leading zeros pass: 007 gives 7.
  if (s.empty() || s.size() > 10) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return int(v);
}

bool PathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
         c == '_' || c == '.';
}

template <class T>
Read<T> Refuse(const char* key) {
  Read<T> r;
  r.errorKey = key;
  return r;
}

}  // namespace

Read<int> LevelTarget(const std::string& text) {
  Read<int> r;
  r.value = Whole(Trim(text), 1, kMaxLevel);
  if (!r.value) r.errorKey = kBadLevel;
  return r;
}

Read<int> Count(const std::string& text) {
  Read<int> r;
  r.value = Whole(Trim(text), 1, kMaxCount);
  if (!r.value) r.errorKey = kBadCount;
  return r;
}

Read<PropAmount> Prop(const std::string& text) {
  const std::string t = Trim(text);
  const size_t hash = t.find('#');
  // Exactly one # must split the text: 12#5 gives id 12 and count 5, while 12#5#1 is refused. So
  // is 12 #5, because only the outer ends are trimmed.
  if (hash == std::string::npos || t.find('#', hash + 1) != std::string::npos) return Refuse<PropAmount>(kBadProp);
  const auto id = Whole(t.substr(0, hash), 1, kMaxPropId);
  const auto count = Whole(t.substr(hash + 1), 1, kMaxCount);
  if (!id || !count) return Refuse<PropAmount>(kBadProp);
  Read<PropAmount> r;
  r.value = PropAmount{*id, *count};
  return r;
}

Read<std::string> ContentUrl(const std::string& text) {
  const std::string t = Trim(text);
  // The lowered copy serves only the scheme test; it is as long as t, so the offset found in it
  // also holds in t.
  std::string lower = t;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  size_t at = 0;
  if (lower.rfind("http://", 0) == 0) at = 7;
  else if (lower.rfind("https://", 0) == 0) at = 8;
  else return Refuse<std::string>(kBadUrl);
  const std::string host = "127.0.0.1";
  if (t.compare(at, host.size(), host) != 0) return Refuse<std::string>(kBadUrl);
  size_t i = at + host.size();
  if (i < t.size() && t[i] == ':') {
    size_t end = i + 1;
    while (end < t.size() && t[end] != '/') ++end;
    // A colon with no digits after it is refused here as well, since Whole rejects empty text.
    if (!Whole(t.substr(i + 1, end - i - 1), 1, 65535)) return Refuse<std::string>(kBadUrl);
    i = end;
  }
  if (i < t.size() && t[i] != '/') return Refuse<std::string>(kBadUrl);  // "127.0.0.1.evil", "127.0.0.1@x"
  const std::string path = t.substr(i);
  if (!std::all_of(path.begin(), path.end(), PathChar)) return Refuse<std::string>(kBadUrl);
  // The added slashes let one search find .. as the first, a middle or the last segment; a name
  // such as a..b still passes.
  if (("/" + path + "/").find("/../") != std::string::npos) return Refuse<std::string>(kBadUrl);
  Read<std::string> r;
  r.value = t.back() == '/' ? t : t + "/";
  return r;
}

}  // namespace DevPanelInput
