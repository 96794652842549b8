// IndexedGeometry: a draw list's untextured runs drawn from its index list on the GLES2 renderer.
//
// SDL's renderer copies one vertex per index, so the GL driver's vertex stage (which a software
// driver runs on the calling thread) works three times for every triangle, though a board's faces
// share their corners. This draws those runs with glDrawElements instead, through SDL's own solid
// program and state: a degenerate triangle queued through SDL and flushed sets program, projection,
// blend, clip and viewport exactly as SDL would for the run. Each draw list keeps its vertices and
// indices on the device from frame to frame, and only the span that changed since its last flush
// is uploaded again. The picture is the one SDL draws: the same corners, the same order.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class DrawList;

class IndexedGeometry {
 public:
  /// Null when the renderer is not SDL's GLES2 one or the driver lacks 32-bit indices.
  static std::unique_ptr<IndexedGeometry> Create(SDL_Renderer* renderer);
  ~IndexedGeometry();
  IndexedGeometry(const IndexedGeometry&) = delete;
  IndexedGeometry& operator=(const IndexedGeometry&) = delete;

  /// Draws `count` indices from `first` of `list` with the renderer's current clip. Call Begin(list)
  /// once per flush first. False when this run cannot go this way (nothing drawn: use SDL).
  void Begin(const DrawList& list);
  bool Draw(SDL_Renderer* renderer, SDL_BlendMode blend, int first, int count);

  /// Bytes uploaded to the device since the start (vertices and indices), for measurements.
  uint64_t uploadedBytes() const { return uploaded_; }

 private:
  struct Gl;
  struct Slot {
    const DrawList* owner = nullptr;
    unsigned vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;  // device capacity
    std::vector<uint8_t> vertices, indices;  // what the device holds, to upload only what changed
    uint64_t used = 0;
  };
  IndexedGeometry() = default;
  bool Upload(Slot& slot);
  void UploadSpan(unsigned target, unsigned buffer, size_t& capacity, std::vector<uint8_t>& held, const uint8_t* data,
                  size_t bytes);
  std::unique_ptr<Gl> gl_;
  static constexpr int kSlots = 8;  // draw lists kept on the device (cameras', canvases')
  Slot slots_[kSlots];
  const DrawList* list_ = nullptr;
  Slot* current_ = nullptr;
  bool uploadedThisFlush_ = false;
  bool failed_ = false;
  uint64_t clock_ = 0, uploaded_ = 0;
  unsigned program_ = 0;
  int position_ = -1, color_ = -1;
  bool solid_ = false;
};

}  // namespace eng
