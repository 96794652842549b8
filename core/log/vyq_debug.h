// VYQDebug: the one door through which the game writes diagnostic text.
//
// Entry points differ in whether they are gated, at which level of the engine's log they write and
// how the message is put together. Gated ones write only while IsDeBug() is true: the
// configuration's "ShowAllLog" is on, or (only when it is off) the platform reports a debug build;
// both components must be bound. Ungated ones (Error and the names ending in 0, plus LogError and
// Log with a context object) always write. Colour arguments are carried by the call only and never
// reach the output.
//
// A line is ">> " + message + " \n " + "\n" + stack trace (empty when none). Composed entry points
// fill a composite format ({0}..{3}) with the run of arguments up to the first absent one; a format
// that does not fit its arguments writes the format text unchanged. Nothing here throws.
#pragma once

#include <string>
#include <string_view>

#include "framework/utility/text.h"

namespace eng {
class Object;
}

class VYQDebug {
 public:
  using Arg = fw::FormatArg;  // an absent argument is fw::FormatArg() (kind Null)

  static constexpr std::string_view kLogColor = "FFCC00";
  static constexpr std::string_view kInfoColor = "3CE310";

  /// The gate (computed anew on every call).
  static bool IsDeBug();

  // ---- message entry points ----
  /// Always, info: the message itself, no prefix, tied to the context object.
  static void Log(std::string_view message, const eng::Object* context);
  /// Gated, info: line of "tag=message".
  static void Log(std::string_view tag, std::string_view message);
  /// Gated, info: line.
  static void Log(std::string_view message);
  static void Log(std::string_view message, std::string_view color, std::string_view stackTrace);
  /// Always, info: line.
  static void Log0(std::string_view message, std::string_view color = kLogColor, std::string_view stackTrace = {});
  /// Gated, info: line.
  static void Log2(std::string_view message, std::string_view color = kLogColor, std::string_view stackTrace = {});
  static void LogGreen(std::string_view message, std::string_view stackTrace = {});
  /// Always, info level (not the error level).
  static void LogError(std::string_view message, std::string_view stackTrace = {});
  /// Gated, info: line of "tag=message".
  static void Info(std::string_view tag, std::string_view message);
  /// Gated, info: line.
  static void Info(std::string_view message);
  static void Info(std::string_view message, std::string_view color, std::string_view stackTrace);
  /// Always, info: line.
  static void Info0(std::string_view message, std::string_view color = kInfoColor, std::string_view stackTrace = {});
  /// Gated / always, warning: line.
  static void LogWarning(std::string_view message, std::string_view stackTrace = {});
  static void LogWarning0(std::string_view message, std::string_view stackTrace = {});
  /// Always, error: line.
  static void Error(std::string_view message, std::string_view stackTrace = {});
  /// Gated / always, error: line (through Error).
  static void LogE(std::string_view message);
  static void LogE0(std::string_view message, std::string_view stackTrace = {});

  // ---- composed entry points: a format and up to four arguments ----
  // Templates so that a gated call checks the gate before it builds any argument. Pass nullptr
  // for an absent argument.
  /// Gated, info (through LogD0).
  template <class... A>
  static void LogD(std::string_view format, const A&... a) {
    if (IsDeBug()) LogD0(format, a...);
  }
  /// Always, info.
  template <class... A>
  static void LogD0(std::string_view format, const A&... a) {
    Log0(Compose(format, a...), kLogColor);
  }
  /// Gated, info (through Info0).
  template <class... A>
  static void LogI(std::string_view format, const A&... a) {
    if (IsDeBug()) Info0(Compose(format, a...), kInfoColor);
  }
  /// Gated / always, info (through LogError).
  template <class... A>
  static void LogDR(std::string_view format, const A&... a) {
    if (IsDeBug()) LogError(Compose(format, a...));
  }
  template <class... A>
  static void LogDR0(std::string_view format, const A&... a) {
    LogError(Compose(format, a...));
  }
  /// Gated, info (through LogGreen).
  template <class... A>
  static void LogDG(std::string_view format, const A&... a) {
    if (IsDeBug()) LogGreen(Compose(format, a...));
  }
  /// Gated, error (through Error). With texts only, LogE(message) is the message form; for a
  /// message with a stack trace use LogEST(stackTrace, message).
  template <class A0, class... A>
  static void LogE(std::string_view format, const A0& a0, const A&... a) {
    if (IsDeBug()) Error(Compose(format, a0, a...));
  }
  /// Gated, error, with the given stack trace; three arguments at most.
  template <class... A>
  static void LogEST(std::string_view stackTrace, std::string_view format, const A&... a) {
    static_assert(sizeof...(A) <= 3, "LogEST takes three arguments at most");
    if (IsDeBug()) Error(Compose(format, a...), stackTrace);
  }
  /// Gated / always, warning (through LogWarning0); three arguments at most.
  template <class... A>
  static void LogW(std::string_view format, const A&... a) {
    static_assert(sizeof...(A) <= 3, "LogW takes three arguments at most");
    if (IsDeBug()) LogWarning0(Compose(format, a...));
  }
  template <class... A>
  static void LogW0(std::string_view format, const A&... a) {
    static_assert(sizeof...(A) <= 3, "LogW0 takes three arguments at most");
    LogWarning0(Compose(format, a...));
  }

  // ---- helpers ----
  /// The composed text (the format unchanged when a0 is absent or the format does not fit).
  static std::string GetMessage(std::string_view format, const Arg& a0 = {}, const Arg& a1 = {}, const Arg& a2 = {},
                                const Arg& a3 = {});
  /// The stack-trace part of a line: "\n" followed by the stack trace.
  static void OutLogMessage(std::string_view stackTrace, std::string& out);
  /// The facade's line for a message and a stack trace.
  static std::string MakeLine(std::string_view message, std::string_view stackTrace);
  /// One stack-trace frame in the log console's link form:
  /// prefix<a href="path" line="N">path:N</a>). Text without "(at " or without digits is returned as is.
  static std::string GetRealFileName(std::string_view frame);
  /// Index of the first digit of the last run of digits; -1 when there is none.
  static int ParseFileLineStartIndex(std::string_view text);
  /// The decimal number starting at `start` (up to the first non-digit); 0 when there is none.
  static int LogFileNameToFileLine(std::string_view text, int start);
  static bool IsNumber(char c) { return c >= '0' && c <= '9'; }

 private:
  template <class... A>
  static std::string Compose(std::string_view format, const A&... a) {
    static_assert(sizeof...(A) <= 4, "four format arguments at most");
    if constexpr (sizeof...(A) == 0) {
      return std::string(format);
    } else {
      const Arg args[] = {Arg(a)...};
      return GetMessageV(format, args, sizeof...(A));
    }
  }
  static std::string GetMessageV(std::string_view format, const Arg* args, size_t count);
};
