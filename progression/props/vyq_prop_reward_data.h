// One entry of a reward list: an item id ("gid"; below 10000 a prop id, from 10000 a picture
// reward row) and its count ("nums").
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

struct VYQPropRewardData {
  int32_t gid = 0;
  int32_t nums = 0;
};

inline void from_json(const nlohmann::json& j, VYQPropRewardData& d) {
  d.gid = j.at("gid").get<int32_t>();
  d.nums = j.at("nums").get<int32_t>();
}
inline void to_json(nlohmann::json& j, const VYQPropRewardData& d) { j = {{"gid", d.gid}, {"nums", d.nums}}; }
