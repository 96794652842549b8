// Engine log: console output plus a log-message event that the game's log capture listens to.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

namespace Log {
/// Listener gets (text, stack trace, type). Called on the thread that logged; a log written from
/// inside a listener reaches the console only, so a listener can never recurse into itself.
using Listener = std::function<void(const std::string& text, const std::string& stack, LogType type)>;

void Info(const std::string& msg, const Object* context = nullptr);
void Warning(const std::string& msg, const Object* context = nullptr);
void Error(const std::string& msg, const Object* context = nullptr);
void Exception(const std::string& msg, const Object* context = nullptr);
void Write(LogType type, const std::string& msg, const Object* context = nullptr);

int AddListener(Listener l);
void RemoveListener(int id);

/// Console verbosity: messages below this type's severity are not printed (listeners still get them).
/// Set from SORVANE_LOG=quiet|error|warning|info; default info.
void SetConsoleLevel(LogType minimum);
/// Human-readable stack of the calling thread.
std::string StackTrace(int skip = 1);
}  // namespace Log

}  // namespace eng
