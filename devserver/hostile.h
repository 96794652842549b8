// Hostile mode: the development server answering badly on purpose, to try the game's start-up
// against a server that fails in every way it can. What it does depends on the mode:
//
// - heal: each file under the root gets bad answers for its first requests (packages up to 20,
//   more than four update rounds; version files and the version list up to 3, within the version
//   check's repeats), each drawn per request with a seed: random bytes, HTTP 500, the file cut
//   short, the file with bytes changed (a wrong hash), a stall before the real answer, or part of
//   the file and then a closed connection.
// - fail: every package answers HTTP 500 for good; the version files are served as they are.
// - huge: the bad answers of heal (packages up to 3) are all answers of 1 GiB, with or without a
//   declared length, drawn per request.
// - bomb: the server publishes a package as a gzip stream that inflates far past the length the
//   version list gives it (see PublishOptions::inflateBombs); files are served as they are.
// - media: the remote pictures and clips under "/assets/" get bad answers, 1 to 3 before the real
//   file or (one in four) for good, each drawn per request: random bytes, the file cut short, a
//   stall, part of the file and then a closed connection, 1 GiB, or a whole picture whose header
//   says 30000 x 30000. Packages and version files are served as they are.
//
// Every command gets random bytes, HTTP 500, a body cut short, a stall or a closed connection, per
// request (in huge mode: a 1 GiB answer). The server's request log times every request, so a
// client that retries too fast shows in the report.
#pragma once

#include <memory>
#include <string>

namespace dev {

class DevServer;

class Hostile {
 public:
  enum class Mode { Heal, Fail, Huge, Bomb, Media };
  struct Options {
    unsigned seed = 1;
    int stallMs = 30000;
    Mode mode = Mode::Heal;
    /// Heal and huge: the share of packages (drawn with the seed) that get bad answers; a short
    /// soak arms fewer so its paced retries end sooner. Version files are always armed. Media:
    /// the share of pictures and clips.
    int sharePercent = 100;
  };
  /// "heal", "fail", "huge", "bomb" or "media"; false for anything else.
  static bool ParseMode(const std::string& name, Mode& mode);
  /// Bytes of the long answers of huge mode.
  static constexpr long long kHugeBytes = 1LL << 30;
  /// The whole PNG or JPEG file media mode answers with, its header saying 30000 x 30000.
  static const std::string& GiantPicture(bool png);

  /// Arms bad answers for every file now under the server's root and takes over every command.
  Hostile(DevServer& server, Options options);
  ~Hostile();
  Hostile(const Hostile&) = delete;
  Hostile& operator=(const Hostile&) = delete;

  /// "hostile: N requests, at most M in one second, F in the first minute, ...; packages served
  /// again: K; ...; handed out: ..."
  std::string Report() const;
  /// The most requests the server saw within any one second.
  int MaxPerSecond() const;
  /// Requests within the first minute after the first one.
  int FirstMinute() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dev
