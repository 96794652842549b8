// File helpers of the resource packages: SHA-256, gzip, atomic writes and the hash codes that the
// version file carries. Thread-safe (no shared state): the download worker uses them too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::res {

/// Lower-case hex SHA-256 of the bytes (64 characters).
std::string Sha256Hex(std::string_view bytes);
/// SHA-256 of a file read in chunks; false (out untouched) when it cannot be read.
bool Sha256File(const std::string& path, std::string& hexOut, int64_t* lengthOut = nullptr);
/// The 32-bit hash code of the version file: the first four bytes of the SHA-256 digest read
/// big-endian, as a signed integer.
int32_t HashCode(std::string_view bytes);
/// HashCode from a hex SHA-256 text ("" and bad hex give 0).
int32_t HashCodeFromHex(std::string_view sha256Hex);
/// Eight lower-case hex digits of a hash code, as used in remote file names.
std::string HashCodeText(int32_t code);

/// Gzip (RFC 1952) of the bytes, best compression, with a zero time stamp so equal input gives
/// equal output.
std::string Gzip(std::string_view bytes);
/// Inflates a gzip stream; false with a reason on a damaged or truncated stream. With `maxLength`
/// (0 or more) it stops and fails as soon as the output passes that many bytes.
bool Gunzip(std::string_view gz, std::string& out, std::string* error = nullptr, int64_t maxLength = -1);
/// Streams a gzip file into `dst`; also gives the SHA-256 and length of what it wrote. With
/// `maxLength` (0 or more) it stops as soon as the output passes that many bytes, and fails
/// (`dst` removed): a package that inflates past its declared length is never written out whole.
bool GunzipFile(const std::string& src, const std::string& dst, std::string& sha256Out, int64_t& lengthOut,
                std::string* error = nullptr, int64_t maxLength = -1);
/// The reason Gunzip and GunzipFile give for output past `maxLength`.
std::string InflatesPast(int64_t maxLength);

bool ReadFile(const std::string& path, std::string& out);
/// Writes "path.tmp", flushes it and renames it over `path`, so a crash leaves the old or the new
/// file, never half of one. Creates missing parent folders.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
/// Renames over an existing file (parents created). False with a log-free reason on failure.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* error = nullptr);
/// Removes the empty folders below `dir` (deepest first); `dir` itself stays.
void RemoveEmptyFolders(const std::string& dir);
/// Size of a regular file, or -1.
int64_t FileLength(const std::string& path);

/// A relative package path is safe when it is not empty, uses "/" only, is not absolute and has no
/// "." or ".." segment and no empty segment.
bool IsSafeRelativePath(std::string_view path);
/// Percent-escapes each segment of a relative path for use in a URI (keeps the slashes).
std::string EscapePath(std::string_view path);

}  // namespace fw::res
