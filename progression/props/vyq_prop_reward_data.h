// One entry of a reward list: an item id ("gid"; below 10000 a prop id, from 10000 a picture
// reward row) and its count ("nums").
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

struct VYQPropRewardData {
  int32_t gid = 0;
  int32_t nums = 0;
};

/// A member that must be a whole 32-bit number; throws otherwise (a fraction or an overflowing
/// number would convert to a wrong value, or not at all).
inline int32_t RewardNumber(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT32_MAX)
                    : v.is_number_integer() ? v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX
                                            : false;
  if (!fits) throw std::out_of_range(std::string("\"") + key + "\" is not a whole 32-bit number");
  return int32_t(v.get<int64_t>());
}

inline void from_json(const nlohmann::json& j, VYQPropRewardData& d) {
  d.gid = RewardNumber(j, "gid");
  d.nums = RewardNumber(j, "nums");
}
inline void to_json(nlohmann::json& j, const VYQPropRewardData& d) { j = {{"gid", d.gid}, {"nums", d.nums}}; }
