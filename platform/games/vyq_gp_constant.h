// VYQGPConstant: the texts the leaderboard requests take for their time span and collection.
#pragma once

struct VYQGPConstant {
  struct LeaderboardVariant {
    static constexpr const char* TimeSpan_TIME_SPAN_DAILY = "TimeSpan.TIME_SPAN_DAILY";
    static constexpr const char* TimeSpan_TIME_SPAN_WEEKLY = "TimeSpan.TIME_SPAN_WEEKLY";
    static constexpr const char* TimeSpan_TIME_SPAN_ALL_TIME = "TimeSpan.TIME_SPAN_ALL_TIME";
    static constexpr const char* CollectionType_COLLECTION_PUBLIC = "CollectionType.COLLECTION_PUBLIC";
    static constexpr const char* CollectionType_COLLECTION_FRIENDS = "CollectionType.COLLECTION_FRIENDS";
  };
};
