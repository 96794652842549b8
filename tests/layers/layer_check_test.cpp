// The layer check on made-up trees: every rule it enforces is caught at its file and line, and the
// includes the layers allow (or that lie in skipped folders) are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/layers/layer_rules.h"

namespace {
namespace fs = std::filesystem;
using layers::Rule;

struct Case {
  const char* file;             // the including file, relative to the made-up root
  const char* include;          // what it includes, as written
  std::optional<Rule> offence;  // the rule it breaks, if any
  bool inTree = true;           // false: a library's header, not in the tree
};

constexpr std::optional<Rule> kFine = std::nullopt;

// Includes that break one rule each.
const Case kOffending[] = {
    {"engine/render/a.cpp", "framework/base/fw.h", Rule::UpALayer},
    {"engine/render/a.cpp", "tests/engine/util.h", Rule::UpALayer},
    {"engine/scene/b.h", "../../core/entry/c.h", Rule::UpALayer},  // up a layer by a relative path
    {"framework/ui/a.cpp", "core/entry/c.h", Rule::UpALayer},
    {"framework/ui/a.cpp", "ui/forms/u.h", Rule::UpALayer},
    {"framework/ui/b.h", "play/board/p.h", Rule::UpALayer},
    {"core/data/a.cpp", "ui/forms/u.h", Rule::UpALayer},
    {"core/data/a.cpp", "home/form/h.h", Rule::UpALayer},
    {"ui/forms/a.cpp", "startup/entry/s.h", Rule::UpALayer},
    {"ui/forms/a.cpp", "samples/demo.h", Rule::UpALayer},
    {"play/board/a.cpp", "app/main.cpp", Rule::App},
    {"tools/playtest/main.cpp", "app/main.cpp", Rule::App},
    {"tests/game/a_test.cpp", "app/main.cpp", Rule::App},
    {"samples/demo.cpp", "framework/base/fw.h", Rule::UpALayer},
    {"samples/demo.cpp", "play/board/p.h", Rule::UpALayer},
    {"devserver/server.cpp", "core/entry/c.h", Rule::UpALayer},
    {"framework/ui/b.h", "engine/render/internal/batch.h", Rule::EnginePrivate},
    {"ui/forms/a.cpp", "engine/render/internal/batch.h", Rule::EnginePrivate},
    {"samples/demo.cpp", "engine/render/internal/batch.h", Rule::EnginePrivate},
    {"tests/ui/b_test.cpp", "engine/render/internal/batch.h", Rule::EnginePrivate},
};

// Includes the layers allow, and offences in folders the check does not read.
const Case kAllowed[] = {
    {"engine/render/a.cpp", "engine/render/internal/batch.h", kFine},
    {"engine/render/a.cpp", "camera.h", kFine},  // beside the file: engine/render/camera.h
    {"engine/ui/c.cpp", "engine/render/internal/batch.h", kFine},
    {"tests/engine/e_test.cpp", "engine/render/internal/batch.h", kFine},
    {"tests/engine/e_test.cpp", "util.h", kFine},
    {"framework/ui/a.cpp", "engine/render/camera.h", kFine},
    {"core/data/a.cpp", "framework/base/fw.h", kFine},
    {"ui/forms/a.cpp", "core/entry/c.h", kFine},
    {"play/board/a.cpp", "home/form/h.h", kFine},
    {"home/form/h.cpp", "play/board/p.h", kFine},
    {"play/board/a.cpp", "ui/forms/u.h", kFine},
    {"app/main.cpp", "startup/entry/s.h", kFine},
    {"samples/demo.cpp", "engine/render/camera.h", kFine},
    {"samples/demo.cpp", "samples/demo.h", kFine},
    {"devserver/server.cpp", "framework/base/fw.h", kFine},
    {"devserver/server.cpp", "httplib.h", kFine, false},  // a library's header written with quotes
    {"tools/playtest/main.cpp", "play/board/p.h", kFine},
    {"bench/b.cpp", "samples/demo.h", kFine},
    {"tests/game/a_test.cpp", "tools/model/level.h", kFine},
    {"build/engine/x.cpp", "app/main.cpp", kFine},
    {"build-sanitize/engine/x.cpp", "framework/base/fw.h", kFine},
    {"tests/fixtures/x.h", "app/main.cpp", kFine},
};

struct Made {
  std::string file;
  int line;
  std::string include;
  bool operator<(const Made& o) const {
    return std::tie(file, line, include) < std::tie(o.file, o.line, o.include);
  }
};

class LayerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("SORVANE_TEST_TMP");
    root_ = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
            ("layers-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes the cases into files, one include a line after a top comment and a system include, and
  // gives each case's line. Included files exist (a library's aside), so includes beside a file
  // resolve there.
  std::map<Made, std::optional<Rule>> Write(const std::vector<Case>& cases) {
    std::map<std::string, std::vector<const Case*>> byFile;
    for (const Case& c : cases) byFile[c.file].push_back(&c);
    std::map<Made, std::optional<Rule>> made;
    for (const auto& [file, list] : byFile) {
      fs::create_directories((root_ / file).parent_path());
      std::ofstream out(root_ / file);
      out << "// made up\n#include <vector>\n";
      int line = 2;
      for (const Case* c : list) {
        out << "#include \"" << c->include << "\"\n";
        made[{file, ++line, c->include}] = c->offence;
        std::string include = c->include;
        bool beside = include.find('/') == std::string::npos || include.rfind("../", 0) == 0;
        if (c->inTree) Touch(beside ? root_ / fs::path(file).parent_path() / include : root_ / include);
      }
    }
    return made;
  }

  static void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    if (!fs::exists(p)) std::ofstream(p) << "#pragma once\n";
  }

  fs::path root_;
};

TEST_F(LayerCheck, CatchesEachRuleAtItsFileAndLine) {
  std::vector<Case> cases(std::begin(kOffending), std::end(kOffending));
  cases.insert(cases.end(), std::begin(kAllowed), std::end(kAllowed));
  std::map<Made, std::optional<Rule>> made = Write(cases);

  layers::Report report = layers::CheckTree(root_);
  std::set<Made> found;
  for (const layers::Offence& o : report.offences) {
    Made key{o.file, o.line, o.include};
    EXPECT_TRUE(found.insert(key).second) << "reported twice: " << layers::Format(o);
    auto it = made.find(key);
    ASSERT_NE(it, made.end()) << "not an include that was written: " << layers::Format(o);
    EXPECT_TRUE(it->second.has_value()) << "an allowed include reported: " << layers::Format(o);
    if (it->second) {
      EXPECT_EQ(int(*it->second), int(o.rule)) << layers::Format(o);
    }
  }
  for (const auto& [key, rule] : made) {
    if (rule) {
      EXPECT_TRUE(found.count(key)) << "missed: " << key.file << ":" << key.line << " " << key.include;
    }
  }

  // The compiler's form, so an editor jumps to the line.
  ASSERT_FALSE(report.offences.empty());
  const layers::Offence& first = report.offences.front();
  EXPECT_EQ(layers::Format(first), first.file + ":" + std::to_string(first.line) + ": includes \"" +
                                       first.include + "\": " + first.why);
}

TEST_F(LayerCheck, CleanTreePasses) {
  Write(std::vector<Case>(std::begin(kAllowed), std::end(kAllowed)));
  layers::Report report = layers::CheckTree(root_);
  for (const layers::Offence& o : report.offences) ADD_FAILURE() << layers::Format(o);
  EXPECT_GT(report.includes, 0);
}

}  // namespace
