// The server's wire form (gzip + fixed stamp + Base64), the AES text cipher and Base64 in
// encodings. The wire form is checked byte for byte against Python's standard library, which
// also decodes our output independently.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/vyq_string_codec.h"

namespace {

// Checks three text codecs against outside references and by round trips. For the wire form,
// HavePython decides whether an interpreter can be used, and RunPython hands it a batch of texts
// through temporary files in TmpDir and returns the answers in input order, to be compared by
// index. The same kTexts feed the wire form and the text cipher, so an added text is tried in
// both. Decoders report failure as an empty optional, which the tables of bad input rely on.
std::string TmpDir() {
  const char* t = std::getenv("SORVANE_TEST_TMP");
  return t ? t : "/tmp";
}

// The system interpreter starts fastest; any python3 on the path will do.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

bool HavePython() {
  // The static keeps the first answer, so the probing process is started once per run.
  static const bool have = std::system((Python() + " -c 'import gzip, zlib, base64' >/dev/null 2>&1").c_str()) == 0;
  return have;
}

// Runs a Python snippet over several inputs at once: each input goes in as one Base64 line of
// argv[1] and the snippet's function `f` (bytes -> bytes) answers with one Base64 line of argv[2].
std::vector<std::string> RunPython(const std::string& function, const std::vector<std::string>& inputs) {
  // The running number gives each call its own script, input and output files.
  static int n = 0;
  std::string base = TmpDir() + "/py" + std::to_string(++n);
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before the interpreter starts. The snippet must define f, because the lines after it
  // call it.
  std::ofstream(base + ".py") << "import sys, gzip, zlib, base64, io\n"
                              << function
                              << "\nlines = open(sys.argv[1]).read().split()\n"
                                 "out = [base64.b64encode(f(b'' if l == '-' else base64.b64decode(l))).decode() for l in lines]\n"
                                 "open(sys.argv[2], 'w').write('\\n'.join(out) + '\\n')\n";
  {
    // The inner block closes the file before the command reads it.
    std::ofstream in(base + ".in");
    // An empty input is written as "-": Python's split() drops blank lines, and every later answer
    // would then move up by one place.
    for (const std::string& i : inputs) in << (i.empty() ? "-" : ByteText::ToBase64(i)) << "\n";
  }
  std::string cmd = Python() + " " + base + ".py " + base + ".in " + base + ".out";
  // The failure message carries the snippet, which tells which of the Python functions broke.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << function;
  std::vector<std::string> out;
  std::ifstream res(base + ".out");
  for (std::string line; std::getline(res, line);) out.push_back(*ByteText::FromBase64(line));
  return out;
}

// Python's own gzip member of the text (zlib default level), stamp patched, Base64: the wire form.
const char* kPyGolden = R"(def f(data):
    c = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, 31)
    m = bytearray(c.compress(data) + c.flush())
    m[4:8] = bytes([0x19, 0x86, 0x02, 0x20])
    return base64.b64encode(bytes(m))
)";

// Python decodes our wire form: stamp bytes in hex, a blank, then the text.
const char* kPyDecode = R"(def f(data):
    m = base64.b64decode(data, validate=True)
    return m[4:8].hex().encode() + b' ' + gzip.decompress(m)
)";

// A reply as another gzip encoder makes it: a real time stamp and a file name in the header.
const char* kPyReply = R"(def f(data):
    buf = io.BytesIO()
    with gzip.GzipFile(filename='reply.json', mode='wb', fileobj=buf, mtime=1718000000, compresslevel=9) as g:
        g.write(data)
    return base64.b64encode(buf.getvalue())
)";

// Covers the empty text, short ASCII, JSON, three-byte and four-byte UTF-8 characters, and a long
// run that compresses strongly and ends in mixed line breaks.
const std::vector<std::string> kTexts = {
    "",
    "requestMsg",
    R"({"cmd":"login","openid":"390011","data":{"lv":12,"gold":1500}})",
    "\xE5\x85\xB3\xE5\x8D\xA1 \xE9\x87\x91\xE5\xB8\x81 \xF0\x9F\x98\x80 emoji",
    std::string(5000, 'a') + "tail\nwith lines\r\n",
};

}  // namespace

TEST(WireForm, MatchesPythonByteForByteAndDecodesThere) {
  if (!HavePython()) GTEST_SKIP() << "python3 not available";
  std::vector<std::string> ours;
  for (const std::string& t : kTexts) ours.push_back(VYQStringUtils::CompressString(t));
  std::vector<std::string> golden = RunPython(kPyGolden, kTexts);
  // Python decodes our output, not its own golden form, so this check stands even if both encoders
  // shared a mistake.
  std::vector<std::string> decoded = RunPython(kPyDecode, ours);
  ASSERT_EQ(golden.size(), kTexts.size());
  ASSERT_EQ(decoded.size(), kTexts.size());
  for (size_t i = 0; i < kTexts.size(); ++i) {
    EXPECT_EQ(ours[i], golden[i]) << "text of " << kTexts[i].size() << " bytes";
    // Bytes 4 to 7 of a gzip member are its time field. The fixed stamp 19 86 02 20 appears there
    // as hex, followed by the blank and the text that Python inflated.
    EXPECT_EQ(decoded[i], "19860220 " + kTexts[i]);
    EXPECT_EQ(ours[i], VYQStringUtils::CompressString(kTexts[i])) << "same text, same output";
  }
}

TEST(WireForm, RoundTripsAndReadsForeignGzip) {
  for (const std::string& t : kTexts) {
    // This part needs no Python, so it runs before the skip and is checked on every machine.
    auto back = VYQStringUtils::DecompressString(VYQStringUtils::CompressString(t));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
  }
  if (!HavePython()) GTEST_SKIP() << "python3 not available";
  std::vector<std::string> replies = RunPython(kPyReply, kTexts);
  ASSERT_EQ(replies.size(), kTexts.size());
  for (size_t i = 0; i < kTexts.size(); ++i) {
    // Line breaks inside the Base64 text are ignored.
    std::string reply = replies[i];
    reply.insert(reply.size() / 2, "\r\n");
    auto back = VYQStringUtils::DecompressString(reply);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, kTexts[i]);
  }
}

TEST(WireForm, BadRepliesFailWithoutThrowing) {
  // A zlib stream of "{}" is not a gzip member, even though an inflater could read it.
  std::string zlibStream = ByteText::ToBase64(std::string("\x78\x9c\xab\xae\x05\x00\x01\x75\x00\xf9", 10));
  std::string good = VYQStringUtils::CompressString("{\"a\":1}");
  // The Base64 layer is taken off so that single gzip bytes can be cut or changed; the results are
  // encoded again and therefore fail in the gzip step.
  std::string member = *ByteText::FromBase64(good);
  // A gzip member ends in eight bytes, a checksum and a length. Cutting six leaves the compressed
  // data whole but the trailer incomplete, so a decoder that stops at the end of the data would
  // wrongly succeed.
  std::string truncated = ByteText::ToBase64(member.substr(0, member.size() - 6));
  std::string damaged = member;
  // The fixed gzip header takes bytes 0 to 9 and ours has no optional fields, so index 12 lies in
  // the compressed data.
  damaged[12] = char(damaged[12] ^ 0x55);
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not Base64", "<html>502 Bad Gateway</html>"},
      {"bad Base64 length", "H4sIAAAAAAAA/"},
      {"data after padding", "QQ==QQ=="},
      {"Base64 of plain text", ByteText::ToBase64(std::string("hello world"))},
      {"zlib stream", zlibStream},
      {"truncated member", truncated},
      {"damaged member", ByteText::ToBase64(damaged)},
      {"empty text", ""},
  };
  // The cases fail at different depths: the HTML page, the 13-character text (not a multiple of
  // four) and the data after padding at Base64, the others at the gzip step, apart from the empty
  // text, which has nothing to decode.
  for (const Case& c : cases) EXPECT_FALSE(VYQStringUtils::DecompressString(c.text).has_value()) << c.what;
}

TEST(WireForm, InflationIsCapped) {
  // Equal characters shrink to a small message, so the limit has to be applied to the inflated
  // size. Exactly the maximum still passes; one byte more fails.
  std::string exact(VYQStringUtils::MaxDecompressedBytes, ' ');
  auto ok = VYQStringUtils::DecompressString(VYQStringUtils::CompressString(exact));
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->size(), exact.size());
  exact.push_back(' ');
  EXPECT_FALSE(VYQStringUtils::DecompressString(VYQStringUtils::CompressString(exact)).has_value());
}

TEST(Base64Text, EncodingsRoundTripAndBadInputFails) {
  // The characters take one, two, three and four bytes in UTF-8, and the last one needs a
  // surrogate pair in UTF-16.
  const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A é 中 😀
  struct Case {
    TextEncoding enc;
    const char* base64;
    std::string back;  // what decoding gives
  } cases[] = {
      {TextEncoding::UTF8, "QcOp5Lit8J+YgA==", text},
      {TextEncoding::Unicode, "QQDpAC1OPdgA3g==", text},
      {TextEncoding::BigEndianUnicode, "AEEA6U4t2D3eAA==", text},
      {TextEncoding::UTF32, "QQAAAOkAAAAtTgAAAPYBAA==", text},
      {TextEncoding::ASCII, "QT8/Pw==", "A???"},
  };
  for (const Case& c : cases) {
    // The expected texts contain no byte order mark: the little-endian UTF-16 form starts directly
    // with 41 00 for "A".
    EXPECT_EQ(VYQString::Base64Encode(c.enc, text), c.base64);
    auto d = VYQStringUtils::Base64Decode(c.enc, c.base64);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, c.back);
  }
  EXPECT_EQ(VYQStringUtils::Base64Encode("hi"), "aGk=");
  EXPECT_EQ(*VYQString::Base64Decode("aGk="), "hi");
  // Failure is reported as failure, never as the input given back.
  for (const char* bad : {"not base64!", "aGk", "a===", "aG=k"}) EXPECT_FALSE(VYQString::Base64Decode(bad).has_value()) << bad;
  // Bytes that are not UTF-8 decode with replacement characters.
  EXPECT_EQ(*VYQString::Base64Decode(ByteText::ToBase64(std::string("a\xFF" "b"))), "a\xEF\xBF\xBD" "b");
}

namespace {
// 32 ASCII characters give the 256-bit key and 16 bytes the vector, one AES block. Cases below
// shorten these to get refused lengths.
const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kIv = "Sorvane-Cipher-1";
}  // namespace

TEST(TextCipher, HexPairFormAndGoldenValue) {
  // Reference from the openssl command line: enc -aes-256-cbc with the same key bytes and vector.
  EXPECT_EQ(*VYQStringUtils::EncryptByAES("hello", kKey, kIv), "21-46-3B-51-35-87-82-68-3A-43-7C-AB-4A-1C-47-DE");
  // Padding always adds at least one byte, so empty text gives one block: 16 hex pairs and 15
  // dashes make 47 characters.
  EXPECT_EQ(VYQStringUtils::EncryptByAES("", kKey, kIv)->size(), 47u);
  // Text that fills a block exactly gets a whole block of padding: 32 bytes make 64 digits and 31
  // dashes, 95 characters.
  EXPECT_EQ(VYQStringUtils::EncryptByAES("0123456789abcdef", kKey, kIv)->size(), 95u);
  // Only the first 32 characters of the key count.
  EXPECT_EQ(*VYQStringUtils::EncryptByAES("x", kKey + "ignored!", kIv), *VYQStringUtils::EncryptByAES("x", kKey, kIv));
}

TEST(TextCipher, RoundTripsAndRefusesBadInput) {
  for (const std::string& t : kTexts) {
    auto c = VYQStringUtils::EncryptByAES(t, kKey, kIv);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(*VYQStringUtils::DecryptByAES(*c, kKey, kIv), t);
    // Encryption writes upper-case digits; decryption has to take lower case as well.
    std::string lower = *c;
    for (char& ch : lower) ch = char(std::tolower(ch));
    EXPECT_EQ(*VYQStringUtils::DecryptByAES(lower, kKey, kIv), t);
  }
  // Blanks are ignored at both ends and also between the pairs.
  EXPECT_EQ(*VYQStringUtils::DecryptByAES(" 21-46-3B-51 -35-87-82-68-3A-43-7C-AB-4A-1C-47-DE ", kKey, kIv), "hello");
  std::string good = *VYQStringUtils::EncryptByAES("hello", kKey, kIv);
  std::string kAccents32;
  // Each accented letter takes two bytes, so this key has the right number of characters but twice
  // the bytes.
  for (int i = 0; i < 32; ++i) kAccents32 += "\xC3\xA9";
  struct Case {
    const char* what;
    std::string text, key, iv;
  } cases[] = {
      {"key of 31 characters", good, kKey.substr(0, 31), kIv},
      {"key of 32 non-ASCII characters (64 bytes)", good, kAccents32, kIv},
      {"vector of 15 bytes", good, kKey, kIv.substr(0, 15)},
      {"missing vector", good, kKey, ""},
      {"empty text", "", kKey, kIv},
      {"piece that is not hex", "21-46-ZZ", kKey, kIv},
      {"piece of three digits", "214-6", kKey, kIv},
      {"empty piece", "21--46", kKey, kIv},
      {"not whole blocks", "21-46-3B", kKey, kIv},
      {"wrong key: bad padding", good, "fedcba9876543210fedcba9876543210", kIv},
  };
  // The wrong key is noticed only through the padding. That check can pass by chance for some
  // inputs, but key, vector and text are fixed here, so the result does not vary between runs.
  for (const Case& c : cases) EXPECT_FALSE(VYQStringUtils::DecryptByAES(c.text, c.key, c.iv).has_value()) << c.what;
  // Encryption applies the same limits to key and vector as decryption.
  EXPECT_FALSE(VYQStringUtils::EncryptByAES("x", kKey.substr(0, 31), kIv).has_value());
  EXPECT_FALSE(VYQStringUtils::EncryptByAES("x", kKey, "short").has_value());
}

TEST(TextCipher, ByteOrderMarkOfDecipheredTextIsDropped) {
  // The mark is encrypted as part of the text, so it is the decoding after decryption that removes
  // it.
  auto c = VYQStringUtils::EncryptByAES("\xEF\xBB\xBFtext", kKey, kIv);
  EXPECT_EQ(*VYQStringUtils::DecryptByAES(*c, kKey, kIv), "text");
}

TEST(AesModes, RoundTripInEveryModeAndPadding) {
  const std::string text = "The quick brown fox \xE7\x8B\x90";  // not a whole block
  const std::string block = "exactly16bytes!!";
  // Key lengths of 16, 24 and 32 bytes select AES-128, AES-192 and AES-256.
  for (const char* key : {"0123456789abcdef", "0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"}) {
    for (CipherMode mode : {CipherMode::CBC, CipherMode::ECB, CipherMode::CFB}) {
      for (PaddingMode pad : {PaddingMode::PKCS7, PaddingMode::ANSIX923, PaddingMode::ISO10126,
                                 PaddingMode::Zeros, PaddingMode::None}) {
        // Without padding, CBC and ECB need whole blocks and get the 16-byte text. CFB works like
        // a stream, so it takes the 23-byte text even then.
        const std::string& t = (pad == PaddingMode::None && mode != CipherMode::CFB) ? block : text;
        auto c = VYQStringUtils::AesEncrypt(t, key, kIv, mode, pad);
        ASSERT_TRUE(c.has_value()) << int(mode) << " " << int(pad);
        auto d = VYQStringUtils::AesDecrypt(*c, key, kIv, mode, pad);
        ASSERT_TRUE(d.has_value());
        std::string expect = t;
        // Zero padding cannot be told from data, so it stays after decryption: 23 bytes leave a
        // remainder of 7, and 9 zero bytes follow the text.
        if (pad == PaddingMode::Zeros && t.size() % 16) expect.append(16 - t.size() % 16, '\0');
        EXPECT_EQ(*d, expect) << int(mode) << " " << int(pad);
      }
    }
  }
}

TEST(AesModes, FailuresGiveNothing) {
  const std::string key = "0123456789abcdef";
  // Empty text is refused here, while EncryptByAES above accepts it and returns one block.
  EXPECT_FALSE(VYQStringUtils::AesEncrypt("", key, kIv, CipherMode::CBC, PaddingMode::PKCS7));
  EXPECT_FALSE(VYQStringUtils::AesEncrypt("x", "short key", kIv, CipherMode::CBC, PaddingMode::PKCS7));
  EXPECT_FALSE(VYQStringUtils::AesEncrypt("x", key, "short", CipherMode::CBC, PaddingMode::PKCS7));
  // OFB is not supported and gives an empty result, though key, vector and text would do for CBC.
  EXPECT_FALSE(VYQStringUtils::AesEncrypt("x", key, kIv, CipherMode::OFB, PaddingMode::PKCS7));
  // Eleven bytes without padding do not fill a block.
  EXPECT_FALSE(VYQStringUtils::AesEncrypt("not a block", key, kIv, CipherMode::CBC, PaddingMode::None));
  EXPECT_FALSE(VYQStringUtils::AesDecrypt("", key, kIv, CipherMode::CBC, PaddingMode::PKCS7));
  EXPECT_FALSE(VYQStringUtils::AesDecrypt("%%%", key, kIv, CipherMode::CBC, PaddingMode::PKCS7));
  auto c = VYQStringUtils::AesEncrypt("secret", key, kIv, CipherMode::CBC, PaddingMode::PKCS7);
  EXPECT_FALSE(VYQStringUtils::AesDecrypt(*c, "fedcba9876543210", kIv, CipherMode::CBC, PaddingMode::PKCS7));
}
