// Byte-level text helpers: the server's compressed wire form, the AES text cipher and Base64 in a
// chosen character encoding. They sit beside the other members of VYQString and VYQStringUtils
// (vyq_string.h) in the same namespaces.
//
// Texts are UTF-8 in memory. Nothing here throws: every operation that can meet bad input returns
// an empty optional (with a log line that never carries keys or vectors) and the caller decides.
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Character encodings that the Base64 members turn text into bytes with.
enum class TextEncoding {
  UTF8,              // without a byte-order mark
  Unicode,           // UTF-16, little-endian
  BigEndianUnicode,  // UTF-16, big-endian
  UTF32,             // little-endian
  ASCII,             // characters above 0x7F become '?'
};

/// Block-cipher modes of AesEncrypt / AesDecrypt. CFB feeds back a whole block (128 bits).
enum class CipherMode { CBC = 1, ECB = 2, OFB = 3, CFB = 4, CTS = 5 };
/// Paddings of AesEncrypt / AesDecrypt, to the 16-byte block.
enum class PaddingMode { None = 1, PKCS7 = 2, Zeros = 3, ANSIX923 = 4, ISO10126 = 5 };

namespace VYQString {
/// Base64 (RFC 4648 standard alphabet, padded, no line breaks) of the text's bytes in `encoding`.
std::string Base64Encode(TextEncoding encoding, std::string_view text);
std::string Base64Encode(std::string_view text);
/// The text that `encoding` makes of the decoded bytes; invalid sequences become U+FFFD (ASCII:
/// '?'). Empty when the input is not Base64 (white space inside it is ignored).
std::optional<std::string> Base64Decode(TextEncoding encoding, std::string_view base64);
std::optional<std::string> Base64Decode(std::string_view base64);
}  // namespace VYQString

namespace VYQStringUtils {

/// Largest text DecompressString will inflate: a reply bigger than this is refused.
inline constexpr size_t MaxDecompressedBytes = size_t(16) << 20;

/// The wire form: Base64 of one gzip member of the text's UTF-8 bytes, with the header's
/// modification-time bytes (4 to 7) set to 19 86 02 20 so equal texts give equal output.
std::string CompressString(std::string_view text);
/// The text of a wire form (any gzip member, whatever its time stamp). Empty when the input is
/// not Base64, not a gzip member, damaged, or inflates beyond MaxDecompressedBytes.
std::optional<std::string> DecompressString(std::string_view compressed);

/// AES-CBC with PKCS#7 of the text's UTF-8 bytes, written as upper-case hex pairs joined by "-"
/// (3N-1 characters for N bytes). The key is the UTF-8 of the key text's first 32 characters; the
/// initialisation vector is the configuration's custom text "StringCipherIv" (16 ASCII
/// characters). Empty when the key text is shorter than 32 characters, the key bytes are not 16,
/// 24 or 32 long, or the vector is missing or not 16 bytes.
std::optional<std::string> EncryptByAES(std::string_view plain, std::string_view key);
/// Reverse of EncryptByAES (pairs in either case, blanks around a pair allowed); a byte-order mark
/// at the start of the result is honoured and dropped. Empty on a bad text, key, vector or padding.
std::optional<std::string> DecryptByAES(std::string_view hexPairs, std::string_view key);
/// Same two with the vector given instead of read from the configuration.
std::optional<std::string> EncryptByAES(std::string_view plain, std::string_view key, std::string_view iv);
std::optional<std::string> DecryptByAES(std::string_view hexPairs, std::string_view key, std::string_view iv);

/// AES with the whole key text as key (16, 24 or 32 bytes) and the IV text as vector (16 bytes),
/// Base64 of the cipher text. Empty for an empty text, a key or vector of the wrong length, or a
/// mode that is not CBC, ECB or CFB (or None padding of a text that is not whole blocks).
std::optional<std::string> AesEncrypt(std::string_view text, std::string_view key, std::string_view iv,
                                      CipherMode mode, PaddingMode padding);
/// Reverse of AesEncrypt; empty for an empty text and on every failure (not Base64, bad padding...).
std::optional<std::string> AesDecrypt(std::string_view base64, std::string_view key, std::string_view iv,
                                      CipherMode mode, PaddingMode padding);

inline std::string Base64Encode(TextEncoding encoding, std::string_view text) {
  return VYQString::Base64Encode(encoding, text);
}
inline std::string Base64Encode(std::string_view text) { return VYQString::Base64Encode(text); }
inline std::optional<std::string> Base64Decode(TextEncoding encoding, std::string_view base64) {
  return VYQString::Base64Decode(encoding, base64);
}
inline std::optional<std::string> Base64Decode(std::string_view base64) { return VYQString::Base64Decode(base64); }

}  // namespace VYQStringUtils

/// Plain byte helpers behind the members above (also used by tests and the server layer).
namespace ByteText {
std::string ToBase64(std::span<const uint8_t> bytes);
std::string ToBase64(std::string_view bytes);
/// Strict RFC 4648 decoding; white space is skipped. Empty on any other bad character or length.
std::optional<std::string> FromBase64(std::string_view text);
/// The bytes of a UTF-8 text in `encoding`.
std::string Encode(TextEncoding encoding, std::string_view utf8);
/// UTF-8 text of bytes in `encoding`; invalid sequences become U+FFFD (ASCII: '?').
std::string Decode(TextEncoding encoding, std::string_view bytes);
/// UTF-8 with each invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
}  // namespace ByteText
