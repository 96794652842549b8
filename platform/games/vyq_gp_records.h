// The answer records of the native side's game services (leaderboards and saved games); their JSON
// keys are the field names. The status values are the native side's; nothing here reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/vyq_model_base.h"

// One leaderboard entry: the whole answer to LoadCurrentPlayerScore, and the element type of
// VYQLeaderboardScores. Rank and score are each held twice, as text to show and as a number.
// Compare or sort by rank and rawScore, since as text "10" comes before "9".
class VYQLeaderboardScore : public VYQModelBase {
  SV_MODEL(VYQLeaderboardScore)
 public:
  int status = 0;
  std::string playerId, callBackName, displayRank, displayScore;
  // These need 64 bits: a score above 2147483647 would not fit an int. SubmitScoreByCallBack takes
  // its score in the same width.
  int64_t rank = 0, rawScore = 0;
  std::string scoreTag;
  int64_t timestampMillis = 0;
  std::string scoreHolderDisplayName;

  // Hands the builder B a key and a member pointer for every field, so one list serves any builder
  // with a fitting Field function. A member left out here keeps its default when a record is
  // filled through the list. The key is a plain string, so renaming a member does not rename the
  // key.
  template <class B>
  static void Reflect(B& b) {
    // The base class lists its own fields; without this call a builder would not see them.
    VYQModelBase::Reflect(b);
    b.Field("status", &VYQLeaderboardScore::status);
    b.Field("playerId", &VYQLeaderboardScore::playerId);
    b.Field("callBackName", &VYQLeaderboardScore::callBackName);
    b.Field("displayRank", &VYQLeaderboardScore::displayRank);
    b.Field("displayScore", &VYQLeaderboardScore::displayScore);
    b.Field("rank", &VYQLeaderboardScore::rank);
    b.Field("rawScore", &VYQLeaderboardScore::rawScore);
    b.Field("scoreTag", &VYQLeaderboardScore::scoreTag);
    b.Field("timestampMillis", &VYQLeaderboardScore::timestampMillis);
    b.Field("scoreHolderDisplayName", &VYQLeaderboardScore::scoreHolderDisplayName);
  }
};

// The answer to both LoadTopScores and LoadPlayerCenteredScores, so the record itself does not
// tell which of the two requests it belongs to.
class VYQLeaderboardScores : public VYQModelBase {
  SV_MODEL(VYQLeaderboardScores)
 public:
  std::string callBackName;
  int status = 0;
  std::string leaderboardDisplayName;
  // Held by value: the entries live as long as this record, so whoever keeps a reference to one
  // must keep the record's shared_ptr too.
  std::vector<VYQLeaderboardScore> scores;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("callBackName", &VYQLeaderboardScores::callBackName);
    b.Field("status", &VYQLeaderboardScores::status);
    b.Field("leaderboardDisplayName", &VYQLeaderboardScores::leaderboardDisplayName);
    // The one field here that is a list of models, so a builder for this record must handle a
    // vector whose elements have their own Reflect.
    b.Field("scores", &VYQLeaderboardScores::scores);
  }
};

// The leaderboard service hands this record out by shared_ptr, so a change made through one holder
// is seen by the others.
class VYQPlayerIconData : public VYQModelBase {
  SV_MODEL(VYQPlayerIconData)
 public:
  /// The picture in Base64.
  std::string playerIcon;
  int status = 0;
  std::string callBackName, playerId;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("playerIcon", &VYQPlayerIconData::playerIcon);
    b.Field("status", &VYQPlayerIconData::status);
    b.Field("callBackName", &VYQPlayerIconData::callBackName);
    b.Field("playerId", &VYQPlayerIconData::playerId);
  }
};

// One score result within a submission's answer; VYQScoreSubmissionDataResult holds three of them.
class VYQScoreResult : public VYQModelBase {
  SV_MODEL(VYQScoreResult)
 public:
  std::string formattedScore;
  bool newBest = false;
  int64_t rawScore = 0;
  std::string scoreTag;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("formattedScore", &VYQScoreResult::formattedScore);
    b.Field("newBest", &VYQScoreResult::newBest);
    b.Field("rawScore", &VYQScoreResult::rawScore);
    b.Field("scoreTag", &VYQScoreResult::scoreTag);
  }
};

class VYQScoreSubmissionDataResult : public VYQModelBase {
  SV_MODEL(VYQScoreSubmissionDataResult)
 public:
  std::string callBackName;
  int status = 0;
  std::string leaderboardId, playerId;
  // Value members, so all three exist even when the answer fills none of them. An unfilled one
  // reads as newBest false and rawScore 0, which looks the same as a result that really has those
  // values.
  VYQScoreResult scoreResultDaily, scoreResultWeekly, scoreResultAllTime;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("callBackName", &VYQScoreSubmissionDataResult::callBackName);
    b.Field("status", &VYQScoreSubmissionDataResult::status);
    b.Field("leaderboardId", &VYQScoreSubmissionDataResult::leaderboardId);
    b.Field("playerId", &VYQScoreSubmissionDataResult::playerId);
    b.Field("scoreResultDaily", &VYQScoreSubmissionDataResult::scoreResultDaily);
    b.Field("scoreResultWeekly", &VYQScoreSubmissionDataResult::scoreResultWeekly);
    b.Field("scoreResultAllTime", &VYQScoreSubmissionDataResult::scoreResultAllTime);
  }
};

// A saved game with room for a conflicting version beside it: text and save time exist once for
// each version, while playerId, saveName and conflictId are shared.
class VYQSnapshotData : public VYQModelBase {
  SV_MODEL(VYQSnapshotData)
 public:
  int status = 0;
  bool isConflict = false;
  std::string playerId;
  /// The saved text, and the conflicting saved text.
  std::string snapshotData, conflictVYQSnapshotData;
  std::string conflictId, saveName;
  int64_t snapshotSaveTime = 0, conflictSnapshotSaveTime = 0;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("status", &VYQSnapshotData::status);
    b.Field("isConflict", &VYQSnapshotData::isConflict);
    b.Field("playerId", &VYQSnapshotData::playerId);
    b.Field("snapshotData", &VYQSnapshotData::snapshotData);
    // The key repeats the member name in full, with VYQ in the middle, unlike the conflictId and
    // conflictSnapshotSaveTime keys.
    b.Field("conflictVYQSnapshotData", &VYQSnapshotData::conflictVYQSnapshotData);
    b.Field("conflictId", &VYQSnapshotData::conflictId);
    b.Field("saveName", &VYQSnapshotData::saveName);
    b.Field("snapshotSaveTime", &VYQSnapshotData::snapshotSaveTime);
    b.Field("conflictSnapshotSaveTime", &VYQSnapshotData::conflictSnapshotSaveTime);
  }
};

// Wraps the vector in a record, so the text it is read from is an object such as {"snapshotDatas":
// [...]} and not a bare array.
class VYQSnapshotDataList : public VYQModelBase {
  SV_MODEL(VYQSnapshotDataList)
 public:
  std::vector<VYQSnapshotData> snapshotDatas;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("snapshotDatas", &VYQSnapshotDataList::snapshotDatas);
  }
};

// The answer to WriteSnapshot and ResolvedSnapshot of the saved-game service, which gives the
// caller null in its place when the text does not read.
class VYQSnapshotResult : public VYQModelBase {
  SV_MODEL(VYQSnapshotResult)
 public:
  int status = 0;
  std::string callBackName, snapshotData;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("status", &VYQSnapshotResult::status);
    b.Field("callBackName", &VYQSnapshotResult::callBackName);
    b.Field("snapshotData", &VYQSnapshotResult::snapshotData);
  }
};
