/*
 * Picks a design size from the device's memory, fits it to the screen's aspect ratio and sets the
 * result as the screen resolution. SetDesignContentScale runs the memory check on each call, but
 * does the fitting only until mSizeFixed is set. It also sets the flag that lets a resume from
 * pause call it again.
 */
#include "ui/forms/vyq_dynamic_set_resolution.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/runtime/screen.h"

void VYQDynamicSetResolution::CheckRAMRunLevel() {
  const int memory = eng::Device::systemMemorySize();
  if (memory <= 1024) mRAMLevel = RAMRunLevel::RAM5M;
  else if (memory <= 2048) mRAMLevel = RAMRunLevel::RAM1G;
  else if (memory <= 3072) mRAMLevel = RAMRunLevel::RAM2G;
  else if (memory <= 4096) mRAMLevel = RAMRunLevel::RAM3G;
  const size_t level = size_t(mRAMLevel);
  // DesignList can be set in the scene and may be shorter than the enum; a missing entry keeps the
  // previous design size.
  if (level < DesignList.size()) {
    DesignWidth = int(DesignList[level].x);  // truncated toward zero
    DesignHeight = int(DesignList[level].y);
  } else {
    eng::Log::Warning("VYQDynamicSetResolution: no design size for level " + std::to_string(level));
  }
  const char* name = eng::EnumToName(mRAMLevel);  // null for a level set out of range in the scene
  eng::Log::Info(">>> RAM Level " + std::to_string(memory) + " / " + (name ? name : std::to_string(int(mRAMLevel))));
  eng::Log::Info(">>> DesignWidth " + std::to_string(DesignWidth) + " DesignHeight " + std::to_string(DesignHeight));
}

void VYQDynamicSetResolution::SetDesignContentScale() {
  mDoDesignContentScale = true;
  CheckRAMRunLevel();
  const int W = eng::Screen::width(), H = eng::Screen::height();
  if (!mSizeFixed) {
    if (ScaleWidth == 0 && ScaleHeight != 0) return;
    // Fitting runs only when both scale values are 0; a size set in the scene skips it and goes
    // straight to the parity step.
    if (ScaleWidth == 0 && ScaleHeight == 0 && DesignWidth > 0 && DesignHeight > 0 && H > 0) {
      float w = float(DesignWidth), h = float(DesignHeight);
      const float r = float(W) / float(H);
      // One side is enlarged to match the screen's ratio, never shrunk. For a 1280x720 design on a
      // 2000x1000 screen, r is 2 and 1280/720 is about 1.78, so w becomes 2 * 720 = 1440 and h
      // stays 720.
      if (w / h < r) w = std::floor(r * h);
      else if (w / h > r) h = std::floor(w / r);
      if (w / float(W) < 1) {
        ScaleWidth = int(w);
        ScaleHeight = int(h);
      }
    }
    // Reached with zeros when the fitted width is not below the screen's: the resolution is left
    // alone and mSizeFixed stays false, so the next resume tries again.
    if (ScaleWidth < 1 || ScaleHeight < 1) return;
    // The width's parity changes once; every later call (each resume) sets this same size again
    // instead of flipping the width by one each time.
    ScaleWidth += ScaleWidth % 2 != 0 ? -1 : 1;
    mSizeFixed = true;
  }
  if (ScaleWidth < 1 || ScaleHeight < 1) return;
  eng::Log::Info("强制降低分辨率 目标分辨率为：" + std::to_string(ScaleWidth) + " " + std::to_string(ScaleHeight) +
                 "  当前分辨率：" + std::to_string(W) + " " + std::to_string(H));
  eng::Screen::SetResolution(ScaleWidth, ScaleHeight);
}

void VYQDynamicSetResolution::OnApplicationPause(bool paused) {
  if (!paused && mDoDesignContentScale) SetDesignContentScale();
}
