// Fixture of the layout check tests: level play's fixture, for layouts checked alone and for maps
// the launcher has to refuse.
#pragma once

#include "tests/game/support/play_fixture.h"

namespace playtest {

class LayoutChecks : public PlayFixture {};

}  // namespace playtest
