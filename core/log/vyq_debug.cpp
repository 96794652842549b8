/*
 * Turns messages into single log entries and passes them to the engine's log. Gated methods ask
 * IsDeBug first; both kinds then reach Write, which lets MakeLine join message and stack trace and
 * picks the engine call for the level. The overload with a context object skips Write and hands
 * its text straight to the engine. Separate helpers fill composite formats and rewrite stack-trace
 * frames as links. No state is kept between calls, so the gate follows the configuration and
 * platform as they are at that moment.
 */
#include "core/log/vyq_debug.h"

#include "core/entry/platform_component_base.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/log.h"

#include "core/config/vyq_config_component.h"

namespace {
enum class Level { Info, Warning, Error };

// Performs no gate check of its own, so gated callers must test IsDeBug before they call it.
void Write(Level level, std::string_view message, std::string_view stackTrace) {
  std::string line = VYQDebug::MakeLine(message, stackTrace);
  switch (level) {
    case Level::Info: eng::Log::Info(line); break;
    case Level::Warning: eng::Log::Warning(line); break;
    case Level::Error: eng::Log::Error(line); break;
  }
}

std::string TagLine(std::string_view tag, std::string_view message) {
  std::string s;
  s.reserve(tag.size() + message.size() + 1);
  s.append(tag).append("=").append(message);
  return s;
}
}  // namespace

bool VYQDebug::IsDeBug() {
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  PlatformComponentBase* platform = VYQGameEntryBase::Platform();
  // Until both components are bound the gate is closed: gated messages from early start-up are
  // dropped, while ungated ones still get through.
  if (!config || !platform) return false;
  if (config->CustomBool("ShowAllLog")) return true;
  return platform->IsDebug();
}

void VYQDebug::Log(std::string_view message, const eng::Object* context) {
  eng::Log::Info(std::string(message), context);
}

void VYQDebug::Log(std::string_view tag, std::string_view message) {
  // Leaving here spares a closed gate the string that TagLine would build.
  if (!IsDeBug()) return;
  std::string text = TagLine(tag, message);
  if (IsDeBug()) Write(Level::Info, text, {});
}

void VYQDebug::Log(std::string_view message) {
  if (IsDeBug()) Write(Level::Info, message, {});
}

void VYQDebug::Log(std::string_view message, std::string_view /*color*/, std::string_view stackTrace) {
  if (IsDeBug()) Write(Level::Info, message, stackTrace);
}

void VYQDebug::Log0(std::string_view message, std::string_view /*color*/, std::string_view stackTrace) {
  Write(Level::Info, message, stackTrace);
}

void VYQDebug::Log2(std::string_view message, std::string_view /*color*/, std::string_view stackTrace) {
  if (IsDeBug()) Write(Level::Info, message, stackTrace);
}

void VYQDebug::LogGreen(std::string_view message, std::string_view stackTrace) { Log2(message, "228B22", stackTrace); }

// Goes through Log0 and so arrives at info level. VYQLogHelper's capture reports only error and
// exception entries to the platform, so text logged here causes no crash report; Error does.
void VYQDebug::LogError(std::string_view message, std::string_view stackTrace) { Log0(message, "FF0008", stackTrace); }

void VYQDebug::Info(std::string_view tag, std::string_view message) {
  if (!IsDeBug()) return;
  std::string text = TagLine(tag, message);
  if (IsDeBug()) Write(Level::Info, text, {});
}

void VYQDebug::Info(std::string_view message) {
  if (IsDeBug()) Write(Level::Info, message, {});
}

void VYQDebug::Info(std::string_view message, std::string_view /*color*/, std::string_view stackTrace) {
  if (IsDeBug()) Write(Level::Info, message, stackTrace);
}

void VYQDebug::Info0(std::string_view message, std::string_view /*color*/, std::string_view stackTrace) {
  Write(Level::Info, message, stackTrace);
}

void VYQDebug::LogWarning(std::string_view message, std::string_view stackTrace) {
  if (IsDeBug()) Write(Level::Warning, message, stackTrace);
}

void VYQDebug::LogWarning0(std::string_view message, std::string_view stackTrace) {
  Write(Level::Warning, message, stackTrace);
}

void VYQDebug::Error(std::string_view message, std::string_view stackTrace) {
  Write(Level::Error, message, stackTrace);
}

void VYQDebug::LogE(std::string_view message) {
  if (IsDeBug()) Error(message);
}

void VYQDebug::LogE0(std::string_view message, std::string_view stackTrace) { Error(message, stackTrace); }

std::string VYQDebug::GetMessage(std::string_view format, const Arg& a0, const Arg& a1, const Arg& a2, const Arg& a3) {
  const Arg args[] = {a0, a1, a2, a3};
  return GetMessageV(format, args, 4);
}

// Counts the leading arguments that are present and formats with those alone. With 5, absent, 7
// only the 5 is used, so a format that also names {1} comes back as raw text.
std::string VYQDebug::GetMessageV(std::string_view format, const Arg* args, size_t count) {
  // The arguments are a prefix run: the first absent one ends it.
  size_t n = 0;
  while (n < count && args[n].kind() != Arg::Kind::Null) ++n;
  // Skipping TryFormat keeps braces in a plain message exactly as written.
  if (n == 0) return std::string(format);
  std::string out;
  if (fw::text::TryFormat(format, std::span<const Arg>(args, n), out)) return out;
  return std::string(format);  // a placeholder without its argument: the raw text
}

// The stack trace must not be a view into out, because out is cleared before the trace is read.
void VYQDebug::OutLogMessage(std::string_view stackTrace, std::string& out) {
  out.clear();
  out.reserve(stackTrace.size() + 1);
  out += '\n';
  out.append(stackTrace);
}

std::string VYQDebug::MakeLine(std::string_view message, std::string_view stackTrace) {
  std::string line;
  // The fixed pieces add seven characters, so eight spare ones avoid a second allocation.
  line.reserve(message.size() + stackTrace.size() + 8);
  line.append(">> ").append(message).append(" \n \n").append(stackTrace);
  return line;
}

// Searches backwards, so digits in a file name don't win over a later line number: "Foo2.cs:120)"
// gives 8, the index of the 1 in 120.
int VYQDebug::ParseFileLineStartIndex(std::string_view text) {
  int i = int(text.size()) - 1;
  while (i >= 0 && !IsNumber(text[size_t(i)])) --i;
  if (i < 0) return -1;
  while (i > 0 && IsNumber(text[size_t(i - 1)])) --i;
  return i;
}

int VYQDebug::LogFileNameToFileLine(std::string_view text, int start) {
  int v = 0;
  for (size_t i = size_t(start < 0 ? 0 : start); i < text.size() && IsNumber(text[i]); ++i) {
    // Tested before the multiplication: v is at most 100000000 here, so the next value is at most
    // 1000000009 and fits an int.
    if (v > 100000000) break;  // a line number, not an overflow
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

std::string VYQDebug::GetRealFileName(std::string_view frame) {
  static constexpr std::string_view kAt = "(at ";
  size_t a = frame.find(kAt);
  int lineStart = ParseFileLineStartIndex(frame);
  // The last digit run must start at least one character after "(at ", which leaves room for the
  // separator that is cut off below.
  if (a == std::string_view::npos || lineStart < 0 || size_t(lineStart) < a + kAt.size() + 1) return std::string(frame);
  int line = LogFileNameToFileLine(frame, lineStart);
  std::string_view prefix = frame.substr(0, a + kAt.size());
  // For "F (at a/b.cs:12)" a is 2 and lineStart is 13, so the path starts at 6 and is 6 long:
  // "a/b.cs". The minus one drops the colon.
  std::string_view path = frame.substr(a + kAt.size(), size_t(lineStart) - 1 - (a + kAt.size()));
  return fw::text::Format("{0}<a href=\"{1}\" line=\"{2}\">{3}:{4}</a>)", prefix, path, line, path, line);
}
