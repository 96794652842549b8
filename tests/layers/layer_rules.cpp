#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace layers {
namespace {
namespace fs = std::filesystem;

// Bottom up. The game subsystems are one library and include each other freely.
enum class Area { Engine, Framework, Core, Ui, Game, App, Samples, Devserver, Tools, Other };

Area AreaOf(const std::string& rel) {
  std::string top = rel.substr(0, rel.find('/'));
  if (top == rel) return Area::Other;  // a file at the root
  if (top == "engine") return Area::Engine;
  if (top == "framework") return Area::Framework;
  if (top == "core") return Area::Core;
  if (top == "ui") return Area::Ui;
  if (top == "startup" || top == "play" || top == "progression" || top == "home" || top == "platform")
    return Area::Game;
  if (top == "app") return Area::App;
  if (top == "samples") return Area::Samples;
  if (top == "devserver") return Area::Devserver;
  if (top == "tools" || top == "bench" || top == "tests") return Area::Tools;
  return Area::Other;
}

// What each area may include, besides folders the rule does not know (a library's header written
// with quotes). Only app/ includes app/, whatever the list says. No areas: anything (tools/, bench/,
// tests/).
struct Allowance {
  std::vector<Area> areas;
  const char* text;
};

Allowance AllowanceOf(Area from) {
  using A = Area;
  switch (from) {
    case A::Engine:
      return {{A::Engine}, "engine/ may include only engine/"};
    case A::Framework:
      return {{A::Engine, A::Framework}, "framework/ may include only engine/ and framework/"};
    case A::Core:
      return {{A::Engine, A::Framework, A::Core}, "core/ may include only engine/, framework/ and core/"};
    case A::Ui:
      return {{A::Engine, A::Framework, A::Core, A::Ui},
              "ui/ may include only engine/, framework/, core/ and ui/"};
    case A::Game:
      return {{A::Engine, A::Framework, A::Core, A::Ui, A::Game},
              "the game library may include only engine/, framework/, core/, ui/ and the game folders"};
    case A::App:
      return {{A::Engine, A::Framework, A::Core, A::Ui, A::Game, A::App},
              "app/ may include only the game library and the layers below it"};
    case A::Samples:
      return {{A::Engine, A::Samples}, "samples/ may include only engine/ and samples/"};
    case A::Devserver:  // serves packages with the framework's own resource and request code
      return {{A::Engine, A::Framework, A::Devserver},
              "devserver/ may include only engine/, framework/ and devserver/"};
    case A::Tools:
    case A::Other:
      break;
  }
  return {{}, ""};
}

bool IsEnginePrivate(const std::string& rel) {
  return rel.rfind("engine/", 0) == 0 && rel.find("/internal/") != std::string::npos;
}

bool MayReachEnginePrivate(const std::string& rel) {
  return rel.rfind("engine/", 0) == 0 || rel.rfind("tests/engine/", 0) == 0;
}

// The text between the quotes of `#include "..."` (spaces allowed around '#'), else empty.
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return {};
  size_t end = line.find('"', i + 1);
  if (end == std::string::npos) return {};
  return line.substr(i + 1, end - i - 1);
}

// Root-relative path of what `include` names from `fileRel`, as the compiler finds it: beside the
// including file first, then from the root (the one include directory every target has).
std::string Resolve(const fs::path& root, const std::string& fileRel, const std::string& include) {
  fs::path beside = (fs::path(fileRel).parent_path() / include).lexically_normal();
  std::error_code ec;
  if (fs::is_regular_file(root / beside, ec)) return beside.generic_string();
  return fs::path(include).lexically_normal().generic_string();
}

void CheckFile(const fs::path& root, const std::string& rel, Report& report) {
  std::ifstream in(root / rel);
  Area from = AreaOf(rel);
  Allowance allowed = AllowanceOf(from);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string include = QuotedInclude(line);
    if (include.empty()) continue;
    ++report.includes;
    std::string target = Resolve(root, rel, include);
    if (target.rfind("../", 0) == 0) continue;  // outside the tree
    Area to = AreaOf(target);
    auto add = [&](Rule rule, std::string why) {
      report.offences.push_back({rel, number, include, rule, std::move(why)});
    };
    if (to == Area::App && from != Area::App) {
      add(Rule::App, "app/ holds only main.cpp; nothing includes it");
    } else if (to != Area::Other && !allowed.areas.empty() &&
               std::find(allowed.areas.begin(), allowed.areas.end(), to) == allowed.areas.end()) {
      add(Rule::UpALayer, allowed.text);
    }
    if (IsEnginePrivate(target) && !MayReachEnginePrivate(rel))
      add(Rule::EnginePrivate, "an engine private header: only engine/ and tests/engine/ include it");
  }
  ++report.files;
}

bool Skipped(const fs::path& rel) {
  std::string s = rel.generic_string();
  std::string name = rel.filename().string();
  bool top = !rel.has_parent_path();
  return (top && (name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0)) || s == "tests/fixtures";
}

}  // namespace

Report CheckTree(const fs::path& root) {
  Report report;
  // A folder that cannot be read ends the walk with an error, never with a shorter, passing list.
  std::error_code walk;
  fs::recursive_directory_iterator it(root, walk);
  for (; !walk && it != fs::recursive_directory_iterator(); it.increment(walk)) {
    fs::path rel = it->path().lexically_relative(root);
    std::error_code entry;  // a dangling link is neither a folder nor a file: passed over
    if (it->is_directory(entry)) {
      if (Skipped(rel)) it.disable_recursion_pending();
      continue;
    }
    std::string ext = rel.extension().string();
    if ((ext == ".h" || ext == ".cpp") && it->is_regular_file(entry))
      CheckFile(root, rel.generic_string(), report);
  }
  if (walk) report.error = "cannot walk " + root.string() + ": " + walk.message();
  std::sort(report.offences.begin(), report.offences.end(), [](const Offence& a, const Offence& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return report;
}

std::string Format(const Offence& o) {
  return o.file + ":" + std::to_string(o.line) + ": includes \"" + o.include + "\": " + o.why;
}

}  // namespace layers
