// The deep-link record: its fields read by name, whatever else the record holds.
#include <gtest/gtest.h>

#include "platform/vyq_deep_data.h"

namespace {

TEST(DeepDataTest, FieldsAreReadByName) {
  auto d = VYQDeepData::FromJson(R"({"mIsDeferred":true,"mDeeplink":"a://b","extra":1})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->mDeeplink, "a://b");
  EXPECT_EQ(d->mPassthrough, "");
  EXPECT_EQ(d->mIsDeferred, "true");
  EXPECT_TRUE(d->HasLink());
  EXPECT_FALSE(VYQDeepData::FromJson("\"a://b\""));
}

}  // namespace
