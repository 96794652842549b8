// The development server a scripted player plays against, in its own process: playtest
// --from-home and month-of-play start it over the content folder gen-media draws, with the shipped
// assets published as the current resource version (as ./run does).
#pragma once

#include <memory>
#include <string>

#include "devserver/dev_server.h"

namespace playtest {

/// A loopback port that was free a moment ago and has nobody listening now.
int ClosedLoopbackPort();

/// The development server on a free loopback port over `contentRoot` ("" finds the build's
/// "content" folder beside the folder of the executable), with `assetsDir` published on it; null,
/// with the reason in `why`, when it cannot start.
std::unique_ptr<dev::DevServer> StartContentServer(const std::string& contentRoot, const std::string& assetsDir,
                                                   std::string* why);

}  // namespace playtest
