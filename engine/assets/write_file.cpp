/*
 * Serialises asset JSON with short float text and replaces files by way of a temp file. The two
 * steps are independent: the writer takes any bytes.
 */
#include "engine/assets/write_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace eng::detail {

namespace {
void TidyFloats(nlohmann::json& j) {
  if (j.is_number_float()) {
    double v = j.get<double>();
    float f = float(v);
    // A float 0.1 widened to 0.10000000149011612 passes; the double 0.1 changes when narrowed, so
    // it stays as it is.
    if (double(f) != v) return;  // a real double: keep every digit
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    if (ec != std::errc()) return;
    *end = 0;
    // Reparsing "0.1" as a double makes dump print those same short digits.
    j = std::strtod(buf, nullptr);
  } else if (j.is_structured()) {
    for (auto& e : j) TidyFloats(e);
  }
}
}  // namespace

std::string DumpAssetJson(nlohmann::json j) {
  TidyFloats(j);
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = true;
  for (size_t off = 0; off < bytes.size();) {
    // A write may take fewer bytes than asked, so the loop resumes at `off`.
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    off += size_t(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // Saved here because close may overwrite errno.
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    if (ok) err = errno;
    Log::Error("cannot write " + path + ": " + std::strerror(err));
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng::detail
