// The level asset record beside a layout: its template and its time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/data_asset.h"

/// A level asset: a layout template and its time. Nothing reads it while playing.
class VYQGameLevel : public eng::DataAsset {
  ENG_DATA_ASSET(VYQGameLevel)
 public:
  std::string levelTemplate;
  int32_t time = 0;

  template <class B>
  static void Reflect(B& b) {
    b.Field("levelTemplate", &VYQGameLevel::levelTemplate);
    b.Field("time", &VYQGameLevel::time);
  }
};
