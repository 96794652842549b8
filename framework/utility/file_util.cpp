/*
 * Packs and unpacks gzip data in memory through zlib, and removes folder trees that hold no files.
 * Both gzip functions end the zlib stream before they judge the result, so a failure in mid-stream
 * releases its state too. Folder removal works from the deepest level up, so a parent is judged
 * after its children are gone.
 */
#include "framework/utility/file_util.h"

#include <zlib.h>

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace fw::file {

std::string GzipCompress(std::string_view data, int level) {
  z_stream zs{};
  // 15 window bits + 16: a gzip header and trailer.
  if (deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    eng::Log::Error("gzip: cannot start the compressor");
    return {};
  }
  std::string out;
  // Sized for the worst case, so that a single deflate call with Z_FINISH can complete the stream.
  // Even empty input produces a header and trailer, which leaves an empty result to mean failure.
  out.resize(deflateBound(&zs, uLong(data.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  int rc = deflate(&zs, Z_FINISH);
  size_t n = zs.total_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    eng::Log::Error("gzip: compression failed");
    return {};
  }
  out.resize(n);
  return out;
}

bool GzipDecompress(std::string_view data, std::string& out, size_t maxSize) {
  out.clear();
  z_stream zs{};
  // 15 + 32: detect gzip or zlib headers.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = uInt(data.size());
  char buf[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - zs.avail_out);
    // Checked after each block, so out exceeds maxSize by at most 16384 bytes before the data is
    // refused.
    if (out.size() > maxSize) {
      rc = Z_DATA_ERROR;
      break;
    }
    // A full buffer may mean that more output is waiting; only a partly filled one with no input
    // left shows a cut-off stream.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_DATA_ERROR;  // input ended before the stream did
      break;
    }
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    out.clear();
    return false;
  }
  return true;
}

namespace {
bool Prune(const std::filesystem::path& dir) {
  std::error_code ec;
  bool empty = true;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // A link to a folder counts as content: it is not followed, and it keeps its parent in place.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      if (!Prune(it->path())) empty = false;
    } else {
      empty = false;
    }
  }
  if (ec) return false;
  if (!empty) return false;
  // Unlike remove_all, this fails on a folder that has gained a file since the scan.
  return std::filesystem::remove(dir, ec) && !ec;
}
}  // namespace

bool RemoveEmptyDirectory(const std::string& dir) {
  std::error_code ec;
  // A path with nothing there counts as success, a path that names a file as failure.
  if (!std::filesystem::is_directory(dir, ec)) return !std::filesystem::exists(dir, ec);
  return Prune(dir);
}

}  // namespace fw::file
