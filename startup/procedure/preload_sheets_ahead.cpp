#include "startup/procedure/preload_sheets_ahead.h"

#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/idle_priority.h"
#include "engine/render/texture.h"

namespace PreloadSheetsAhead {

namespace {

// Lives until the process's exit, which waits for the worker (a sheet takes tens of ms at most).
struct Worker {
  std::mutex mu;
  std::vector<std::shared_ptr<void>> held;
  bool started = false, released = false;
  std::thread thread;

  ~Worker() {
    {
      std::lock_guard<std::mutex> lk(mu);
      released = true;
    }
    if (thread.joinable()) thread.join();
  }
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

}  // namespace

void Start(std::vector<std::string> atlasAssets) {
  Worker& w = TheWorker();
  std::lock_guard<std::mutex> lk(w.mu);
  if (w.started || w.released) return;
  w.started = true;
  w.thread = std::thread([&w, atlasAssets = std::move(atlasAssets)] {
    // Only on a core the start's frames leave idle (the network waits); the preload's loads draw
    // what is not ready by then themselves.
    eng::LowerToIdlePriority();
    for (const std::string& asset : atlasAssets) {
      {
        std::lock_guard<std::mutex> lk(w.mu);
        if (w.released) return;
      }
      std::shared_ptr<void> drawn = eng::SpriteAtlas::DrawSheetAhead(asset);
      std::lock_guard<std::mutex> lk(w.mu);
      if (w.released) return;  // the preload is over: nobody will take it
      if (drawn) w.held.push_back(std::move(drawn));
    }
  });
}

void Release() {
  std::vector<std::shared_ptr<void>> gone;
  Worker& w = TheWorker();
  std::lock_guard<std::mutex> lk(w.mu);
  w.released = true;
  gone.swap(w.held);
}

}  // namespace PreloadSheetsAhead
