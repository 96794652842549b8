/*
 * Hashes, compresses and inflates bytes through OpenSSL and zlib, and moves files into place
 * around those steps. Both hashing paths share NewSha256 and Finish, and the hash codes are cut
 * from the hex text that comes out. Gunzip and GunzipFile drive the same InflateChunk and differ
 * in their sink: one appends to a string, the other hashes, counts and writes in a single pass.
 * I/O and zlib failures come back as return values such as false, "" or -1, with a reason where
 * the caller passes an error pointer.
 */
#include "framework/resource/resource_files.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/text/utf8.h"

namespace fw::res {

namespace fs = std::filesystem;

namespace {
constexpr size_t kChunk = 64 * 1024;

std::string Hex(const unsigned char* d, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    // High four bits first: byte 0x3f gives '3', then 'f'.
    s[2 * i] = digits[d[i] >> 4];
    s[2 * i + 1] = digits[d[i] & 15];
  }
  return s;
}

struct MdDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdDeleter>;

// Null stands for a failed allocation and a failed init alike, so callers need one check.
MdCtx NewSha256() {
  MdCtx c(EVP_MD_CTX_new());
  if (c && EVP_DigestInit_ex(c.get(), EVP_sha256(), nullptr) != 1) c.reset();
  return c;
}

std::string Finish(EVP_MD_CTX* c) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(c, md, &n) != 1) return "";
  return Hex(md, n);
}
}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  MdCtx c = NewSha256();
  if (!c) return "";
  EVP_DigestUpdate(c.get(), bytes.data(), bytes.size());
  return Finish(c.get());
}

bool Sha256File(const std::string& path, std::string& hexOut, int64_t* lengthOut) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  MdCtx c = NewSha256();
  if (!c) {
    std::fclose(f);
    return false;
  }
  std::vector<char> buf(kChunk);
  int64_t total = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    EVP_DigestUpdate(c.get(), buf.data(), n);
    // Counts the bytes that were hashed instead of asking the filesystem; HashNow compares this
    // with the size on disk to notice a file that changed meanwhile.
    total += int64_t(n);
  }
  // fread returns 0 at the end of the file and on an error alike. Only this flag tells them apart,
  // and it must be read before fclose.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  hexOut = Finish(c.get());
  if (lengthOut) *lengthOut = total;
  return !hexOut.empty();
}

int32_t HashCodeFromHex(std::string_view hex) {
  if (hex.size() < 8) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 8; ++i) {
    int d = eng::HexDigitValue(hex[size_t(i)]);
    if (d < 0) return 0;
    // Unsigned, so the top bit can be shifted in without overflow: "ff000001" builds 0xff000001,
    // which is returned as -16777215. Digits after the eighth are not looked at.
    v = (v << 4) | uint32_t(d);
  }
  return int32_t(v);
}

int32_t HashCode(std::string_view bytes) { return HashCodeFromHex(Sha256Hex(bytes)); }

std::string HashCodeText(int32_t code) {
  char buf[16];
  // The cast prints a negative code as its bit pattern, so -16777215 gives "ff000001" again; 10
  // gives "0000000a".
  std::snprintf(buf, sizeof buf, "%08x", uint32_t(code));
  return buf;
}

std::string Gzip(std::string_view bytes) {
  z_stream z{};
  // Adding 16 to the window bits selects the gzip wrapper instead of the zlib one.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  std::string out;
  // Worst-case room up front lets one Z_FINISH call take the whole input. No loop supplies more
  // output, so any result but Z_STREAM_END is a failure.
  out.resize(deflateBound(&z, uLong(bytes.size())) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  int rc = deflate(&z, Z_FINISH);
  size_t produced = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return "";
  // Cuts the unused room; left in place, Gunzip would reject it as data after the stream.
  out.resize(produced);
  return out;
}

namespace {
// Feeds `in` to an inflater and hands every produced chunk to `sink`. Returns Z_STREAM_END when the
// stream finished, Z_OK when it needs more input, or an error.
template <class Sink>
int InflateChunk(z_stream& z, const char* data, size_t size, Sink&& sink, std::vector<char>& buf) {
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(size);
  int rc = Z_OK;
  // Runs again after a full buffer even when the input is used up, since the inflater may still
  // hold output. If it holds none, it answers Z_BUF_ERROR, which here only means that more input
  // is needed.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = uInt(buf.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return rc;
    size_t got = buf.size() - z.avail_out;
    // Z_ERRNO is borrowed to say that the sink refused, either at the length limit or on a failed
    // write.
    if (got && !sink(buf.data(), got)) return Z_ERRNO;
    if (rc == Z_STREAM_END) return rc;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) return Z_OK;
  } while (z.avail_in > 0 || z.avail_out == 0);
  return Z_OK;
}

std::string ZError(int rc, const z_stream& z) {
  if (rc == Z_ERRNO) return "write error";
  std::string m = z.msg ? z.msg : "damaged gzip stream";
  return m;
}
}  // namespace

std::string InflatesPast(int64_t maxLength) {
  return "inflates past its length of " + std::to_string(maxLength) + " bytes";
}

bool Gunzip(std::string_view gz, std::string& out, std::string* error, int64_t maxLength) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    if (error) *error = "inflate init failed";
    return false;
  }
  std::string result;
  std::vector<char> buf(kChunk);
  bool tooLong = false;
  int rc = InflateChunk(
      z, gz.data(), gz.size(),
      [&](const char* d, size_t n) {
        // Tested before appending, so the result stays within the limit: with 90 bytes held and a
        // limit of 100, a chunk of 10 is taken and one of 11 refused whole. The assignment sets
        // the flag and its negation returns false.
        if (maxLength >= 0 && int64_t(result.size() + n) > maxLength) return !(tooLong = true);
        result.append(d, n);
        return true;
      },
      buf);
  // The inflater stops at the end of the first gzip member, so a second member joined to it counts
  // as trailing data too.
  bool trailing = z.avail_in != 0;
  std::string why = rc == Z_STREAM_END ? "" : (rc == Z_OK ? "truncated gzip stream" : ZError(rc, z));
  if (tooLong) why = InflatesPast(maxLength);
  inflateEnd(&z);
  if (rc == Z_STREAM_END && trailing) why = "data after the gzip stream";
  if (!why.empty()) {
    if (error) *error = why;
    return false;
  }
  out = std::move(result);
  return true;
}

bool GunzipFile(const std::string& src, const std::string& dst, std::string& sha256Out, int64_t& lengthOut,
                std::string* error, int64_t maxLength) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::FILE* in = std::fopen(src.c_str(), "rb");
  if (!in) return fail("cannot read " + src);
  std::FILE* out = std::fopen(dst.c_str(), "wb");
  // Opening empties an existing dst before any input is checked, so its old content must be
  // expendable.
  if (!out) {
    std::fclose(in);
    return fail("cannot write " + dst);
  }
  MdCtx md = NewSha256();
  z_stream z{};
  if (!md || inflateInit2(&z, 15 + 16) != Z_OK) {
    std::fclose(in);
    std::fclose(out);
    return fail("inflate init failed");
  }
  std::vector<char> inBuf(kChunk), outBuf(kChunk);
  int64_t total = 0;
  int rc = Z_OK;
  bool trailing = false, tooLong = false;
  auto sink = [&](const char* d, size_t n) {
    if (maxLength >= 0 && total + int64_t(n) > maxLength) return !(tooLong = true);
    EVP_DigestUpdate(md.get(), d, n);
    total += int64_t(n);
    return std::fwrite(d, 1, n, out) == n;
  };
  size_t n;
  while (rc == Z_OK && (n = std::fread(inBuf.data(), 1, inBuf.size(), in)) > 0) {
    rc = InflateChunk(z, inBuf.data(), n, sink, outBuf);
    // When the stream ends exactly with the chunk, avail_in is 0 and says nothing about the rest
    // of the file, so one more byte is tried.
    if (rc == Z_STREAM_END && (z.avail_in != 0 || std::fread(inBuf.data(), 1, 1, in) == 1)) trailing = true;
  }
  std::string why;
  // The limit comes first because its refusal also arrives as Z_ERRNO, which ZError would call a
  // write error.
  if (tooLong)
    why = InflatesPast(maxLength);
  else if (rc == Z_OK)
    why = "truncated gzip stream";
  else if (rc != Z_STREAM_END)
    why = ZError(rc, z);
  else if (trailing)
    why = "data after the gzip stream";
  inflateEnd(&z);
  std::fclose(in);
  // Buffered bytes may fail only now, on a full disk for example. An earlier reason is kept.
  if (std::fflush(out) != 0 && why.empty()) why = "write error";
  std::fclose(out);
  if (!why.empty()) {
    std::error_code ec;
    fs::remove(dst, ec);
    return fail(why);
  }
  sha256Out = Finish(md.get());
  lengthOut = total;
  return true;
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that it runs even after a failed write; the same order below
  // makes sure the file is closed.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) {
    fs::rename(tmp, path, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(tmp, ec);
  return ok;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::path p(to);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // A rename does not copy, so both paths must lie on the same filesystem.
  fs::rename(from, to, ec);
  if (ec) {
    if (error) *error = "cannot rename " + from + " to " + to + ": " + ec.message();
    return false;
  }
  return true;
}

void RemoveEmptyFolders(const std::string& dir) {
  std::error_code ec;
  // Gathered before anything is removed, so the iterator does not walk a tree that is changing.
  std::vector<fs::path> dirs;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec)) dirs.push_back(it->path());
  // Deepest first, so a folder whose only children were empty folders goes too.
  std::sort(dirs.begin(), dirs.end(), [](auto& a, auto& b) { return a.native().size() > b.native().size(); });
  // A child's path is longer than its parent's, so sorting by length puts "a/b" before "a".
  for (auto& d : dirs)
    if (fs::is_empty(d, ec)) fs::remove(d, ec);
}

int64_t FileLength(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : int64_t(n);
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // With "<=", a trailing slash yields one last empty segment: for "a/", start becomes 2, equal to
  // the size, and the path is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    // Whole segments are compared, so a name such as "a..b" passes.
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string EscapePath(std::string_view path) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  // Unsigned, so bytes above 0x7f index the digits correctly: 0xC3 becomes "%C3". A '%' becomes
  // "%25", so escaping twice changes the text.
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace fw::res
