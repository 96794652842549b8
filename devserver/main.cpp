// devserver --root DIR [--port N] [--command-base /path/] [--content DIR [--version N] [--game-version V]
//           [--changed N]] [--hostile SEED [--stall MS] [--hostile-mode heal|fail|huge|bomb|media] [--hostile-share PERCENT]]
//   Serves DIR on 127.0.0.1 until interrupted. With --content it first publishes that assets folder
//   as resource version N: the update folder, the version file and "version.txt". With --hostile
//   it answers badly on purpose (devserver/hostile.h); bomb mode publishes a package that
//   inflates to 1 GiB. --changed N publishes the first N text files changed, so a game shipping
//   that folder has them to download (bomb mode changes one at least).
// devserver shiplist --content DIR
//   Writes DIR/resourcelist.json, the list of the files a game shipping DIR carries read-only.
// devserver mkpackage --content DIR --out DIR [--version N] [--game-version V]
//   Builds the update folder of one resource version and prints its version-file members.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "devserver/dev_server.h"
#include "devserver/game_protocol.h"
#include "devserver/hostile.h"
#include "devserver/package_builder.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: devserver --root DIR [--port N] [--command-base /path/]\n"
               "                 [--content DIR [--version N] [--game-version V] [--changed N]]\n"
               "                 [--hostile SEED [--stall MS] [--hostile-mode heal|fail|huge|bomb|media] [--hostile-share PERCENT]]\n"
               "       devserver mkpackage --content DIR --out DIR [--version N] [--game-version V]\n"
               "       devserver shiplist --content DIR\n");
  return 2;
}

int MkPackage(int argc, char** argv) {
  dev::PackageOptions o;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--content")
      o.contentDir = v;
    else if (a == "--out")
      o.outDir = v;
    else if (a == "--version")
      o.internalResourceVersion = std::atoi(v.c_str());
    else if (a == "--game-version")
      o.gameVersion = v;
    else
      return Usage();
  }
  if (o.contentDir.empty() || o.outDir.empty()) return Usage();
  dev::PackageResult r = dev::BuildPackage(o);
  if (!r.ok) {
    std::fprintf(stderr, "mkpackage: %s\n", r.error.c_str());
    return 1;
  }
  std::printf(
      "{\"InternalResourceVersion\":%d,\"VersionListLength\":%d,\"VersionListHashCode\":%d,"
      "\"VersionListZipLength\":%d,\"VersionListZipHashCode\":%d,\"files\":%zu}\n",
      o.internalResourceVersion, r.stamp.length, r.stamp.hashCode, r.stamp.zipLength, r.stamp.zipHashCode,
      r.list.files.size());
  return 0;
}

int ShipList(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "--content") return Usage();
  std::string error;
  if (!dev::WriteShippedList(argv[3], &error)) {
    std::fprintf(stderr, "shiplist: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "mkpackage") return MkPackage(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "shiplist") return ShipList(argc, argv);
  dev::DevServer::Options o;
  dev::PublishOptions publish;
  int hostileSeed = -1;  // --hostile SEED: answer every request badly (devserver/hostile.h)
  int stallMs = 30000;   // --stall MS: how long a hostile stall lasts
  int sharePercent = 100;  // --hostile-share PERCENT: the share of packages that answer badly
  dev::Hostile::Mode mode = dev::Hostile::Mode::Heal;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--root")
      o.root = v;
    else if (a == "--port")
      o.port = std::atoi(v.c_str());
    else if (a == "--command-base")
      o.commandBase = v;
    else if (a == "--content")
      publish.contentDir = v;
    else if (a == "--version")
      publish.internalResourceVersion = std::atoi(v.c_str());
    else if (a == "--game-version")
      publish.gameVersion = v;
    else if (a == "--changed")
      publish.changed = std::max(0, std::atoi(v.c_str()));
    else if (a == "--hostile")
      hostileSeed = std::atoi(v.c_str());
    else if (a == "--stall")
      stallMs = std::atoi(v.c_str());
    else if (a == "--hostile-share")
      sharePercent = std::clamp(std::atoi(v.c_str()), 0, 100);
    else if (a == "--hostile-mode") {
      if (!dev::Hostile::ParseMode(v, mode)) return Usage();
    }
    else
      return Usage();
  }
  if (o.root.empty()) return Usage();

  // Signals are taken by sigwait below, so the server threads must not receive them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  dev::DevServer server(o);
  if (hostileSeed < 0) dev::InstallGameProtocol(server);
  if (!server.Start()) return 1;
  if (!publish.contentDir.empty()) {
    // The addresses in the published files carry the port, known only now.
    publish.root = o.root;
    publish.baseUrl = server.BaseUrl();
    if (hostileSeed >= 0 && mode == dev::Hostile::Mode::Bomb) {
      publish.inflateBombs = 1;
      publish.changed = std::max(publish.changed, 1);  // a bomb the game ships is never fetched
    }
    dev::PublishResult r = dev::PublishVersion(publish);
    if (!r.ok) {
      std::fprintf(stderr, "devserver: cannot publish %s: %s\n", publish.contentDir.c_str(), r.error.c_str());
      server.Stop();
      return 1;
    }
    std::printf("devserver: resource version %d of %s: %zu files in %s\n", r.internalResourceVersion,
                publish.contentDir.c_str(), r.package.list.files.size(), r.updateFolder.c_str());
  }
  std::unique_ptr<dev::Hostile> hostile;
  if (hostileSeed >= 0)
    hostile = std::make_unique<dev::Hostile>(server, dev::Hostile::Options{unsigned(hostileSeed), stallMs, mode, sharePercent});
  std::printf("devserver: serving %s at %s\n", o.root.c_str(), server.BaseUrl().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&set, &sig);
  if (hostile) std::printf("%s\n", hostile->Report().c_str());
  hostile.reset();
  server.Stop();
  return 0;
}
