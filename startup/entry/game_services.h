// The one wiring point of the game: every type registration, service, pool and rig a run of the
// game needs, installed the same way for a player's start, the level boot, the form preview, the
// tools, the benchmarks and the tests, so that no run is wired differently from a player's.
//
// The start scene calls InstallGameServices itself. A set-up that builds a framework object of its
// own (a test fixture, a benchmark) calls it once that object exists.
#pragma once

/// Installs into the current scene, when not there yet:
///  - the types prefabs and data assets name: the core's, the UI forms and widgets, the home form,
///    the level forms, the board pieces and the level launcher, the reward form; the data tables'
///    row classes and the game's cell reader on the data-table module;
///  - the game's dictionary reader on the localization module, the UI image cache;
///  - the services the UI widgets reach (VYQUIServices) and the command handler's loading hook;
///  - the UI groups the forms open in ("Default", "Third", "Dialog", "Tips");
///  - the prop-effect pool and the level camera rig, whose camera is the board's.
/// Safe to call again in the same scene: nothing is made twice.
void InstallGameServices();

/// Puts the game's services and its process-wide records back as a fresh process has them: the
/// services the main procedure starts and the level services (with their saved data forgotten),
/// the group downloads, the saved dictionary record, the platform's flags, the row-class prefix and
/// the media loader's tasks. For tests and benchmarks that start the game more than once in one
/// process.
void ResetGameServicesForTests();
