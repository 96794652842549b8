// Command-line reading shared by the tools and the memory benchmark: the arguments one at a time,
// an option's value (or the message that it needs one), numbers read as atoi and atof read them,
// and pairs such as "2/6" or "1080x1920". Header only and nothing beyond the C++ library, so
// gen-media (built without the game's libraries and without sanitizers) can use it too.
//
//   tools::Args args(argc, argv);
//   while (args.Next()) {
//     if (args.Is("--level")) levels.push_back(args.Int());
//     else if (args.Is("--out")) out = args.Value();
//     else ...
//   }
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tools {

/// A whole number as atoi reads it (0 for text that is not one).
inline int ToInt(const std::string& text) { return std::atoi(text.c_str()); }
/// A real number as atof reads it.
inline double ToNumber(const std::string& text) { return std::atof(text.c_str()); }
/// An unsigned number in base 10 (seeds).
inline unsigned long ToUnsigned(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }
/// A count that may pass the int range.
inline long long ToLong(const std::string& text) { return std::atoll(text.c_str()); }

/// Two whole numbers joined by `sep` ("2/6" with '/', "1080x1920" with 'x'); false, with `a` and
/// `b` untouched, when the text does not start that way.
inline bool ToPair(const std::string& text, char sep, int& a, int& b) {
  const char* s = text.c_str();
  char* end = nullptr;
  const long first = std::strtol(s, &end, 10);
  if (end == s || *end != sep) return false;
  const char* rest = end + 1;
  const long second = std::strtol(rest, &end, 10);
  if (end == rest) return false;
  a = int(first);
  b = int(second);
  return true;
}

class Args {
 public:
  Args(int argc, char** argv) : argc_(argc), argv_(argv) {}

  /// Moves to the next argument; false past the last.
  bool Next() { return ++at_ < argc_; }
  /// The current argument.
  std::string Current() const { return argv_[at_]; }
  char* Raw() const { return argv_[at_]; }
  bool Is(const char* name) const { return Current() == name; }
  /// Another argument follows the current one.
  bool HasValue() const { return at_ + 1 < argc_; }

  /// Takes the argument after the current option. Without one: "OPTION needs WHAT" on stderr, and
  /// the tool exits with status 2.
  std::string Value(const char* what = "a value") {
    if (!HasValue()) {
      std::fprintf(stderr, "%s needs %s\n", argv_[at_], what);
      std::exit(2);
    }
    return argv_[++at_];
  }
  /// Takes the argument after the current option, or gives "" when there is none (no message).
  std::string ValueOrEmpty() { return HasValue() ? std::string(argv_[++at_]) : std::string(); }
  int Int(const char* what = "a value") { return ToInt(Value(what)); }
  double Number(const char* what = "a value") { return ToNumber(Value(what)); }

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
};

}  // namespace tools
