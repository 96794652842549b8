#include "tools/gen-media/sound/loudness.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "tools/gen-media/sound/synth.h"

namespace genmedia::sound {

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

/// The number after `key` in the meter's closing summary.
bool SummaryValue(const std::string& text, const std::string& key, double& value) {
  const size_t summary = text.rfind("Summary:");
  if (summary == std::string::npos) return false;
  const size_t at = text.find(key, summary);
  if (at == std::string::npos) return false;
  const char* p = text.c_str() + at + key.size();
  while (*p == ' ') ++p;
  if (std::strncmp(p, "-inf", 4) == 0) {
    value = -100;
    return true;
  }
  char* end = nullptr;
  value = std::strtod(p, &end);
  return end != p;
}

bool Run(const std::string& input, Loudness& out, std::string& error) {
  const std::string cmd = "ffmpeg -nostdin -hide_banner -nostats " + input +
                          " -filter:a ebur128=peak=true:framelog=verbose -f null - 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    error = "cannot start ffmpeg";
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
    // Only the summary is read; the per-frame lines are skipped as they come.
    text.append(buf, n);
    if (text.size() > (1u << 16)) text.erase(0, text.size() - (1u << 15));
  }
  const int rc = pclose(p);
  if (rc != 0 || !SummaryValue(text, "I:", out.integrated) || !SummaryValue(text, "Peak:", out.truePeak)) {
    error = "the ffmpeg loudness meter failed (is ffmpeg installed?): " + text.substr(text.size() > 300 ? text.size() - 300 : 0);
    return false;
  }
  SummaryValue(text, "LRA:", out.range);
  return true;
}

}  // namespace

bool MeasureFile(const std::string& path, Loudness& out, std::string& error) {
  return Run("-i " + Quote(path), out, error);
}

bool MeasureSamples(const std::vector<float>& interleaved, int channels, Loudness& out, std::string& error) {
  static std::atomic<int> counter{0};
  const std::filesystem::path tmp = std::filesystem::temp_directory_path() /
                                    ("gen-media-sound-" + std::to_string(getpid()) + "-" +
                                     std::to_string(counter++) + ".f32");
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(float)));
    if (!f) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  const bool ok = Run("-f f32le -ar " + std::to_string(kRate) + " -ac " + std::to_string(channels) + " -i " +
                          Quote(tmp.string()),
                      out, error);
  std::error_code ec;
  std::filesystem::remove(tmp, ec);
  return ok;
}

void ApplyGain(std::vector<float>& x, double db) {
  const float g = Db(db);
  for (float& s : x) s *= g;
}

namespace {

/// Holds every frame's peak under `ceiling`: the gain each frame needs, as the lowest over a
/// window around it, smoothed over half that window, so the gain moves before a peak arrives
/// and recovers after it without a step.
void Limit(std::vector<float>& x, int channels, float ceiling) {
  const size_t frames = x.size() / size_t(channels);
  std::vector<float> need(frames, 1.0f);
  for (size_t i = 0; i < frames; ++i) {
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(x[i * size_t(channels) + size_t(c)]));
    if (peak > ceiling) need[i] = ceiling / peak;
  }
  const size_t half = Samples(0.003);
  std::vector<float> low(frames);
  std::deque<size_t> q;  // a sliding minimum over [i - half, i + half]
  for (size_t i = 0, j = 0; i < frames; ++i) {
    for (; j < frames && j <= i + half; ++j) {
      while (!q.empty() && need[q.back()] >= need[j]) q.pop_back();
      q.push_back(j);
    }
    while (q.front() + half < i) q.pop_front();
    low[i] = need[q.front()];
  }
  // An average over half the window stays at or under the need at every peak.
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + low[i];
  const size_t r = half / 2;
  for (size_t i = 0; i < frames; ++i) {
    const size_t a = i > r ? i - r : 0, b = std::min(frames, i + r + 1);
    const float g = float((prefix[b] - prefix[a]) / double(b - a));
    for (int c = 0; c < channels; ++c) x[i * size_t(channels) + size_t(c)] *= g;
  }
}

}  // namespace

bool Normalise(std::vector<float>& x, int channels, double target, double ceiling, std::string& error) {
  Loudness m;
  if (!MeasureSamples(x, channels, m, error)) return false;
  if (m.integrated <= -69) {
    error = "the sound is silent to the meter";
    return false;
  }
  for (int round = 0; round < 8; ++round) {
    ApplyGain(x, target - m.integrated);
    if (!MeasureSamples(x, channels, m, error)) return false;
    if (m.truePeak > ceiling) {
      // Sample peaks sit a little under true peaks; aim under the ceiling by that much.
      Limit(x, channels, Db(ceiling - 0.6 - 0.2 * round));
      if (!MeasureSamples(x, channels, m, error)) return false;
      continue;
    }
    if (std::fabs(m.integrated - target) < 0.25) return true;
  }
  error = "cannot reach " + std::to_string(target) + " LUFS under " + std::to_string(ceiling) +
          " dBTP (now " + std::to_string(m.integrated) + " LUFS, " + std::to_string(m.truePeak) + " dBTP)";
  return false;
}

}  // namespace genmedia::sound
