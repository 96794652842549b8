#include "engine/video/image_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
// Standard deviation, in source pixels, of all passes together.
float TotalSigma(int width, const BlurSettings& s) {
  if (s.iterations <= 0 || s.sigma <= 0 || s.blurSize <= 0 || width <= 0) return 0;
  return s.sigma * s.blurSize * float(width) * std::sqrt(float(s.iterations));
}
}  // namespace

int ImageBlur::ChooseDownscale(int width, const BlurSettings& s) {
  if (s.downscale > 0) return s.downscale;
  // A Gaussian this wide has nothing left above a frequency that a grid of sigma/2 pixels can
  // hold, so reducing that far first loses nothing visible and keeps the kernel short.
  float sigma = TotalSigma(width, s);
  return std::clamp(int(sigma / 2.0f), 1, 16);
}

void ImageBlur::BuildKernel(float sigma) {
  if (sigma == kernelSigma_) return;
  kernelSigma_ = sigma;
  radius_ = std::max(1, int(std::ceil(sigma * 3.0f)));
  std::vector<double> w(size_t(2 * radius_ + 1));
  double total = 0;
  for (int k = -radius_; k <= radius_; ++k) total += w[size_t(k + radius_)] = std::exp(-double(k * k) / (2.0 * sigma * sigma));
  kernel_.assign(w.size(), 0);
  uint32_t sum = 0;
  for (size_t i = 0; i < w.size(); ++i) sum += kernel_[i] = uint32_t(std::lround(w[i] / total * 65536.0));
  // Weights sum to exactly 65536, so a flat picture comes out unchanged; the rounding rest goes
  // to the centre, which keeps the kernel symmetric.
  kernel_[size_t(radius_)] += 65536u - sum;
}

void ImageBlur::Reduce(const Bitmap& src, int f, Bitmap& out) {
  const int w = (src.width + f - 1) / f, h = (src.height + f - 1) / f;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h) * 4);
  if (f == 1) {
    std::memcpy(out.pixels.data(), src.pixels.data(), out.pixels.size());
    return;
  }
  sums_.resize(size_t(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(sums_.begin(), sums_.end(), 0u);
    const int y0 = y * f, y1 = std::min(src.height, y0 + f);
    for (int sy = y0; sy < y1; ++sy) {
      const uint8_t* row = src.pixels.data() + size_t(sy) * size_t(src.width) * 4;
      for (int x = 0; x < w; ++x) {
        const int x0 = x * f, x1 = std::min(src.width, x0 + f);
        uint32_t* acc = &sums_[size_t(x) * 4];
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = row + size_t(sx) * 4;
          acc[0] += p[0];
          acc[1] += p[1];
          acc[2] += p[2];
          acc[3] += p[3];
        }
      }
    }
    uint8_t* o = out.pixels.data() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      const uint32_t n = uint32_t((std::min(src.width, x * f + f) - x * f) * (y1 - y0));
      for (int c = 0; c < 4; ++c) o[x * 4 + c] = uint8_t((sums_[size_t(x) * 4 + size_t(c)] + n / 2) / n);
    }
  }
}

void ImageBlur::Apply(const Bitmap& src, Bitmap& dst, const BlurSettings& s) {
  if (src.width <= 0 || src.height <= 0 || src.pixels.size() < size_t(src.width) * size_t(src.height) * 4) {
    dst.width = dst.height = 0;
    dst.pixels.clear();
    return;
  }
  const int f = ChooseDownscale(src.width, s);
  lastDownscale_ = f;
  const float sigma = TotalSigma(src.width, s) / float(f);
  lastSigma_ = sigma;
  if (sigma <= 0) {
    Reduce(src, f, dst);
    return;
  }
  Bitmap small;
  small.pixels.swap(small_);
  Reduce(src, f, small);
  const int w = small.width, h = small.height;
  const size_t stride = size_t(w) * 4;
  BuildKernel(sigma);
  const int r = radius_, taps = 2 * r + 1;
  const uint32_t* k = kernel_.data();

  // Horizontal pass over a copy of each row padded with its edge pixels.
  tmp_.resize(stride * size_t(h));
  rowPad_.resize(size_t(w + 2 * r) * 4);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = small.pixels.data() + size_t(y) * stride;
    for (int i = 0; i < r; ++i) {
      std::memcpy(&rowPad_[size_t(i) * 4], row, 4);
      std::memcpy(&rowPad_[size_t(r + w + i) * 4], row + stride - 4, 4);
    }
    std::memcpy(&rowPad_[size_t(r) * 4], row, stride);
    uint8_t* out = tmp_.data() + size_t(y) * stride;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rowPad_[size_t(x) * 4];
      uint32_t a0 = 32768, a1 = 32768, a2 = 32768, a3 = 32768;
      for (int t = 0; t < taps; ++t, p += 4) {
        a0 += k[t] * p[0];
        a1 += k[t] * p[1];
        a2 += k[t] * p[2];
        a3 += k[t] * p[3];
      }
      out[x * 4 + 0] = uint8_t(a0 >> 16);
      out[x * 4 + 1] = uint8_t(a1 >> 16);
      out[x * 4 + 2] = uint8_t(a2 >> 16);
      out[x * 4 + 3] = uint8_t(a3 >> 16);
    }
  }

  // Vertical pass, a whole row at a time so the inner loop runs along memory.
  dst.width = w;
  dst.height = h;
  dst.pixels.resize(stride * size_t(h));
  sums_.resize(stride);
  for (int y = 0; y < h; ++y) {
    std::fill(sums_.begin(), sums_.end(), 32768u);
    for (int t = 0; t < taps; ++t) {
      const int sy = std::clamp(y + t - r, 0, h - 1);
      const uint8_t* row = tmp_.data() + size_t(sy) * stride;
      const uint32_t wt = k[t];
      uint32_t* acc = sums_.data();
      for (size_t i = 0; i < stride; ++i) acc[i] += wt * row[i];
    }
    uint8_t* out = dst.pixels.data() + size_t(y) * stride;
    for (size_t i = 0; i < stride; ++i) out[i] = uint8_t(sums_[i] >> 16);
  }
  small_.swap(small.pixels);
}

}  // namespace eng
