// FFmpeg's opening: the containers named by a file's first bytes, which spare the opening the probe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/codec/ffmpeg_library.h"

using namespace eng;

TEST(FfmpegContainers, FirstBytesNameTheDemuxerOrLeaveItToTheProbe) {
  const FfmpegLibrary* av = FfmpegLibrary::Get();
  ASSERT_TRUE(av) << "the FFmpeg libraries must be installed";
  struct Case {
    const char* name;
    std::string head;
    const char* demuxer;  // a name in the demuxer's list, or null for "probe"
  };
  const std::string riff = std::string("RIFF\x24\x08\x00\x00", 8);
  const Case cases[] = {
      {"mp4", std::string("\x00\x00\x00\x20", 4) + "ftypisom", "mp4"},
      {"webm", std::string("\x1A\x45\xDF\xA3\x9F\x42\x86\x81", 8), "webm"},
      {"ogg", std::string("OggS\x00\x02", 6), "ogg"},
      {"wav", riff + "WAVEfmt ", "wav"},
      {"flac", "fLaC\x00\x00\x00\x22", "flac"},
      // An ID3 tag stands before MP3, AAC or FLAC streams alike; an AVI is RIFF too.
      {"id3", "ID3\x04\x00\x00", nullptr},
      {"avi", riff + "AVI LIST", nullptr},
      {"text", "this is not", nullptr},
      {"cut short", "Ogg", nullptr},
      {"ftyp cut short", std::string("\x00\x00\x00\x20", 4) + "fty", nullptr},
      {"empty", "", nullptr},
  };
  for (const Case& c : cases) {
    const AVInputFormat* f = av->ContainerOf(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size());
    if (!c.demuxer) {
      EXPECT_EQ(f, nullptr) << c.name << " named " << (f ? f->name : "");
      continue;
    }
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_NE((std::string(",") + f->name + ",").find(std::string(",") + c.demuxer + ","), std::string::npos)
        << c.name << " opened with " << f->name;
  }
}
