// File helpers: gzip in memory and pruning empty folders.
#pragma once

#include <string>
#include <string_view>

namespace fw::file {

/// gzip (RFC 1952) of `data` at the given level (1..9). Empty on failure (logged).
std::string GzipCompress(std::string_view data, int level = 6);
/// Unpacks gzip (or zlib) data; false (and `out` empty) when the data is damaged. `maxSize`
/// guards against absurd expansion.
bool GzipDecompress(std::string_view data, std::string& out, size_t maxSize = size_t(256) << 20);
/// Removes every empty folder below `dir`, and `dir` itself when it ends up empty. True when
/// `dir` no longer exists afterwards. Only folders are removed, never files.
bool RemoveEmptyDirectory(const std::string& dir);

}  // namespace fw::file
