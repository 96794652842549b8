// Hostile mode: the development server answering badly on purpose, to try the game's start-up
// against a server that fails in every way it can. Each file under the root gets bad answers for
// its first requests (packages up to 20, more than four update rounds; version files and the
// version list up to 3, within the version check's repeats), each drawn per request with a seed: random bytes,
// HTTP 500, the file cut short, the file with bytes changed (a wrong hash), a 30 s stall before the
// real answer, or part of the file and then a closed connection. Every command gets random bytes,
// HTTP 500, a body cut short, a stall or a closed connection, per request. A sampler counts the
// requests in each second so a client that retries too fast shows.
#pragma once

#include <memory>
#include <string>

namespace dev {

class DevServer;

class Hostile {
 public:
  struct Options {
    unsigned seed = 1;
    int stallMs = 30000;
  };
  /// Arms bad answers for every file now under the server's root and takes over every command.
  Hostile(DevServer& server, Options options);
  ~Hostile();
  Hostile(const Hostile&) = delete;
  Hostile& operator=(const Hostile&) = delete;

  /// "hostile: N requests, at most M in one second, ...; packages served again: K; handed out: ..."
  std::string Report() const;
  int MaxPerSecond() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dev
