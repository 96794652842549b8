// The one wiring point of the game: every type registration, service, pool and rig a run of the
// game needs, installed the same way for a player's start, the level and form jumps of the start,
// the tools, the benchmarks and the tests, so that no run is wired differently from a player's.
//
// The start scene calls InstallGameServices itself. A set-up that builds a framework object of its
// own (a test fixture, a benchmark) calls it once that object exists.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

/// The services object's own part: on its first frame the platform starts following the network
/// state (and with it the connectivity check), once the configuration is bound.
class GameServicesNode : public eng::Component {
  ENG_COMPONENT(GameServicesNode)
 public:
  /// The platform of the run was told to follow the network.
  bool followsNetwork() const { return followsNetwork_; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Start() override;

 private:
  bool followsNetwork_ = false;
};

/// Installs into the current scene, when not there yet:
///  - the types prefabs and data assets name: the core's, the UI forms and widgets, the home form,
///    the level forms, the board pieces and the level launcher, the reward form; the data tables'
///    row classes and the game's cell reader on the data-table module;
///  - the game's dictionary reader on the localization module, the UI image cache;
///  - the services the UI widgets reach (UIServices) and the command handler's loading hook;
///  - the event system, the form root ("Builtin/UI/UI Form Instances" when the scene has one), the game's group
///    helper and the UI groups the forms open in ("Default", "Third", "Dialog", "Tips");
///  - the prop-effect pool and the level camera rig, whose camera is the board's;
///  - the life-time node (play time, the main-thread queue the video service answers through);
///  - the services object: the day clock (VYQCommonTimeManager, "Common_RefreshMidnight") and the
///    network follower, which starts the platform's connectivity check on its first frame;
///  - the preload service's refill when the level choices are saved.
/// Safe to call again in the same scene: nothing is made twice.
void InstallGameServices();

/// What of the above the current scene has, one line a part ("prop-effect pool", "ui group
/// Dialog", "ui service video", ...), in a fixed order: two runs wired alike give equal lists.
std::vector<std::string> InstalledGameParts();

/// Puts the game's services and its process-wide records back as a fresh process has them: the
/// services the main procedure starts and the level services (with their saved data forgotten),
/// the group downloads, the saved dictionary record, the platform's flags, the row-class prefix, the
/// media loader's tasks and the player's stored preferences and input. For tests and benchmarks that
/// start the game more than once in one process; call it before the engine of the next run exists.
void ResetGameServicesForTests();
