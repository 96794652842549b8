// The version list format and the file helpers behind the package checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/resource/parsed_lists.h"
#include "framework/resource/resource_files.h"
#include "framework/resource/version_list.h"
#include "tests/framework/webrequest_test_support.h"

namespace fs = std::filesystem;
using fwtest::TestDir;

namespace {

// Checks reading and writing version lists, the store of lists parsed ahead, and the hash, gzip,
// path and atomic write helpers under them. Entry makes one valid file record and List wraps
// records in a valid header, so a damaged case can spoil a single thing and leave the rest sound.
// Both paste their arguments in unescaped: the literal "a\\\\b" reaches the parser as a\\b, which
// JSON reads as a\b. On failure the parser and Gunzip must leave the caller's output as it was, so
// the tests preset those outputs and check them afterwards.
std::string Entry(const std::string& path, const std::string& extra = "") {
  std::string h(64, 'a');
  return "{\"path\":\"" + path + "\",\"length\":3,\"hash\":\"" + h + "\",\"zipLength\":5,\"zipHash\":\"" + h +
         "\",\"groups\":[\"Base\"]" + extra + "}";
}
// The argument goes between the brackets as it is, so it may be one record, several joined by
// commas, or something that is no object, such as 3. A fresh parse of this text gives version 7.
std::string List(const std::string& files) {
  return "{\"format\":1,\"internalResourceVersion\":7,\"applicableGameVersion\":\"1.0.0\",\"files\":[" + files + "]}";
}

TEST(VersionListTest, RejectsDamagedListsWithAReason) {
  std::string h(64, 'a');
  // The error member is a fragment the message must contain, not the whole message.
  struct Case {
    std::string text, error;
  };
  // 4294967297 is 2^32 + 1 and 4294967301 is 2^32 + 5, so cut to 32 bits they would read as 1 and
  // 5. The range has to be checked before the numbers are narrowed.
  std::vector<Case> cases = {
      {"", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {"{\"format\":2,\"internalResourceVersion\":1,\"files\":[]}", "format"},
      {"{\"format\":1,\"files\":[]}", "internalResourceVersion"},
      // 64-bit numbers that would wrap into a valid format and version.
      {"{\"format\":4294967297,\"internalResourceVersion\":1,\"files\":[]}", "format"},
      {"{\"format\":1,\"internalResourceVersion\":4294967301,\"files\":[]}", "out of range"},
      {"{\"format\":1,\"internalResourceVersion\":1}", "missing files"},
      {List("3"), "not an object"},
      {List(Entry("../escape")), "bad file path"},
      {List(Entry("/abs")), "bad file path"},
      {List(Entry("a//b")), "bad file path"},
      {List(Entry("a/./b")), "bad file path"},
      {List(Entry("a\\\\b")), "bad file path"},
      {List(Entry("")), "bad file path"},
      {List("{\"path\":\"a\",\"length\":-1,\"hash\":\"" + h + "\",\"zipLength\":1,\"zipHash\":\"" + h + "\"}"),
       "bad length"},
      {List("{\"path\":\"a\",\"length\":1,\"hash\":\"ABC\",\"zipLength\":1,\"zipHash\":\"" + h + "\"}"), "bad hash"},
      {List("{\"path\":\"a\",\"length\":1,\"hash\":\"" + std::string(64, 'A') + "\",\"zipLength\":1,\"zipHash\":\"" +
            h + "\"}"),
       "bad hash"},
      {List(Entry("a", ",\"groups\":[1]")), ""},  // duplicate key: the later "groups" wins and is bad
      {List(Entry("a") + "," + Entry("a")), "duplicate path"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    fw::VersionList out;
    // A value none of the cases carries, so a parser that fills the output before it has checked
    // everything is caught.
    out.internalResourceVersion = 42;
    std::string error;
    EXPECT_FALSE(fw::ParseVersionList(c.text, out, &error));
    EXPECT_FALSE(error.empty());
    // An empty fragment is found at position 0 of any text, so that case only asks for some
    // message.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(out.internalResourceVersion, 42);  // untouched
  }
}

TEST(VersionListTest, WriteThenParseKeepsEverythingSortedByPath) {
  fw::VersionList list;
  list.internalResourceVersion = 12;
  list.applicableGameVersion = "1.2.3";
  // Pushed out of order on purpose: sorted by path they come back as a/y.png, b/a.json, b/z.txt.
  for (std::string p : {"b/z.txt", "a/y.png", "b/a.json"}) {
    fw::ResourceFileInfo f;
    f.path = p;
    f.length = int64_t(p.size());
    f.hash = fw::res::Sha256Hex(p);
    f.zipLength = 3;
    f.zipHash = fw::res::Sha256Hex("z" + p);
    // The group comes from the path's first letter, so two files share "Gb" and Groups() must name
    // it once.
    f.groups = {"G" + p.substr(0, 1)};
    list.files.push_back(f);
  }
  fw::VersionList back;
  std::string error;
  ASSERT_TRUE(fw::ParseVersionList(fw::WriteVersionList(list), back, &error)) << error;
  EXPECT_EQ(back.internalResourceVersion, 12);
  EXPECT_EQ(back.applicableGameVersion, "1.2.3");
  ASSERT_EQ(back.files.size(), 3u);
  EXPECT_EQ(back.files[0].path, "a/y.png");
  EXPECT_EQ(back.files[2].path, "b/z.txt");
  const fw::ResourceFileInfo* f = back.Find("b/a.json");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->hash, fw::res::Sha256Hex("b/a.json"));
  // The remote name carries the first eight hex digits of the hash of the unpacked content, not of
  // the packed file.
  EXPECT_EQ(f->RemoteName(), "b/a.json." + f->hash.substr(0, 8) + ".gz");
  EXPECT_EQ(back.Find("nope"), nullptr);
  EXPECT_EQ(back.Groups(), (std::vector<std::string>{"Ga", "Gb"}));
}

TEST(VersionListTest, AListParsedOnAWorkerIsTakenOnceAndOnlyForTheSameText) {
  const std::string a = List(Entry("a.txt")), b = List(Entry("b.txt")), bad = "{\"format\":1";
  fw::res::ParsedLists parsed;
  fw::VersionList listA;
  ASSERT_TRUE(fw::ParseVersionList(a, listA));
  // The text itself says 7, so a 99 further down can only come from the kept list and not from a
  // new parse.
  listA.internalResourceVersion = 99;  // marks the kept ones
  parsed.Keep(a, listA);
  parsed.Keep(a, listA);  // a version list with the shipped list's text: both files read it
  fw::VersionList out;
  // A lookup with other text must not use up what was kept for the first text; the loop below
  // still finds both copies.
  ASSERT_TRUE(parsed.Parse(b, out));  // other text: parsed
  EXPECT_EQ(out.files.at(0).path, "b.txt");
  std::string error;
  EXPECT_FALSE(parsed.Parse(bad, out, &error));
  EXPECT_FALSE(error.empty());
  // Two calls to Keep allow two takes, and each pass uses up one of them.
  for (int read = 0; read < 2; ++read) {
    ASSERT_TRUE(parsed.Parse(a, out));
    EXPECT_EQ(out.internalResourceVersion, 99);
  }
  ASSERT_TRUE(parsed.Parse(a, out));  // taken already: parsed again
  EXPECT_EQ(out.internalResourceVersion, 7);
}

TEST(ResourceFilesTest, HashCodesAreTheDigestPrefix) {
  // SHA-256("abc") = ba7816bf 8f01cfea ...
  EXPECT_EQ(fw::res::Sha256Hex("abc").substr(0, 16), "ba7816bf8f01cfea");
  // The first four digest bytes are read as a big-endian number. The top bit is set here, so the
  // code is negative: 0xba7816bf is -1166534977 as an int32_t.
  EXPECT_EQ(fw::res::HashCode("abc"), int32_t(0xba7816bfu));
  // The text shows the bit pattern, not the signed value, padded to eight digits.
  EXPECT_EQ(fw::res::HashCodeText(int32_t(0xba7816bfu)), "ba7816bf");
  EXPECT_EQ(fw::res::HashCodeText(1), "00000001");
  // Text that is not hex gives 0, with no other sign of failure.
  EXPECT_EQ(fw::res::HashCodeFromHex("xyz"), 0);
  EXPECT_EQ(fw::RemoteVersionListName(255), "versionlist.000000ff.json.gz");
}

TEST(ResourceFilesTest, GzipRoundTripAndDamagedStreams) {
  std::string dir = TestDir("gzip");
  std::string data = fwtest::Noise(300000) + std::string(100000, 'x');
  std::string gz = fw::res::Gzip(data);
  EXPECT_EQ(gz, fw::res::Gzip(data));  // no time stamp: the same bytes every time
  std::string out, error;
  ASSERT_TRUE(fw::res::Gunzip(gz, out, &error)) << error;
  EXPECT_EQ(out, data);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = gz;
  // One bit is flipped in the middle, away from the gzip header and the trailer.
  flipped[gz.size() / 2] ^= 0x40;
  // The trailer of a gzip stream is eight bytes, a checksum and a length, so cutting ten also
  // takes the last two bytes of the compressed data.
  std::vector<Case> cases = {{"truncated", gz.substr(0, gz.size() - 10)},
                             {"trailing bytes", gz + "junk"},
                             {"flipped byte", flipped},
                             {"not gzip", "hello world"},
                             {"empty", ""}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string o = "keep";
    EXPECT_FALSE(fw::res::Gunzip(c.bytes, o, &error));
    EXPECT_EQ(o, "keep");
    // The file form fails the same way and leaves no output behind.
    fwtest::WriteText(dir + "/in.gz", c.bytes);
    std::string sha;
    int64_t len = 0;
    EXPECT_FALSE(fw::res::GunzipFile(dir + "/in.gz", dir + "/out.bin", sha, len, &error));
    EXPECT_FALSE(fs::exists(dir + "/out.bin"));
  }
  // The loop left the last damaged case in in.gz, so the good stream has to be written over it.
  fwtest::WriteText(dir + "/in.gz", gz);
  std::string sha;
  int64_t len = 0;
  ASSERT_TRUE(fw::res::GunzipFile(dir + "/in.gz", dir + "/out.bin", sha, len, &error)) << error;
  EXPECT_EQ(len, int64_t(data.size()));
  // The hash and the length describe the inflated bytes, not the packed ones.
  EXPECT_EQ(sha, fw::res::Sha256Hex(data));
  EXPECT_EQ(fwtest::ReadText(dir + "/out.bin"), data);

  // With a length to keep to: exactly that many bytes inflate; one byte fewer allowed fails, in
  // memory and on disk alike, and the file form leaves nothing behind.
  const int64_t exact = int64_t(data.size());
  ASSERT_TRUE(fw::res::Gunzip(gz, out, &error, exact)) << error;
  // This success puts out.bin back on disk, so the failing call below must also get rid of a file
  // that was there before it.
  ASSERT_TRUE(fw::res::GunzipFile(dir + "/in.gz", dir + "/out.bin", sha, len, &error, exact)) << error;
  out = "keep";
  EXPECT_FALSE(fw::res::Gunzip(gz, out, &error, exact - 1));
  EXPECT_EQ(error, "inflates past its length of " + std::to_string(exact - 1) + " bytes");
  EXPECT_EQ(out, "keep");
  EXPECT_FALSE(fw::res::GunzipFile(dir + "/in.gz", dir + "/out.bin", sha, len, &error, exact - 1));
  EXPECT_EQ(error, "inflates past its length of " + std::to_string(exact - 1) + " bytes");
  EXPECT_FALSE(fs::exists(dir + "/out.bin"));
}

TEST(ResourceFilesTest, SafePathsAndEscaping) {
  // Two dots inside a longer name, as in "a..b", are allowed; only a segment that is exactly ".."
  // is refused.
  for (const char* ok : {"a", "a/b.c", "GameMain/Levels/L 1.prefab", "a..b/c"})
    EXPECT_TRUE(fw::res::IsSafeRelativePath(ok)) << ok;
  for (const char* bad : {"", "/a", "a/", "a//b", "./a", "a/../b", "..", "a\\b"})
    EXPECT_FALSE(fw::res::IsSafeRelativePath(bad)) << bad;
  // The character is three bytes in UTF-8, E5 9B BE, and each is escaped by itself. The slash
  // stays, since it separates the segments.
  EXPECT_EQ(fw::res::EscapePath("Game Main/图.png"), "Game%20Main/%E5%9B%BE.png");
  EXPECT_EQ(fw::res::EscapePath("a/b-c_d.e~"), "a/b-c_d.e~");
}

TEST(ResourceFilesTest, AtomicWriteLeavesNoTemporaryFile) {
  std::string dir = TestDir("atomic");
  // The test does not create "sub", so the write has to make the folder.
  std::string path = dir + "/sub/list.json";
  ASSERT_TRUE(fw::res::WriteFileAtomic(path, "one"));
  ASSERT_TRUE(fw::res::WriteFileAtomic(path, "two"));
  EXPECT_EQ(fwtest::ReadText(path), "two");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(fw::res::FileLength(path), 3);
  // A folder has no file length, and gives -1 instead of a size.
  EXPECT_EQ(fw::res::FileLength(dir), -1);
  // The folder e3 holds only e4 and becomes empty once e4 is gone, so removal must work from the
  // deepest folder up. The folder e1 stays because of its file.
  fs::create_directories(dir + "/e1/e2");
  fwtest::WriteText(dir + "/e1/keep.txt", "k");
  fs::create_directories(dir + "/e3/e4");
  fw::res::RemoveEmptyFolders(dir);
  EXPECT_TRUE(fs::exists(dir + "/e1/keep.txt"));
  EXPECT_FALSE(fs::exists(dir + "/e1/e2"));
  EXPECT_FALSE(fs::exists(dir + "/e3"));
}

}  // namespace
