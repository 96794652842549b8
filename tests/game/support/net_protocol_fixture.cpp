// The helpers of the server tests' fixture.
#include "tests/game/support/net_protocol_fixture.h"

#include <cstdlib>

namespace gametest {

std::string TmpDir() {
  const char* t = std::getenv("SORVANE_TEST_TMP");
  return t ? t : "/tmp";
}

NetCallBack Recorder(std::shared_ptr<Outcome> o) {
  return [o](CallBackStatus s, const NetValue& v) {
    ++o->calls;
    o->status = s;
    o->value = v;
  };
}

}  // namespace gametest
