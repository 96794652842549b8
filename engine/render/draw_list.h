// DrawList: triangles in frame pixels, batched into as few SDL_RenderGeometry calls as possible.
//
// Cameras fill one per frame; UI canvases and particles can own their own and flush them from a
// Graphics pass. Coordinates are pixels of the current render target with the origin at the
// top-left (y down), as SDL draws; use Graphics::ScreenToPixel for bottom-left screen points.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace eng {

class Texture;

/// Same memory layout as SDL_Vertex, so the list is handed to SDL without copying.
struct DrawVertex {
  Vector2 position;  // target pixels, top-left origin
  Color32 color;
  Vector2 uv;        // texture coordinates, (0,0) = top-left of the texture
};
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");

enum class BlendMode { Alpha, Additive, Multiply, Opaque };
SDL_BlendMode ToSdlBlend(BlendMode b);

class DrawList {
 public:
  struct Command {
    Texture* texture = nullptr;  // null = vertex colour only
    BlendMode blend = BlendMode::Alpha;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    int firstIndex = 0, indexCount = 0;
  };

  /// Forgets all geometry; keeps the buffers' capacity (no allocation in steady state).
  void Clear();

  /// Clip rectangle (target pixels, top-left origin) for triangles added from now on; null = none.
  void SetClip(const SDL_Rect* clip);

  /// Appends n vertices and returns a pointer to fill them; `base` gets the index of the first.
  /// The pointer is valid until the next call that adds vertices.
  DrawVertex* AllocVertices(int n, int& base);
  /// Appends copies of n vertices; returns the index of the first.
  int AppendVertices(const DrawVertex* v, int n);
  /// Appends triangles over vertices already added (absolute vertex indices). Triangles with the
  /// same texture, blend and clip as the previous ones join its draw call.
  void AddIndices(Texture* texture, BlendMode blend, const int* indices, int count);
  /// Appends one quad (corners in order top-left, top-right, bottom-right, bottom-left).
  void AddQuad(Texture* texture, BlendMode blend, const DrawVertex& tl, const DrawVertex& tr, const DrawVertex& br,
               const DrawVertex& bl);
  /// Axis-aligned rectangle in target pixels; uv is the texture's sub-rectangle (0..1, top-left origin).
  void AddRect(Texture* texture, BlendMode blend, const Rect& pixels, Color32 color, const Rect& uv = {0, 0, 1, 1});

  /// Leaves out what a later opaque rectangle hides: triangles wholly under one are dropped, and a
  /// large call partly under one is drawn through scissor bands around it (the same triangles, so
  /// every pixel still drawn comes out as before). Opaque rectangles are axis-aligned quads drawn
  /// with BlendMode::Opaque, which overwrite every pixel whose centre they hold. `later` adds boxes
  /// of the target that something drawn after the whole list overwrites with opaque pixels. Calls
  /// of more than `maxTestedTriangles` triangles are kept whole, unlooked at (a mesh of thousands
  /// would cost the main thread more than what it could leave out). `target`, when given, bounds
  /// what is drawn at all (a picture overhanging the frame gets no bands outside it).
  void LeaveOutCovered(const std::vector<SDL_Rect>* later = nullptr, int maxTestedTriangles = 1 << 30,
                       const SDL_Rect* target = nullptr);
  /// The opaque rectangles found by the last LeaveOutCovered (the largest, at most a few dozen),
  /// added to `out`: what this list overwrites once it is drawn.
  void AppendCovers(std::vector<SDL_Rect>& out) const;

  /// Draws everything into the renderer's current target. Textures must still be alive.
  /// Returns the number of draw calls made. The list is left as it was (call Clear to reuse).
  int Flush(SDL_Renderer* renderer) const;

  std::vector<DrawVertex>& vertices() { return vertices_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }
  int triangleCount() const { return int(indices_.size() / 3); }
  bool empty() const { return indices_.empty(); }

 private:
  Command& CommandFor(Texture* texture, BlendMode blend);
  struct Cover {
    int command;           // index of the call that draws it
    int x0, y0, x1, y1;    // pixels it overwrites, [x0, x1) x [y0, y1)
    bool handedIn = false;  // drawn after the whole list, by someone else
  };
  std::vector<Cover> covers_;           // scratch of LeaveOutCovered
  std::vector<int> keptIndices_;        // scratch of LeaveOutCovered
  std::vector<Command> keptCommands_;   // scratch of LeaveOutCovered
  std::vector<std::array<int, 4>> keptBoxes_;  // scratch of LeaveOutCovered: one call's triangles
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<Command> commands_;
  bool clipped_ = false;
  SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace eng
