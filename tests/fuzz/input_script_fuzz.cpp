// The scripted input format: any text either stops at a bad line (named in the message) or
// loads events in frame order that the frame loop hands out exactly once each and that the
// input system takes without fault.
#include <set>

#include "engine/input/input.h"
#include "fuzz_support.h"

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  // The documented example, and a drag and a key tap as the tools write them.
  return {
      {"example.txt",
       "# frame  action  arguments\n10  down   540 1500        # finger 0\n11  move   560 1400\n"
       "12  move   580 1300\n14  up     580 1300\n30  key    escape\n40  screenshot /tmp/a.png\n90  quit\n"},
      {"drag.txt", "5 down 100 200 1\n5 up 100 200 1\n6 keydown return\n7 keyup return\n8 cancel 1 2\n"},
      {"unsorted.txt", "\n\n20 move 1.5 -3\n3 down 0 0\n#x\n3 key space\n"},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::InputScript script;
  std::string error;
  if (!script.LoadText(std::string(fuzz::Text(data, size)), 1920.0f, &error)) {
    fuzz::Check(error.rfind("input script line ", 0) == 0, "a refused script names its line");
    fuzz::Check(script.events().empty() && script.finished(), "a refused script has no events");
    return 0;
  }
  const auto& events = script.events();
  for (size_t i = 1; i < events.size(); ++i)
    fuzz::Check(events[i - 1].frame <= events[i].frame, "events are in frame order");
  for (auto& e : events) fuzz::Check(e.frame >= 0, "no event before the first frame");
  fuzz::Check(script.lastFrame() == (events.empty() ? 0 : events.back().frame), "the last frame is the last event's");

  // Play it as the frame loop does, only at the frames that hold events.
  eng::Input::Reset();
  std::set<int> frames;
  for (auto& e : events) frames.insert(e.frame);
  size_t taken = 0;
  for (int frame : frames) {
    for (auto& ev : script.TakeDue(frame)) {
      fuzz::Check(ev.frame == frame, "an event is due at its own frame");
      ++taken;
      if (ev.kind == eng::ScriptedEvent::Kind::Pointer) eng::Input::Inject(ev.pointer);
      else if (ev.kind == eng::ScriptedEvent::Kind::Key) eng::Input::InjectKey(ev.key, ev.keyDown);
    }
    eng::Input::BeginFrame(1.0f / 60.0f);
    fuzz::Check(eng::Input::touchCount() >= 0, "touch count");
  }
  fuzz::Check(taken == events.size() && script.finished(), "every event is handed out exactly once");
  fuzz::Check(script.TakeDue(1 << 30).empty(), "nothing is handed out twice");
  eng::Input::Reset();
  return 0;
}
