// Where the files of a picture-table row live: on the content server, and inside the game for
// rows that ship with it. The game asks for these names and gen-media writes them, so both read
// the rule from here (header only: gen-media links no game code).
//
//   server: "assets/{category}/{S|L|V}/{digest}.{jpg|mp4}", the digest being the reversed
//           lower-case hex MD5 of the readable name "assets/{category}/{S|L|V}/{name}.{jpg|mp4}"
//   shipped picture: "GameMain/VYQResources/Texture/{category}/{S|L}/{name}.jpg"
//   shipped clip:    "GameMain/VYQResources/Video/{category}/{name}.mp4"
//
// S is the small picture (list cells, level choices), L the large one, V the clip. Shipped paths
// are relative to the folder "Assets/" maps to.
#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <string>

namespace MediaAddress {

inline const char* Variant(bool small, bool video) { return video ? "V" : small ? "S" : "L"; }
inline const char* Extension(bool video) { return video ? "mp4" : "jpg"; }

/// "assets/{category}/{S|L|V}/{name}.{ext}": the name the digest is taken of.
inline std::string ReadableName(const std::string& category, bool small, const std::string& name, bool video) {
  return "assets/" + category + "/" + Variant(small, video) + "/" + name + "." + Extension(video);
}

/// The reversed lower-case hex MD5 of the text's bytes.
inline std::string NameDigest(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(text.data(), text.size(), md, &n, EVP_md5(), nullptr) != 1) return {};
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < n; ++i) {
    hex += kHex[md[i] >> 4];
    hex += kHex[md[i] & 15];
  }
  std::reverse(hex.begin(), hex.end());
  return hex;
}

/// The file's path on the content server, after its base address.
inline std::string ServerPath(const std::string& category, bool small, const std::string& name, bool video) {
  return "assets/" + category + "/" + Variant(small, video) + "/" +
         NameDigest(ReadableName(category, small, name, video)) + "." + Extension(video);
}

/// A shipped picture, below the assets folder.
inline std::string ShippedPicture(const std::string& category, bool small, const std::string& name) {
  return "GameMain/VYQResources/Texture/" + category + "/" + Variant(small, false) + "/" + name + ".jpg";
}

/// A shipped clip, below the assets folder.
inline std::string ShippedClip(const std::string& category, const std::string& name) {
  return "GameMain/VYQResources/Video/" + category + "/" + name + ".mp4";
}

}  // namespace MediaAddress
