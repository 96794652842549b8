// VYQLoadCacheData: the hold record the picture catalogue keeps per remote picture.
#pragma once

#include <string>

/// How many holders a remote picture has, and the countdown after the last one left.
class VYQLoadCacheData {
 public:
  static VYQLoadCacheData Create(std::string path) {
    VYQLoadCacheData d;
    d.Path = std::move(path);
    return d;
  }
  void Clear() {
    Path.clear();
    Interval = 0;
    Count = 0;
  }
  std::string Path;
  float Interval = 0;
  int Count = 0;
};
