// The server's wire form (Base64 of a gzip member of UTF-8 text): any input either is refused
// or decodes to valid text that encodes and decodes to itself; and every text survives
// encode -> decode (as valid UTF-8). Base64 alone round-trips every byte string.
#include "core/text/vyq_string_codec.h"
#include "fuzz_support.h"

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  for (const std::string& path : fuzz::ListAssets("GameMain/VYQResources/Configs", ".json"))
    seeds.push_back({path.substr(path.rfind('/') + 1) + ".b64", VYQStringUtils::CompressString(fuzz::ReadAsset(path))});
  seeds.push_back({"reply.b64", VYQStringUtils::CompressString(
                                    R"({"mCode":0,"mMsg":"","mData":{"properties":{"a":"1"}},"mTimestamp":1})")});
  seeds.push_back({"empty.b64", VYQStringUtils::CompressString("")});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  if (auto text = VYQStringUtils::DecompressString(input)) {
    fuzz::Check(ByteText::SanitizeUtf8(*text) == *text, "a decoded reply is valid UTF-8");
    auto again = VYQStringUtils::DecompressString(VYQStringUtils::CompressString(*text));
    fuzz::Check(again && *again == *text, "a decoded reply encodes and decodes to itself");
  }
  // The input as a text to send.
  const std::string wire = VYQStringUtils::CompressString(input);
  auto back = VYQStringUtils::DecompressString(wire);
  fuzz::Check(back && *back == ByteText::SanitizeUtf8(input), "decode(encode(text)) == text");
  fuzz::Check(wire.size() >= 4 && ByteText::FromBase64(wire).value_or("").substr(4, 4) == "\x19\x86\x02\x20",
              "the wire form carries the fixed time stamp");
  auto bytes = ByteText::FromBase64(ByteText::ToBase64(input));
  fuzz::Check(bytes && *bytes == input, "Base64 round-trips every byte string");
  (void)VYQStringUtils::Base64Decode(TextEncoding::Unicode, input);
  return 0;
}
