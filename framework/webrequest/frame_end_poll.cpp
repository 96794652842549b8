#include "framework/webrequest/frame_end_poll.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/runtime/system.h"

namespace fw::net {

namespace {

std::vector<std::pair<int, std::function<void()>>>& Polls() {
  static std::vector<std::pair<int, std::function<void()>>> polls;
  return polls;
}
int gNextId = 1;

class FrameEndPollSystem : public eng::EngineSystem {
 public:
  void EndOfFrame() override {
    // Twice: what one module's answer starts may end in another module polled before it (a
    // download's success starts a check whose report is the resource module's).
    for (int pass = 0; pass < 2; ++pass) {
      // A poll may add or remove polls (a module made or shut down by an answer).
      std::vector<int> ids;
      for (auto& [id, poll] : Polls()) ids.push_back(id);
      for (int id : ids)
        for (auto& [pid, poll] : Polls())
          if (pid == id) {
            std::function<void()> f = poll;
            f();
            break;
          }
    }
  }
};

}  // namespace

int AddFrameEndPoll(std::function<void()> poll) {
  const int id = gNextId++;
  Polls().emplace_back(id, std::move(poll));
  return id;
}

void RemoveFrameEndPoll(int id) {
  std::erase_if(Polls(), [id](auto& p) { return p.first == id; });
}

void EnsureFrameEndPolls() {
  eng::Engine* e = eng::Engine::Current();
  if (e && !e->GetSystem<FrameEndPollSystem>()) e->AddSystem(std::make_unique<FrameEndPollSystem>());
}

}  // namespace fw::net
