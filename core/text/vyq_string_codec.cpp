#include "core/text/vyq_string_codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/utf8.h"
#include "framework/utility/file_util.h"

namespace {

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Fixed modification time of the wire form's gzip header.
constexpr uint8_t kWireStamp[4] = {0x19, 0x86, 0x02, 0x20};

int B64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsBase64Space(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---- UTF-8 -------------------------------------------------------------------------------------

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at s[i]; invalid input gives U+FFFD and consumes the maximal bad prefix.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b = [&](size_t k) { return uint8_t(s[k]); };
  uint8_t c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int need;
  char32_t cp;
  uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    ++i;
    return kReplacement;
  }
  size_t j = i + 1;
  for (int k = 0; k < need; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return kReplacement;
    }
    uint8_t cc = b(j);
    uint8_t l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
    if (cc < l || cc > h) {
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i = j;
  return cp;
}

void AppendUnit16(std::string& out, uint16_t u, bool big) {
  if (big) {
    out.push_back(char(u >> 8));
    out.push_back(char(u & 0xFF));
  } else {
    out.push_back(char(u & 0xFF));
    out.push_back(char(u >> 8));
  }
}

std::string DecodeUtf16(std::string_view bytes, bool big) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t k) -> uint16_t {
    uint8_t a = uint8_t(bytes[k]), c = uint8_t(bytes[k + 1]);
    return big ? uint16_t(a << 8 | c) : uint16_t(c << 8 | a);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    uint16_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        uint16_t v = unit(i);
        if (v >= 0xDC00 && v <= 0xDFFF) {
          i += 2;
          eng::AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (v - 0xDC00));
          continue;
        }
      }
      eng::AppendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      eng::AppendUtf8(out, kReplacement);
    } else {
      eng::AppendUtf8(out, u);
    }
  }
  if (i < bytes.size()) eng::AppendUtf8(out, kReplacement);  // odd trailing byte
  return out;
}

std::string DecodeUtf32(std::string_view bytes, bool big) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + i);
    char32_t cp = big ? (char32_t(p[0]) << 24 | char32_t(p[1]) << 16 | char32_t(p[2]) << 8 | p[3])
                      : (char32_t(p[3]) << 24 | char32_t(p[2]) << 16 | char32_t(p[1]) << 8 | p[0]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    eng::AppendUtf8(out, cp);
  }
  if (i < bytes.size()) eng::AppendUtf8(out, kReplacement);
  return out;
}

// ---- AES ---------------------------------------------------------------------------------------

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const EVP_CIPHER* PickCipher(size_t keyBytes, CipherMode mode) {
  int bits = int(keyBytes * 8);
  switch (mode) {
    case CipherMode::CBC:
      return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : bits == 256 ? EVP_aes_256_cbc() : nullptr;
    case CipherMode::ECB:
      return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : bits == 256 ? EVP_aes_256_ecb() : nullptr;
    case CipherMode::CFB:
      return bits == 128   ? EVP_aes_128_cfb128()
             : bits == 192 ? EVP_aes_192_cfb128()
             : bits == 256 ? EVP_aes_256_cfb128()
                           : nullptr;
    default:
      return nullptr;
  }
}

constexpr size_t kBlock = 16;

bool Pad(std::string& data, PaddingMode padding, CipherMode mode) {
  size_t n = kBlock - data.size() % kBlock;
  switch (padding) {
    case PaddingMode::None:
      // A stream mode takes any length; block modes need whole blocks.
      return mode == CipherMode::CFB || data.size() % kBlock == 0;
    case PaddingMode::PKCS7:
      data.append(n, char(n));
      return true;
    case PaddingMode::Zeros:
      if (data.size() % kBlock != 0) data.append(n, '\0');
      return true;
    case PaddingMode::ANSIX923:
      data.append(n - 1, '\0');
      data.push_back(char(n));
      return true;
    case PaddingMode::ISO10126: {
      std::string fill(n - 1, '\0');
      if (n > 1 && RAND_bytes(reinterpret_cast<unsigned char*>(fill.data()), int(n - 1)) != 1) return false;
      data += fill;
      data.push_back(char(n));
      return true;
    }
  }
  return false;
}

bool Unpad(std::string& data, PaddingMode padding) {
  if (padding == PaddingMode::None || padding == PaddingMode::Zeros) return true;
  if (data.empty() || data.size() % kBlock != 0) return false;
  size_t n = uint8_t(data.back());
  if (n == 0 || n > kBlock) return false;
  for (size_t k = data.size() - n; k + 1 < data.size(); ++k) {
    uint8_t v = uint8_t(data[k]);
    if (padding == PaddingMode::PKCS7 && v != n) return false;
    if (padding == PaddingMode::ANSIX923 && v != 0) return false;
  }
  data.resize(data.size() - n);
  return true;
}

// One whole transform; false on any OpenSSL failure or a key/vector of the wrong size.
bool RunAes(bool encrypt, std::string_view input, std::string_view key, std::string_view iv, CipherMode mode,
            std::string& out) {
  const EVP_CIPHER* cipher = PickCipher(key.size(), mode);
  if (!cipher) return false;
  // The vector must have the block size even where the mode ignores it (ECB).
  if (iv.size() != kBlock) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = mode == CipherMode::ECB ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  if (mode != CipherMode::CFB && input.size() % kBlock != 0) return false;
  out.assign(input.size() + kBlock, '\0');
  int len = 0, fin = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(input.data()), int(input.size())) != 1)
    return false;
  if (EVP_CipherFinal_ex(ctx.get(), o + len, &fin) != 1) return false;
  out.resize(size_t(len + fin));
  return true;
}

std::optional<std::string> Encrypt(std::string_view text, std::string_view key, std::string_view iv,
                                   CipherMode mode, PaddingMode padding) {
  std::string data(text);
  if (!Pad(data, padding, mode)) return std::nullopt;
  std::string out;
  if (!RunAes(true, data, key, iv, mode, out)) return std::nullopt;
  return out;
}

std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view key, std::string_view iv,
                                   CipherMode mode, PaddingMode padding) {
  std::string out;
  if (!RunAes(false, cipherText, key, iv, mode, out)) return std::nullopt;
  if (!Unpad(out, padding)) return std::nullopt;
  return out;
}

// The UTF-8 bytes of the first `count` characters (UTF-16 units, as the cipher key is counted).
std::string FirstCharacters(std::string_view text, size_t count, size_t& units) {
  std::string out;
  units = 0;
  size_t i = 0;
  while (i < text.size() && units < count) {
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    size_t w = cp >= 0x10000 ? 2 : 1;
    if (units + w > count) break;
    units += w;
    if (cp == kReplacement && text.substr(start, i - start) != "\xEF\xBF\xBD")
      eng::AppendUtf8(out, cp);
    else
      out.append(text.substr(start, i - start));
  }
  return out;
}

size_t CountUnits(std::string_view text) {
  size_t units = 0, i = 0;
  while (i < text.size()) units += NextCodePoint(text, i) >= 0x10000 ? 2 : 1;
  return units;
}

bool CipherKey(std::string_view keyText, std::string& key) {
  if (CountUnits(keyText) < 32) {
    eng::Log::Warning("EncryptByAES: the key text is shorter than 32 characters");
    return false;
  }
  size_t units = 0;
  key = FirstCharacters(keyText, 32, units);
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    eng::Log::Warning("EncryptByAES: the key is not 16, 24 or 32 bytes long");
    return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Honours a byte-order mark at the start of deciphered bytes, then reads them as text.
std::string TextWithMark(std::string_view bytes) {
  auto starts = [&](std::string_view m) { return bytes.substr(0, m.size()) == m; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return ByteText::SanitizeUtf8(bytes.substr(3));
  if (starts("\xFF\xFE\x00\x00"sv)) return DecodeUtf32(bytes.substr(4), false);
  if (starts("\x00\x00\xFE\xFF"sv)) return DecodeUtf32(bytes.substr(4), true);
  if (starts("\xFF\xFE"sv)) return DecodeUtf16(bytes.substr(2), false);
  if (starts("\xFE\xFF"sv)) return DecodeUtf16(bytes.substr(2), true);
  return ByteText::SanitizeUtf8(bytes);
}

}  // namespace

// ---- ByteText ----------------------------------------------------------------------------------

namespace ByteText {

std::string ToBase64(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out.push_back(kB64[v >> 18]);
    out.push_back(kB64[(v >> 12) & 63]);
    out.push_back(kB64[(v >> 6) & 63]);
    out.push_back(kB64[v & 63]);
  }
  if (size_t rest = bytes.size() - i) {
    uint32_t v = uint32_t(bytes[i]) << 16 | (rest > 1 ? uint32_t(bytes[i + 1]) << 8 : 0);
    out.push_back(kB64[v >> 18]);
    out.push_back(kB64[(v >> 12) & 63]);
    out.push_back(rest > 1 ? kB64[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string ToBase64(std::string_view bytes) {
  return ToBase64(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> FromBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int count = 0, pads = 0;
  for (unsigned char c : text) {
    if (IsBase64Space(c)) continue;
    if (c == '=') {
      ++pads;
      if (pads > 2) return std::nullopt;
      continue;
    }
    if (pads) return std::nullopt;  // data after padding
    int v = B64Value(c);
    if (v < 0) return std::nullopt;
    acc = acc << 6 | uint32_t(v);
    if (++count == 4) {
      out.push_back(char(acc >> 16));
      out.push_back(char((acc >> 8) & 0xFF));
      out.push_back(char(acc & 0xFF));
      acc = 0;
      count = 0;
    }
  }
  // Padding completes the last quartet exactly: 2 characters + "==" or 3 + "=".
  if (pads == 0 && count != 0) return std::nullopt;
  if (pads != 0 && count + pads != 4) return std::nullopt;
  if (count == 2) {
    out.push_back(char(acc >> 4));
  } else if (count == 3) {
    out.push_back(char(acc >> 10));
    out.push_back(char((acc >> 2) & 0xFF));
  }
  return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t start = i;
    char32_t cp = NextCodePoint(bytes, i);
    if (cp == kReplacement && bytes.substr(start, i - start) != "\xEF\xBF\xBD")
      eng::AppendUtf8(out, kReplacement);
    else
      out.append(bytes.substr(start, i - start));
  }
  return out;
}

std::string Encode(TextEncoding encoding, std::string_view utf8) {
  if (encoding == TextEncoding::UTF8) return SanitizeUtf8(utf8);
  std::string out;
  out.reserve(utf8.size() * 2);
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, i);
    switch (encoding) {
      case TextEncoding::ASCII:
        out.push_back(cp < 0x80 ? char(cp) : '?');
        break;
      case TextEncoding::Unicode:
      case TextEncoding::BigEndianUnicode: {
        bool big = encoding == TextEncoding::BigEndianUnicode;
        if (cp >= 0x10000) {
          char32_t v = cp - 0x10000;
          AppendUnit16(out, uint16_t(0xD800 + (v >> 10)), big);
          AppendUnit16(out, uint16_t(0xDC00 + (v & 0x3FF)), big);
        } else {
          AppendUnit16(out, uint16_t(cp), big);
        }
        break;
      }
      case TextEncoding::UTF32:
        for (int k = 0; k < 4; ++k) out.push_back(char((cp >> (8 * k)) & 0xFF));
        break;
      case TextEncoding::UTF8:
        break;
    }
  }
  return out;
}

std::string Decode(TextEncoding encoding, std::string_view bytes) {
  switch (encoding) {
    case TextEncoding::UTF8:
      return SanitizeUtf8(bytes);
    case TextEncoding::Unicode:
      return DecodeUtf16(bytes, false);
    case TextEncoding::BigEndianUnicode:
      return DecodeUtf16(bytes, true);
    case TextEncoding::UTF32:
      return DecodeUtf32(bytes, false);
    case TextEncoding::ASCII: {
      std::string out(bytes);
      for (char& c : out)
        if (uint8_t(c) >= 0x80) c = '?';
      return out;
    }
  }
  return {};
}

}  // namespace ByteText

// ---- VYQString ---------------------------------------------------------------------------------

namespace VYQString {

std::string Base64Encode(TextEncoding encoding, std::string_view text) {
  return ByteText::ToBase64(ByteText::Encode(encoding, text));
}
std::string Base64Encode(std::string_view text) { return Base64Encode(TextEncoding::UTF8, text); }

std::optional<std::string> Base64Decode(TextEncoding encoding, std::string_view base64) {
  auto bytes = ByteText::FromBase64(base64);
  if (!bytes) {
    eng::Log::Warning("Base64Decode: the text is not Base64");
    return std::nullopt;
  }
  return ByteText::Decode(encoding, *bytes);
}
std::optional<std::string> Base64Decode(std::string_view base64) { return Base64Decode(TextEncoding::UTF8, base64); }

}  // namespace VYQString

// ---- VYQStringUtils ----------------------------------------------------------------------------

namespace VYQStringUtils {

std::string CompressString(std::string_view text) {
  std::string member = fw::file::GzipCompress(ByteText::SanitizeUtf8(text));
  if (member.size() < 10) {
    eng::Log::Error("CompressString: the text could not be compressed");
    return {};
  }
  for (int k = 0; k < 4; ++k) member[size_t(4 + k)] = char(kWireStamp[k]);
  return ByteText::ToBase64(member);
}

std::optional<std::string> DecompressString(std::string_view compressed) {
  auto member = ByteText::FromBase64(compressed);
  if (!member) {
    eng::Log::Warning("DecompressString: the reply is not Base64");
    return std::nullopt;
  }
  // Only a gzip member is a reply; the framework's inflater would take a zlib stream too.
  if (member->size() < 18 || uint8_t((*member)[0]) != 0x1F || uint8_t((*member)[1]) != 0x8B) {
    eng::Log::Warning("DecompressString: the reply is not a gzip member");
    return std::nullopt;
  }
  std::string out;
  if (!fw::file::GzipDecompress(*member, out, MaxDecompressedBytes)) {
    eng::Log::Warning("DecompressString: the gzip member is damaged or too large");
    return std::nullopt;
  }
  return ByteText::SanitizeUtf8(out);
}

std::optional<std::string> EncryptByAES(std::string_view plain, std::string_view keyText, std::string_view iv) {
  std::string key;
  if (!CipherKey(keyText, key)) return std::nullopt;
  if (iv.size() != kBlock) {
    eng::Log::Warning("EncryptByAES: the cipher vector is not 16 bytes long");
    return std::nullopt;
  }
  auto out = Encrypt(ByteText::SanitizeUtf8(plain), key, iv, CipherMode::CBC, PaddingMode::PKCS7);
  if (!out) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(out->size() * 3);
  for (size_t k = 0; k < out->size(); ++k) {
    if (k) text.push_back('-');
    uint8_t b = uint8_t((*out)[k]);
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 15]);
  }
  return text;
}

std::optional<std::string> DecryptByAES(std::string_view hexPairs, std::string_view keyText, std::string_view iv) {
  std::string bytes;
  bytes.reserve(hexPairs.size() / 3 + 1);
  size_t start = 0;
  while (start <= hexPairs.size()) {
    size_t end = hexPairs.find('-', start);
    if (end == std::string_view::npos) end = hexPairs.size();
    std::string_view piece = hexPairs.substr(start, end - start);
    while (!piece.empty() && IsBlank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
    if (piece.empty() || piece.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : piece) {
      int d = eng::HexDigitValue(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    bytes.push_back(char(v));
    start = end + 1;
  }
  std::string key;
  if (!CipherKey(keyText, key) || iv.size() != kBlock) return std::nullopt;
  auto plain = Decrypt(bytes, key, iv, CipherMode::CBC, PaddingMode::PKCS7);
  if (!plain) return std::nullopt;
  return TextWithMark(*plain);
}

std::optional<std::string> AesEncrypt(std::string_view text, std::string_view key, std::string_view iv,
                                      CipherMode mode, PaddingMode padding) {
  if (text.empty()) return std::nullopt;
  auto out = Encrypt(ByteText::SanitizeUtf8(text), key, iv, mode, padding);
  if (!out) return std::nullopt;
  return ByteText::ToBase64(*out);
}

std::optional<std::string> AesDecrypt(std::string_view base64, std::string_view key, std::string_view iv,
                                      CipherMode mode, PaddingMode padding) {
  if (base64.empty()) return std::nullopt;
  auto bytes = ByteText::FromBase64(base64);
  if (!bytes) return std::nullopt;
  auto out = Decrypt(*bytes, key, iv, mode, padding);
  if (!out) return std::nullopt;
  return ByteText::SanitizeUtf8(*out);
}

}  // namespace VYQStringUtils
