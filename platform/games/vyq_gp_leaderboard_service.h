// VYQGPLeaderboardService: leaderboard requests through the platform component, their answers
// parsed into records for the caller, and the players' icons kept for the life of the process.
// A missing continuation drops the parsed answer; an answer that does not read reaches the
// continuation as null. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/entry/vyq_instance.h"
#include "platform/games/vyq_gp_records.h"

namespace eng {
class Texture;
}

class VYQGPLeaderboardService : public VYQInstance<VYQGPLeaderboardService> {
  friend class VYQInstance<VYQGPLeaderboardService>;

 public:
  template <class T>
  using Answer = std::function<void(std::shared_ptr<T>)>;

  void InitData() override;

  void LoadTopScores(int type, const std::string& timeSpan, const std::string& collection, int maxResults,
                     bool forceReload, Answer<VYQLeaderboardScores> callBack);
  void LoadPlayerCenteredScores(int type, const std::string& timeSpan, const std::string& collection, int maxResults,
                                bool forceReload, Answer<VYQLeaderboardScores> callBack);
  void SubmitScoreByCallBack(int type, int64_t score, Answer<VYQScoreSubmissionDataResult> callBack);
  void LoadCurrentPlayerScore(int type, const std::string& timeSpan, const std::string& collection,
                              Answer<VYQLeaderboardScore> callBack);
  /// After the continuation, an answer with a picture is kept (replacing the player's older one).
  void GetLeaderboardPlayIcon(const std::string& playerId, Answer<VYQPlayerIconData> callBack);

  /// The kept icon of a player; null for none.
  std::shared_ptr<VYQPlayerIconData> GetVYQPlayerIconData(const std::string& playerId) const;
  void SetVYQPlayerIconData(std::shared_ptr<VYQPlayerIconData> record);
  int IconCount() const { return int(PlayerIconDict.size()); }

  /// A picture of the given size from a Base64 image file; null (logged) when the text is not
  /// Base64 or not an image.
  static std::shared_ptr<eng::Texture> Base64StringToTexture(int width, int height, const std::string& base64);

 private:
  VYQGPLeaderboardService() = default;
  std::map<std::string, std::shared_ptr<VYQPlayerIconData>> PlayerIconDict;
};
