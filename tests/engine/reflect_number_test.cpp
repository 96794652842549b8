// Number fields read from outside text: a value the field's type holds is read exactly (64-bit
// whole numbers too), a fraction into a whole field is cut toward zero, and a value the type
// cannot hold leaves the field as it was instead of an undefined cast.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/scene/reflect.h"

using namespace eng;

namespace {

template <class T>
T ReadInto(const char* json, T start) {
  LoadContext ctx;
  FieldTraits<T>::Read(Json::parse(json), start, ctx);
  return start;
}

TEST(ReflectNumbers, InRangeReadsOutOfRangeKeepsTheField) {
  struct Case {
    const char* json;
    int64_t asInt, asInt64, asUint8;
    float asFloat;
  };
  constexpr int64_t kKept = 7;  // every field starts at 7
  const Case cases[] = {
      {"12", 12, 12, 12, 12},
      {"-1", -1, -1, kKept, -1},
      {"1.9", 1, 1, 1, 1.9f},
      {"-2.5", -2, -2, kKept, -2.5f},
      {"255", 255, 255, 255, 255},
      {"256", 256, 256, kKept, 256},
      {"2147483647", 2147483647, 2147483647, kKept, 2147483647.0f},
      {"2147483648", kKept, 2147483648, kKept, 2147483648.0f},
      {"-2147483649", kKept, -2147483649, kKept, -2147483649.0f},
      {"42147483648", kKept, 42147483648, kKept, 42147483648.0f},
      {"9007199254740993", kKept, 9007199254740993, kKept, 9007199254740993.0f},  // beyond a double's exact range
      {"9223372036854775807", kKept, INT64_MAX, kKept, 9223372036854775807.0f},
      {"18446744073709551615", kKept, kKept, kKept, 18446744073709551615.0f},
      {"4.2e10", kKept, 42000000000, kKept, 4.2e10f},
      {"1e300", kKept, kKept, kKept, float(kKept)},
      {"-1e300", kKept, kKept, kKept, float(kKept)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadInto<int>(c.json, int(kKept)), c.asInt) << c.json;
    EXPECT_EQ(ReadInto<int64_t>(c.json, kKept), c.asInt64) << c.json;
    EXPECT_EQ(ReadInto<uint8_t>(c.json, uint8_t(kKept)), c.asUint8) << c.json;
    EXPECT_FLOAT_EQ(ReadInto<float>(c.json, float(kKept)), c.asFloat) << c.json;
  }
  // A vector takes all its numbers or none.
  for (const char* json : {"[1, 1e300, 3]", R"({"x": 1, "y": -1e39})"})
    EXPECT_EQ(ReadInto<Vector3>(json, Vector3(7, 7, 7)), Vector3(7, 7, 7)) << json;
  EXPECT_EQ(ReadInto<Vector3>("[1, 2.5, 3e38]", Vector3()), Vector3(1, 2.5f, 3e38f));
}

}  // namespace
