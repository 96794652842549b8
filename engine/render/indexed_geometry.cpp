/*
 * Draws untextured triangle runs of a draw list from GL buffers, borrowing the program and state
 * SDL has just set up. Create loads the GL entry points; then, for a flush, Begin names the list
 * and Draw is called run by run. The first Draw that passes the checks picks a slot of device
 * buffers and uploads into it, and later runs of that flush reuse it. A slot mirrors its buffers'
 * bytes in memory, so an upload can be cut down to one changed span. Draw puts back the attribute
 * pointers and buffer bindings it replaced.
 */
#include "engine/render/indexed_geometry.h"

#include <SDL2/SDL_opengles2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace eng {

// Create hands out an object only when each entry here has loaded, so the methods call through the
// table without null checks.
struct IndexedGeometry::Gl {
  PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
  PFNGLGETVERTEXATTRIBIVPROC GetVertexAttribiv = nullptr;
  PFNGLGETVERTEXATTRIBPOINTERVPROC GetVertexAttribPointerv = nullptr;
  PFNGLGETATTRIBLOCATIONPROC GetAttribLocation = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
  PFNGLDRAWELEMENTSPROC DrawElements = nullptr;
};

namespace {
template <class F>
bool Load(F& f, const char* name) {
  f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
  return f != nullptr;
}

// First and one past the last byte where a and b differ (equal sizes); {n, n} when equal.
std::pair<size_t, size_t> DifferingSpan(const uint8_t* a, const uint8_t* b, size_t n) {
  // Equal blocks are skipped with memcmp, and just the block that differs is walked by byte. With
  // n = 10000 and a difference at byte 5000 alone, lo goes 0, 4096, 5000 and hi goes 10000, 5904,
  // 5001, giving {5000, 5001}.
  constexpr size_t kBlock = 4096;
  size_t lo = 0;
  while (lo < n) {
    size_t len = std::min(kBlock, n - lo);
    if (std::memcmp(a + lo, b + lo, len) != 0) break;
    lo += len;
  }
  // Past this point some byte is known to differ, so the byte loops below stop without a bounds
  // check.
  if (lo >= n) return {n, n};
  while (a[lo] == b[lo]) ++lo;
  size_t hi = n;
  while (hi > lo) {
    size_t len = std::min(kBlock, hi - lo);
    if (std::memcmp(a + hi - len, b + hi - len, len) != 0) break;
    hi -= len;
  }
  while (a[hi - 1] == b[hi - 1]) --hi;
  return {lo, hi};
}
}  // namespace

std::unique_ptr<IndexedGeometry> IndexedGeometry::Create(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengles2") return nullptr;
  if (!SDL_GL_ExtensionSupported("GL_OES_element_index_uint")) return nullptr;
  std::unique_ptr<IndexedGeometry> ig(new IndexedGeometry);
  ig->gl_ = std::make_unique<Gl>();
  Gl& g = *ig->gl_;
  bool ok = Load(g.GetIntegerv, "glGetIntegerv") && Load(g.GetVertexAttribiv, "glGetVertexAttribiv") &&
            Load(g.GetVertexAttribPointerv, "glGetVertexAttribPointerv") &&
            Load(g.GetAttribLocation, "glGetAttribLocation") && Load(g.GetUniformLocation, "glGetUniformLocation") &&
            Load(g.GenBuffers, "glGenBuffers") && Load(g.DeleteBuffers, "glDeleteBuffers") &&
            Load(g.BindBuffer, "glBindBuffer") && Load(g.BufferData, "glBufferData") &&
            Load(g.BufferSubData, "glBufferSubData") && Load(g.VertexAttribPointer, "glVertexAttribPointer") &&
            Load(g.DrawElements, "glDrawElements");
  // The half-filled table is dropped here. No slot holds a buffer name yet, so the destructor
  // makes no call through a null entry.
  if (!ok) return nullptr;
  return ig;
}

// Defined in this file because unique_ptr can destroy a Gl only where Gl is complete. The deletes
// act on the current GL context, so the context that made the buffers must still be current.
IndexedGeometry::~IndexedGeometry() {
  for (Slot& s : slots_) {
    if (s.vbo) gl_->DeleteBuffers(1, &s.vbo);
    if (s.ibo) gl_->DeleteBuffers(1, &s.ibo);
  }
}

// Nothing is uploaded yet, so a flush whose runs all fall back to SDL costs no transfer. The list
// is kept by pointer and must outlive the Draw calls that follow.
void IndexedGeometry::Begin(const DrawList& list) {
  list_ = &list;
  current_ = nullptr;
  uploadedThisFlush_ = false;
}

void IndexedGeometry::UploadSpan(unsigned target, unsigned buffer, size_t& capacity, std::vector<uint8_t>& held,
                                 const uint8_t* data, size_t bytes) {
  // The buffer stays bound on return; Draw restores the earlier bindings at its end.
  gl_->BindBuffer(target, buffer);
  if (bytes > capacity) {
    // Grow with room, so a list that gains a few triangles does not reallocate every frame.
    capacity = std::max(bytes + bytes / 2, size_t(4096));
    // Null data allocates storage without filling it, and the next call writes the part in use.
    // 6000 bytes get room for 9000, and 100 bytes get 4096.
    gl_->BufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    gl_->BufferSubData(target, 0, GLsizeiptr(bytes), data);
    uploaded_ += bytes;
    held.assign(data, data + bytes);
    return;
  }
  size_t lo = 0, hi = bytes;
  // Sizes must match for a comparison; otherwise the whole range is sent. Changes far apart travel
  // as one span: bytes 10 and 5000 send everything from 10 to 5000.
  if (held.size() == bytes) {
    std::tie(lo, hi) = DifferingSpan(held.data(), data, bytes);
  } else {
    held.resize(bytes);
  }
  if (hi > lo) {
    gl_->BufferSubData(target, GLintptr(lo), GLsizeiptr(hi - lo), data + lo);
    std::memcpy(held.data() + lo, data + lo, hi - lo);
    uploaded_ += hi - lo;
  }
}

bool IndexedGeometry::Upload(Slot& slot) {
  if (!slot.vbo) gl_->GenBuffers(1, &slot.vbo);
  if (!slot.ibo) gl_->GenBuffers(1, &slot.ibo);
  if (!slot.vbo || !slot.ibo) return false;
  const auto& v = list_->vertices();
  const auto& i = list_->indices();
  UploadSpan(GL_ARRAY_BUFFER, slot.vbo, slot.vboBytes, slot.vertices, reinterpret_cast<const uint8_t*>(v.data()),
             v.size() * sizeof(DrawVertex));
  // The indices are uploaded as raw int bytes and read by DrawElements as GL_UNSIGNED_INT.
  static_assert(sizeof(int) == sizeof(GLuint));
  UploadSpan(GL_ELEMENT_ARRAY_BUFFER, slot.ibo, slot.iboBytes, slot.indices,
             reinterpret_cast<const uint8_t*>(i.data()), i.size() * sizeof(int));
  return true;
}

bool IndexedGeometry::Draw(SDL_Renderer* renderer, SDL_BlendMode blend, int first, int count) {
  if (failed_ || !list_ || count <= 0) return false;
  // SDL swaps red and blue for these targets; leave them to it.
  if (SDL_Texture* t = SDL_GetRenderTarget(renderer)) {
    Uint32 format = 0;
    SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) return false;
  }
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  // Positions reach GL as the list holds them, with no scale applied, so a scaled renderer is left
  // to SDL.
  if (sx != 1.0f || sy != 1.0f) return false;

  // Let SDL set up its solid program and state for this run, drawing nothing.
  SDL_SetRenderDrawBlendMode(renderer, blend);
  const SDL_Vertex none[3] = {};
  // The flush makes SDL issue its queued commands now, so earlier drawing lands beneath this run
  // and the GL state read below is the one set for it.
  if (SDL_RenderGeometry(renderer, nullptr, none, 3, nullptr, 0) != 0 || SDL_RenderFlush(renderer) != 0) return false;
  Gl& g = *gl_;
  GLint program = 0;
  g.GetIntegerv(GL_CURRENT_PROGRAM, &program);
  if (program == 0) return false;
  // Attribute locations belong to a program, so they are looked up again when its id changes. A
  // program with a u_texture uniform is not the solid one.
  if (unsigned(program) != program_) {
    program_ = unsigned(program);
    position_ = g.GetAttribLocation(program_, "a_position");
    color_ = g.GetAttribLocation(program_, "a_color");
    solid_ = position_ >= 0 && color_ >= 0 && g.GetUniformLocation(program_, "u_texture") < 0;
  }
  if (!solid_) return false;
  // SDL's solid vertices carry 8-bit colours; anything else is not what this buffer holds.
  GLint type = 0, size = 0, normalized = 0;
  g.GetVertexAttribiv(GLuint(color_), GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
  g.GetVertexAttribiv(GLuint(color_), GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
  g.GetVertexAttribiv(GLuint(color_), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
  if (type != GL_UNSIGNED_BYTE || size != 4 || !normalized) {
    // Nothing clears this flag, so later calls return at the top and the warning is logged once
    // per object.
    failed_ = true;
    Log::Warning("indexed geometry: the renderer's colours are not 8-bit; drawing through SDL");
    return false;
  }
  // Another enabled array would still point at SDL's data and be read with this list's indices.
  for (GLuint a = 0; a < 8; ++a) {
    if (GLint(a) == position_ || GLint(a) == color_) continue;
    GLint enabled = 0;
    g.GetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    if (enabled) return false;
  }

  // What SDL's state holds, put back after our draw.
  struct Pointer {
    GLint buffer = 0, size = 0, type = 0, normalized = 0, stride = 0;
    void* at = nullptr;
  } saved[2];
  const GLuint attrs[2] = {GLuint(position_), GLuint(color_)};
  for (int k = 0; k < 2; ++k) {
    g.GetVertexAttribiv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &saved[k].buffer);
    g.GetVertexAttribiv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_SIZE, &saved[k].size);
    g.GetVertexAttribiv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_TYPE, &saved[k].type);
    g.GetVertexAttribiv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &saved[k].normalized);
    g.GetVertexAttribiv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_STRIDE, &saved[k].stride);
    g.GetVertexAttribPointerv(attrs[k], GL_VERTEX_ATTRIB_ARRAY_POINTER, &saved[k].at);
  }
  GLint arrayBuffer = 0, elementBuffer = 0;
  g.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  g.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);

  if (!uploadedThisFlush_) {
    Slot* slot = nullptr;
    for (Slot& s : slots_)
      if (s.owner == list_) slot = &s;
    // Unused slots have used == 0 and go first; after them the least recently used list gives up
    // its place. The buffers and their capacity pass to the new owner, and the cleared mirrors
    // make its first upload a full one.
    if (!slot) {
      slot = &*std::min_element(std::begin(slots_), std::end(slots_),
                                [](const Slot& a, const Slot& b) { return a.used < b.used; });
      slot->owner = list_;
      slot->vertices.clear();
      slot->indices.clear();
    }
    slot->used = ++clock_;
    // Set before the result is known, so a failed upload is not tried again until the next Begin
    // and the flush's remaining runs return false.
    uploadedThisFlush_ = true;
    current_ = Upload(*slot) ? slot : nullptr;
  }
  bool drawn = false;
  if (current_) {
    g.BindBuffer(GL_ARRAY_BUFFER, current_->vbo);
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, current_->ibo);
    g.VertexAttribPointer(GLuint(position_), 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                          reinterpret_cast<const void*>(offsetof(DrawVertex, position)));
    g.VertexAttribPointer(GLuint(color_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                          reinterpret_cast<const void*>(offsetof(DrawVertex, color)));
    // With an element buffer bound, the last argument is a byte offset: first = 6 gives 24. The
    // range first to first + count must lie within the list's indices.
    g.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(first) * sizeof(int)));
    drawn = true;
  }
  // A pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so the
  // saved buffer is bound before its pointer is set.
  for (int k = 0; k < 2; ++k) {
    g.BindBuffer(GL_ARRAY_BUFFER, GLuint(saved[k].buffer));
    g.VertexAttribPointer(attrs[k], saved[k].size, GLenum(saved[k].type), GLboolean(saved[k].normalized),
                          saved[k].stride, saved[k].at);
  }
  // Comes after the loop, which changes this binding itself.
  g.BindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
  g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(elementBuffer));
  return drawn;
}

}  // namespace eng
