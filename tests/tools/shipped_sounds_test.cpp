// The shipped sounds: every sound id the game's code plays has its row in the sound table and a
// file that the audio loader reads, of the kind the call expects; every file sits on its loudness
// target by ffmpeg's EBU R128 meter without clipping; effects start and end at rest, and music runs
// from its end into its start without a click.
// GCC 12 with the sanitizers reports std::function inside std::regex's automaton as maybe
// uninitialized (in the library's own code, not this file's); nothing here reads one uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "tools/gen-media/sound/loudness.h"
#include "tools/gen-media/sound/sound_main.h"
#include "tests/support/test_text.h"

namespace {
namespace fs = std::filesystem;

const std::string kSounds = std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/Sounds/";

struct ShippedRow {
  std::string asset;
  float volume = 0;
  int kind = 0;
  bool loop = false;
};

/// The shipped table, read by the game's own row class.
std::map<int, ShippedRow> ShippedTable() {
  std::map<int, ShippedRow> rows;
  std::istringstream lines(ReadFileText(std::string(SORVANE_ASSETS_DIR) + "/GameMain/VYQResources/DataTables/Txt/SoundInfo.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    VYQLogic::VYQSoundInfo row;
    EXPECT_TRUE(row.ParseDataRow(std::string_view(line), fw::UserData{})) << line;
    EXPECT_FALSE(rows.count(row.SoundId())) << "sound id " << row.SoundId() << " twice";
    rows[row.SoundId()] = {row.AssetName(), row.Volume(), row.Type(), row.Loop()};
  }
  return rows;
}

/// A sound id the code plays, where, and whether it is played as music.
struct PlayedId {
  int id;
  bool music;
  std::string where;
};

/// Every call that plays a sound by id in the game's code, its id read from a literal or from a
/// named constant. Arguments that are values known only at run time (a wrapper's parameter) are
/// the wrapper's callers' business and are found at those callers.
std::vector<PlayedId> PlayedIds(std::vector<std::string>& unresolved) {
  std::vector<std::pair<fs::path, std::string>> files;
  for (const char* dir : {"core", "ui", "startup", "play", "progression", "home", "platform", "app"})
    for (auto& e : fs::recursive_directory_iterator(fs::path(SORVANE_SOURCE_DIR) / dir)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        // Comments show calls as examples; only code counts.
        const std::string text = std::regex_replace(ReadFileText(e.path()), std::regex("//[^\n]*"), "");
        files.emplace_back(e.path(), text);
      }
    }
  std::map<std::string, int> constants;
  const std::regex constant(R"(\b(k\w*Sound\w*|k\w*Music\w*)\s*=\s*(\d+)\s*;)");
  for (auto& [path, text] : files)
    for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m)
      constants[(*m)[1]] = std::stoi((*m)[2]);

  // (call, whether it plays music, the id's argument position: 0 first, 1 after the component)
  const std::vector<std::tuple<std::string, bool, int>> calls = {
      {"PlayFx::PlaySound", false, 0},
      {"PlayFx::PlayUISound", false, 0},
      {"SoundExtension::PlayMusic", true, 1},
      {"SoundExtension::SwitchMusic", true, 1},
      {"SoundExtension::PlayUISound", false, 1},
      {"SoundExtension::PlaySoundById", false, 1}};
  std::vector<PlayedId> ids;
  for (auto& [path, text] : files)
    for (auto& [call, music, position] : calls) {
      const std::regex re(call +
                          (position == 0 ? R"(\(\s*([^,()]+)[,)])" : R"(\((?:[^,()]|\([^()]*\))+,\s*([^,()]+)[,)])"));
      for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m) {
        std::string arg = (*m)[1];
        arg.erase(arg.find_last_not_of(" \n\t") + 1);
        const std::string where = fs::relative(path, SORVANE_SOURCE_DIR).string() + ": " + call + "(" + arg + ")";
        if (std::regex_match(arg, std::regex(R"(\d+)"))) {
          ids.push_back({std::stoi(arg), music, where});
          continue;
        }
        if (arg.find(' ') != std::string::npos) continue;  // the function's own declaration
        const std::string name = arg.substr(arg.rfind(':') == std::string::npos ? 0 : arg.rfind(':') + 1);
        if (constants.count(name))
          ids.push_back({constants[name], music, where});
        else
          unresolved.push_back(where);
      }
    }
  return ids;
}

/// Click at the loop point, as a ratio: the step (and the change of slope) from the last sample
/// into the first against the same steps around it. A click is one step far larger than the
/// music's own; a seamless loop point is like any other, near 1 or under.
double SeamRatio(const int16_t* pcm, size_t frames, int channels) {
  double worst = 0;
  const long n = long(frames);
  for (int c = 0; c < channels; ++c) {
    auto at = [&](long i) { return double(pcm[size_t(((i % n) + n) % n) * size_t(channels) + size_t(c)]); };
    auto d1 = [&](long i) { return at(i + 1) - at(i); };
    auto d2 = [&](long i) { return at(i + 1) - 2 * at(i) + at(i - 1); };
    for (int order = 1; order <= 2; ++order) {
      auto d = [&](long i) { return order == 1 ? d1(i) : d2(i); };
      const double seam = order == 1 ? std::fabs(d(n - 1)) : std::max(std::fabs(d(n - 1)), std::fabs(d(n)));
      double e = 0;
      int count = 0;
      for (long k = -200; k <= 200; ++k)
        if (std::labs(k) > 2) e += d(n + k) * d(n + k), ++count;
      worst = std::max(worst, seam / std::max(std::sqrt(e / count), 1.0));
    }
  }
  return worst;
}

/// RMS in dBFS of frames [from, to).
double RmsDb(const int16_t* pcm, size_t from, size_t to, int channels) {
  double e = 0;
  for (size_t i = from * size_t(channels); i < to * size_t(channels); ++i) e += double(pcm[i]) * pcm[i];
  return 10 * std::log10(e / double((to - from) * size_t(channels)) / (32768.0 * 32768.0) + 1e-20);
}

}  // namespace

TEST(ShippedSounds, EverySoundIdPlayedInCodeHasItsRowAndAFileOfTheKindItIsPlayedAs) {
  const auto rows = ShippedTable();
  std::vector<std::string> unresolved;
  const auto played = PlayedIds(unresolved);
  // The scan finds the calls it should: the button's click by its constant, the music and a
  // sound of level play by literals.
  std::set<int> found;
  for (auto& p : played) found.insert(p.id);
  for (int id : {1, 3, 11, 16}) EXPECT_TRUE(found.count(id)) << "the scan missed sound " << id;
  for (auto& where : unresolved)
    EXPECT_TRUE(where.find("play/level/play_fx.cpp") != std::string::npos)
        << where << ": the id is neither a number nor a named constant";
  for (auto& p : played) {
    auto it = rows.find(p.id);
    ASSERT_NE(it, rows.end()) << p.where << ": sound " << p.id << " has no row in SoundInfo";
    EXPECT_EQ(it->second.kind, p.music ? 1 : 2) << p.where << ": sound " << p.id << " is of the other kind";
    const std::string file = kSounds + it->second.asset + ".ogg";
    ASSERT_TRUE(fs::exists(file)) << p.where << ": " << file << " is missing";
  }
  // Every row, played or kept for later, has a file that the game's loader reads.
  for (auto& [id, row] : rows) {
    EXPECT_TRUE(row.kind == 1 || row.kind == 2) << "sound " << id;
    EXPECT_TRUE(row.volume > 0 && row.volume <= 1) << "sound " << id << " volume " << row.volume;
    auto clip = eng::AudioClip::DecodeFile(kSounds + row.asset + ".ogg", row.asset);
    ASSERT_NE(clip, nullptr) << "sound " << id << ": " << row.asset << ".ogg";
    EXPECT_GT(clip->length(), 0.3f) << row.asset;
    if (row.kind == 1) {
      EXPECT_TRUE(row.loop) << "music " << id << " loops";
    }
  }
}

TEST(ShippedSounds, EveryRowIsPlayedByTheCodeOfItsEvent) {
  // Each row of the table and the event that plays it, with the file the call is in: a row that
  // nothing plays, or that moved away from its event, is found here.
  struct Event {
    int id;
    const char* what;
    const char* file;
  };
  const std::vector<Event> events = {
      {1, "the home form opens", "home/form/vyq_home_form.cpp"},
      {1, "the level's load form closes on the level", "play/forms/vyq_game_load_form.cpp"},
      {3, "a block is let go", "play/board/vyq_block.cpp"},
      {3, "a plain button is pressed", "ui/widgets/vyq_buttons.cpp"},
      {4, "a piece is picked up", "play/board/piece_sounds.cpp"},
      {5, "a level form's button", "play/forms/vyq_game_form.cpp"},
      {6, "a popup closes", "ui/forms/vyq_ugui_form_base.cpp"},
      {7, "a piece settles into another cell", "play/board/piece_sounds.cpp"},
      {8, "a dragged piece is stopped", "play/board/piece_sounds.cpp"},
      {9, "a star on the result form", "play/forms/vyq_win_forms.cpp"},
      {10, "the level is won", "play/level/vyq_jgame_service.cpp"},
      {11, "coins land", "ui/widgets/vyq_fly_coin_node.cpp"},
      {12, "the level is lost", "play/level/vyq_jgame_service.cpp"},
      {13, "the clock goes under its warning mark", "play/forms/vyq_game_form.cpp"},
      {14, "the clock runs out", "play/forms/vyq_game_form.cpp"},
      {15, "a linked group is let go", "play/board/vyq_link_block.cpp"},
      {16, "a block leaves through a door", "play/board/vyq_block.cpp"},
      {18, "the hammer strikes", "play/board/vyq_block.cpp"},
      {19, "the hammer's debris", "play/board/vyq_block.cpp"},
      {20, "the colour cleaner", "play/board/vyq_map_entity.cpp"},
      {21, "ice cracks", "play/board/vyq_special_items.cpp"},
      {22, "ice breaks", "play/board/vyq_special_items.cpp"},
      {23, "a key reaches a chain lock", "play/board/vyq_special_items.cpp"},
      {24, "a chain lock opens", "play/board/vyq_special_items.cpp"},
      {25, "a popup opens", "ui/forms/vyq_ugui_form_base.cpp"},
      {26, "a bomb's countdown steps", "play/board/vyq_special_items.cpp"},
      {21, "a bomb goes off", "play/board/vyq_special_items.cpp"},
      {28, "the freeze prop", "play/level/vyq_game_service.cpp"},
  };
  std::vector<std::string> unresolved;
  const auto played = PlayedIds(unresolved);
  std::set<int> listed;
  for (const Event& e : events) {
    listed.insert(e.id);
    const bool found = std::any_of(played.begin(), played.end(), [&](const PlayedId& p) {
      return p.id == e.id && p.where.rfind(std::string(e.file) + ":", 0) == 0;
    });
    EXPECT_TRUE(found) << "sound " << e.id << " (" << e.what << ") is not played in " << e.file;
  }
  for (auto& [id, row] : ShippedTable())
    EXPECT_TRUE(listed.count(id)) << "sound " << id << " (" << row.asset << ") has no event that plays it";
}

TEST(ShippedSounds, EachFileSitsOnItsLoudnessTargetWithoutClippingOrAClick) {
  using namespace genmedia::sound;
  for (auto& [id, row] : ShippedTable()) {
    SCOPED_TRACE("sound " + std::to_string(id) + " " + row.asset);
    const std::string file = kSounds + row.asset + ".ogg";
    Loudness l;
    std::string error;
    ASSERT_TRUE(MeasureFile(file, l, error)) << error;
    EXPECT_NEAR(l.integrated, row.kind == 1 ? kMusicLufs : kEffectLufs, 0.5);
    EXPECT_LE(l.truePeak, kCeilingDbtp);
    auto clip = eng::AudioClip::DecodeFile(file, row.asset);
    ASSERT_NE(clip, nullptr);
    const int16_t* pcm = clip->data();
    const size_t frames = clip->frames();
    const int ch = clip->channels();
    int16_t peak = 0;
    for (size_t i = 0; i < frames * size_t(ch); ++i) peak = std::max<int16_t>(peak, int16_t(std::abs(int(pcm[i]))));
    EXPECT_LT(peak, 32000) << "clipped";
    if (row.kind == 1) {
      EXPECT_LT(SeamRatio(pcm, frames, ch), 2.0) << "a click where the loop starts again";
      // No gap of silence before the loop starts again.
      EXPECT_GT(RmsDb(pcm, frames - size_t(0.05 * clip->frequency()), frames, ch), -45.0);
      EXPECT_GT(RmsDb(pcm, 0, size_t(0.05 * clip->frequency()), ch), -45.0);
    } else {
      // At rest at both ends: no step into the first sample or out of the last.
      for (int c = 0; c < ch; ++c) {
        EXPECT_LT(std::abs(pcm[size_t(c)]), 330) << "starts with a step";
        EXPECT_LT(std::abs(pcm[(frames - 1) * size_t(ch) + size_t(c)]), 330) << "ends with a step";
      }
      EXPECT_LT(RmsDb(pcm, frames - size_t(0.005 * clip->frequency()), frames, ch), -50.0) << "cut off";
    }
  }
}

TEST(ShippedSounds, TheSeamCheckTellsALoopFromACut) {
  // A tone of whole cycles loops smoothly; a quarter or a half cycle more, and the loop point
  // steps or turns at once.
  auto tone = [](double cycles) {
    const size_t n = 44100;
    std::vector<int16_t> pcm(n * 2);
    for (size_t i = 0; i < n; ++i)
      pcm[2 * i] = pcm[2 * i + 1] = int16_t(12000 * std::sin(2 * M_PI * cycles * double(i) / double(n)));
    return pcm;
  };
  auto whole = tone(440), step = tone(440.25), turn = tone(440.5);
  EXPECT_LT(SeamRatio(whole.data(), 44100, 2), 2.0);
  EXPECT_GT(SeamRatio(step.data(), 44100, 2), 5.0);
  EXPECT_GT(SeamRatio(turn.data(), 44100, 2), 5.0);
}
