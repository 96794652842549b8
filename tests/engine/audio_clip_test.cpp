// Audio clips: decoding files of several formats into the mixer format, and refusing bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

using namespace eng;

namespace {

// A RIFF/WAVE file with a sine of `amplitude` (0..1) in every channel.
std::string MakeWav(int rate, int channels, int bits, float seconds, float amplitude, float hz = 440) {
  // Rounds to the nearest whole frame: 0.25 s at 22050 Hz is 5512.5, which becomes 5513. The clip
  // length checked later may therefore differ a little from the requested one.
  int frames = int(std::lround(seconds * float(rate)));
  int bytesPer = bits / 8;
  std::string data;
  for (int f = 0; f < frames; ++f) {
    float s = amplitude * std::sin(2.0f * 3.14159265f * hz * float(f) / float(rate));
    for (int c = 0; c < channels; ++c) {
      // WAV stores 8-bit samples as unsigned bytes centred on 128. A peak of 0.6 gives 128 + 76.2,
      // stored as 204.
      if (bits == 8) {
        data.push_back(char(uint8_t(std::lround(128 + s * 127))));
      } else {
        // 16-bit samples are signed and stored low byte first. Scaling by 32767 keeps an amplitude
        // of 1 inside the int16 range.
        int16_t v = int16_t(std::lround(s * 32767));
        data.push_back(char(v & 0xff));
        data.push_back(char((v >> 8) & 0xff));
      }
    }
  }
  // Writes the bytes one by one, lowest first, so the file is the same whatever the byte order of
  // the machine.
  auto u32 = [](std::string& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [](std::string& o, uint16_t v) {
    o.push_back(char(v & 0xff));
    o.push_back(char(v >> 8));
  };
  std::string w = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and 8
  // for the data chunk's header make 36, plus the samples.
  u32(w, uint32_t(36 + data.size()));
  w += "WAVEfmt ";
  u32(w, 16);
  // Format 1 is plain uncompressed PCM.
  u16(w, 1);
  u16(w, uint16_t(channels));
  u32(w, uint32_t(rate));
  // Bytes per second, then bytes per frame. Mono 16-bit at 22050 Hz gives 44100 and 2.
  u32(w, uint32_t(rate * channels * bytesPer));
  u16(w, uint16_t(channels * bytesPer));
  u16(w, uint16_t(bits));
  w += "data";
  u32(w, uint32_t(data.size()));
  return w + data;
}

// Finds the largest absolute sample of one side. It steps by 2 because decoded clips are
// interleaved stereo, so channel must be 0 or 1. Samples are widened to int first, so -32768 has a
// valid absolute value. A clip without frames gives 0.
int PeakOfChannel(const AudioClip& c, int channel) {
  int peak = 0;
  for (size_t f = 0; f < c.frames(); ++f) peak = std::max(peak, std::abs(int(c.data()[f * 2 + size_t(channel)])));
  return peak;
}

// Gives each test a folder that acts as an override root, so files written there load through
// normal asset paths. Error lines logged during the test are collected in errors.
struct ClipFiles : ::testing::Test {
  std::string dir;
  int logId = 0;
  std::vector<std::string> errors;
  void SetUp() override {
    // The test environment must set SORVANE_TEST_TMP: a std::string cannot be built from the null
    // that getenv returns for a variable that is not set.
    dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/audio-clips";
    std::filesystem::create_directories(dir + "/Sounds");
    Assets::AddOverrideRoot(dir);
    AudioClip::RegisterLoader();
    // The listener captures this, so TearDown has to remove it before the fixture is destroyed.
    logId = Log::AddListener([this](const std::string& t, const std::string&, LogType type) {
      if (type == LogType::Error) errors.push_back(t);
    });
  }
  void TearDown() override {
    Log::RemoveListener(logId);
    Assets::ClearOverrideRoots();
  }
  // Returns the asset path to load, not the path on disk. Binary mode stops newline bytes in the
  // sound data from being translated on some platforms.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/Sounds/" + name, std::ios::binary) << bytes;
    return "Assets/Sounds/" + name;
  }
  // Static, so that the plain functions and captureless lambdas in the case tables can call it. A
  // file that cannot be opened gives an empty string.
  static std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(SORVANE_FIXTURES) + "/audio/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

struct WavCase {
  const char* name;
  int rate, channels, bits;
  float seconds, amplitude;
};

class WavFormats : public ClipFiles, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavFormats, DecodeToStereo44kWithLengthAndLevelKept) {
  const WavCase& c = GetParam();
  std::string path = Write(std::string(c.name) + ".wav", MakeWav(c.rate, c.channels, c.bits, c.seconds, c.amplitude));
  auto clip = Assets::Load<AudioClip>(path);
  ASSERT_TRUE(clip) << (errors.empty() ? "" : errors.back());
  EXPECT_EQ(clip->channels(), 2);
  // Whatever the source was, the decoded clip is in the mixer format; the source's own values are
  // kept apart for information.
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->sourceChannels(), c.channels);
  EXPECT_EQ(clip->sourceFrequency(), c.rate);
  EXPECT_NEAR(clip->length(), c.seconds, 0.002f);
  EXPECT_EQ(clip->name(), c.name);
  // A mono file plays at its own level on both sides (not lowered by an upmix).
  int expected = int(c.amplitude * 32767);
  for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(PeakOfChannel(*clip, ch), expected, expected * 0.03 + 300) << ch;
}

INSTANTIATE_TEST_SUITE_P(Audio, WavFormats,
                         ::testing::Values(WavCase{"mono16_22k", 22050, 1, 16, 0.25f, 0.5f},
                                           WavCase{"stereo16_44k", 44100, 2, 16, 0.4f, 0.8f},
                                           WavCase{"mono8_8k", 8000, 1, 8, 0.3f, 0.6f},
                                           WavCase{"stereo16_48k", 48000, 2, 16, 1.0f, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipFiles, OggDecodes) {
  std::string path = Write("tone.ogg", Fixture("tone-440hz-0.5s.ogg"));
  auto clip = Assets::Load<AudioClip>(path);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sourceChannels(), 1);
  EXPECT_EQ(clip->sourceFrequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.5f, 0.002f);
  EXPECT_NEAR(PeakOfChannel(*clip, 0), 4096, 300);  // the fixture is a sine at 1/8 of full scale
  // One source channel is copied to both sides, so the peaks must match exactly.
  EXPECT_EQ(PeakOfChannel(*clip, 0), PeakOfChannel(*clip, 1));
}

struct BadCase {
  const char* name;
  const char* file;  // written under Sounds/ unless empty
  // A plain function pointer, which lambdas without captures convert to. Null means that no file
  // is written, which makes the missing-file case.
  std::string (*bytes)();
};

class BadFiles : public ClipFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, LogAndGiveNoClip) {
  const BadCase& c = GetParam();
  std::string path = "Assets/Sounds/" + std::string(c.file);
  if (c.bytes) Write(c.file, c.bytes());
  auto clip = Assets::Load<AudioClip>(path);
  EXPECT_FALSE(clip);
  // Stops the test here if nothing was logged, since the message below calls errors.front().
  ASSERT_FALSE(errors.empty());
  // It is enough that one of the lines names the asset, as a decoder may log further lines of its
  // own.
  bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(path) != std::string::npos; });
  EXPECT_TRUE(named) << errors.front();
}

// The header-only file is cut at 40 bytes: 12 for the RIFF header, 24 for the fmt chunk and 4 for
// the "data" tag, so it ends just before the data size.
INSTANTIATE_TEST_SUITE_P(
    Audio, BadFiles,
    ::testing::Values(
        BadCase{"Missing", "missing.ogg", nullptr},
        BadCase{"Empty", "empty.wav", [] { return std::string(); }},
        BadCase{"TextAsOgg", "text.ogg", [] { return std::string("this is not a sound file at all, just words\n"); }},
        BadCase{"WavHeaderOnly", "header.wav", [] { return MakeWav(22050, 1, 16, 0.5f, 0.5f).substr(0, 40); }},
        BadCase{"RandomBytes", "noise.wav",
                [] {
                  std::string s(4096, '\0');
                  uint32_t x = 12345;
                  // Unsigned arithmetic wraps round, and the top byte of each step is used. The
                  // fixed start value makes the same noise in every run, so a failure can be
                  // repeated.
                  for (char& ch : s) ch = char((x = x * 1664525u + 1013904223u) >> 24);
                  return s;
                }},
        BadCase{"OggCutInHeaders", "cut.ogg", [] { return ClipFiles::Fixture("tone-440hz-0.5s.ogg").substr(0, 120); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound decoded ahead on a worker loads with the samples and log lines of a decode at the load,
// whatever happened to its file in between.
struct AheadCase {
  const char* name;
  std::string (*before)();  // the file when the decode starts ahead (none: missing)
  std::string (*after)();   // the file at the load (none: removed)
  bool workerDone;          // else the load may find the worker busy and stop it
};

class DecodedAhead : public ClipFiles, public ::testing::WithParamInterface<AheadCase> {
  void TearDown() override {
    // Some cases end with a decode still pending, which would otherwise be counted in the next
    // test's PendingAhead.
    AudioClip::DropAhead();
    ClipFiles::TearDown();
  }
};

std::string ToneOgg() { return ClipFiles::Fixture("tone-440hz-0.5s.ogg"); }
// The two WAVs differ in rate, channels, length, level and pitch, so samples from the wrong
// version of the file cannot pass the comparison.
std::string LowWav() { return MakeWav(22050, 1, 16, 0.3f, 0.5f, 220); }
std::string HighWav() { return MakeWav(48000, 2, 16, 0.4f, 0.25f, 880); }
std::string Words() { return "this is not a sound file at all, just words\n"; }

TEST_P(DecodedAhead, LoadsWhatTheFileHoldsAtTheLoad) {
  const AheadCase& c = GetParam();
  const std::string file = std::string(c.name) + ".ogg";
  const std::string path = "Assets/Sounds/" + file;
  // The name ends in .ogg even where the bytes are a WAV, so decoding has to go by the content and
  // not by the extension.
  if (c.before) Write(file, c.before());
  AudioClip::DecodeAhead(path);
  AudioClip::DecodeAhead(path);  // once per path
  EXPECT_EQ(AudioClip::PendingAhead(), 1u);
  if (c.workerDone) {
    // Waits at most 500 x 10 ms, about 5 s, so a stuck worker fails the test and does not hang it.
    for (int i = 0; i < 500 && !AudioClip::AheadDone(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(AudioClip::AheadDone(path));
  }
  // Changes the file after the decode was requested. A result decoded from the old bytes must then
  // not be used by the load.
  if (c.after) Write(file, c.after());
  else std::filesystem::remove(dir + "/Sounds/" + file);

  auto clip = Assets::Load<AudioClip>(path);
  // A load that finds no file never reaches the clip's loader; that decode waits to be dropped.
  EXPECT_EQ(AudioClip::PendingAhead(), c.after ? 0u : 1u);
  // Taken before the reference decode below, which may log errors of its own that do not belong to
  // the load.
  const std::vector<std::string> aheadErrors = errors;
  errors.clear();
  std::shared_ptr<AudioClip> expected;
  if (c.after) {
    const std::string bytes = c.after();
    // The reference is a direct decode of the bytes now in the file; the load must give the same
    // result, or fail where this fails.
    expected = AudioClip::Decode(bytes.data(), bytes.size(), path);
  }
  ASSERT_EQ(bool(clip), bool(expected));
  if (expected) {
    EXPECT_EQ(clip->name(), c.name);
    EXPECT_EQ(clip->sourceChannels(), expected->sourceChannels());
    EXPECT_EQ(clip->sourceFrequency(), expected->sourceFrequency());
    // Must stop the test on a mismatch, because the sample comparison below reads frames x 2
    // values from both clips.
    ASSERT_EQ(clip->frames(), expected->frames());
    EXPECT_TRUE(std::equal(clip->data(), clip->data() + clip->frames() * 2, expected->data()));
    EXPECT_TRUE(aheadErrors.empty()) << aheadErrors.front();
  } else {
    // The load's lines only: the worker logs nothing of its own.
    ASSERT_FALSE(aheadErrors.empty());
    // Finding the text at position 0 means that the line starts with it. A removed file gives no
    // such line, as its load fails before any decoding.
    const auto decodeLines = std::count_if(aheadErrors.begin(), aheadErrors.end(), [&](const std::string& e) {
      return e.rfind("audio: cannot decode '" + path + "'", 0) == 0;
    });
    EXPECT_EQ(decodeLines, c.after ? 1 : 0);
    EXPECT_NE(aheadErrors.back().find(path), std::string::npos) << aheadErrors.back();
  }
}

// The busy variants do not wait for the worker, so the load may meet it at any stage; the expected
// result is the same.
INSTANTIATE_TEST_SUITE_P(Audio, DecodedAhead,
                         ::testing::Values(AheadCase{"Unchanged", ToneOgg, ToneOgg, true},
                                           AheadCase{"UnchangedWorkerBusy", ToneOgg, ToneOgg, false},
                                           AheadCase{"Rewritten", LowWav, HighWav, true},
                                           AheadCase{"RewrittenWorkerBusy", LowWav, HighWav, false},
                                           AheadCase{"AppearsAfter", nullptr, LowWav, true},
                                           AheadCase{"Removed", ToneOgg, nullptr, true},
                                           AheadCase{"NotASound", Words, Words, true},
                                           AheadCase{"DamagedAfter", ToneOgg, Words, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipFiles, DecodesAheadAreBoundedAndDropped) {
  // Six requests go in and 4 stay pending, which bounds the memory held by decoded sounds that
  // nobody has loaded yet.
  for (int i = 0; i < 6; ++i) AudioClip::DecodeAhead(Write("many" + std::to_string(i) + ".wav", LowWav()));
  EXPECT_EQ(AudioClip::PendingAhead(), 4u);
  // The dropped ones load as usual.
  EXPECT_TRUE(Assets::Load<AudioClip>("Assets/Sounds/many0.wav"));
  // A load takes the pending decode of its path, which would leave 3. The count staying at 4 shows
  // that many0 was among the dropped ones.
  EXPECT_EQ(AudioClip::PendingAhead(), 4u);
  AudioClip::DropAhead();
  EXPECT_EQ(AudioClip::PendingAhead(), 0u);
  AudioClip::DecodeAhead("Sounds/outside.wav");  // not an asset path
  EXPECT_EQ(AudioClip::PendingAhead(), 0u);
}

TEST(AudioClipSamples, FromSamplesResamplesAndRejectsBadInput) {
  std::vector<float> mono(22050, 0.5f);
  auto clip = AudioClip::FromSamples("half", mono.data(), mono.size(), 1, 22050);
  ASSERT_TRUE(clip);
  // One second of mono at 22050 Hz becomes 44100 stereo frames. A level of 0.5 is about 16384 in
  // 16 bits, and index 1000 is the left sample of frame 500.
  EXPECT_EQ(clip->frames(), 44100u);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_NEAR(clip->data()[1000], 16384, 2);
  // No samples, three channels and a rate of zero are each refused with a null clip.
  EXPECT_FALSE(AudioClip::FromSamples("none", mono.data(), 0, 1, 22050));
  EXPECT_FALSE(AudioClip::FromSamples("chans", mono.data(), mono.size(), 3, 22050));
  EXPECT_FALSE(AudioClip::FromSamples("rate", mono.data(), mono.size(), 1, 0));
}

}  // namespace
