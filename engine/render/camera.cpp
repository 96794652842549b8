/*
 * Converts points between world, viewport and screen space and draws the scene's renderers as one
 * camera sees them. The conversions are built from small steps: pixelRect gives the viewport in
 * target pixels, aspect follows from it, and the screen functions chain through viewport space.
 * Render binds the target, clears it, lets the renderers collect triangles into the draw list held
 * by Graphics, trims that list and flushes it. Enabled cameras sit in one shared list, which
 * OnEnable, OnDisable and the destructor keep in step with registered_.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/fill_stats.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"

namespace eng {

namespace {
// Under a pass's opaque rectangles the camera's list leaves out small calls (the level video's quad,
// panels); a board mesh of thousands of triangles is drawn whole.
constexpr int kMostTrianglesLookedAt = 64;

// Made on the first call, so it does not depend on the order in which files initialise their
// statics. The pointers are not owned.
std::vector<Camera*>& CameraList() {
  static std::vector<Camera*> v;
  return v;
}
}  // namespace

// Nothing is cached: tag and enabled state are tested on each call, so a retagged camera is found
// at once, at the cost of a scan.
Camera* Camera::main() {
  for (Camera* c : CameraList())
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return CameraList(); }

// A camera destroyed while still registered has to leave the list here, or a dangling pointer
// would stay behind.
Camera::~Camera() {
  if (registered_) std::erase(CameraList(), this);
}

// The flag keeps a repeated call from adding a second entry. Disabling and enabling again moves
// the camera to the end of the list.
void Camera::OnEnable() {
  if (!registered_) {
    CameraList().push_back(this);
    registered_ = true;
  }
}

void Camera::OnDisable() {
  if (registered_) {
    std::erase(CameraList(), this);
    registered_ = false;
  }
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// Clamps the edges rather than the size, so an overhanging rect keeps just its part on the target:
// x = -0.25 with width 0.5 on 800 pixels gives x 0 and width 200. A rect wholly outside collapses
// to zero size.
Rect Camera::pixelRect() const {
  float W = float(targetWidth()), H = float(targetHeight());
  float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
  return {x0 * W, y0 * H, std::max(0.0f, x1 - x0) * W, std::max(0.0f, y1 - y0) * H};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

// Uses unit scale, so scaling the camera's object does not stretch the view.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic)
    return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                            nearClipPlane, farClipPlane);
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

// Works from the half extents of the view instead of the projection matrix, which lets z stay a
// plain distance. With a 90 degree field of view and depth 10, hy is 10, so a point 5 units up
// lands at y = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  float a = aspect();
  float hx, hy;  // half extents of the view at depth v.z
  if (orthographic) {
    hy = orthographicSize;
  } else {
    // Avoids dividing by zero at the camera's own depth. Behind the camera d stays negative and x
    // and y come out mirrored, so callers must look at the sign of z.
    float d = std::fabs(v.z) > 1e-6f ? v.z : 1e-6f;
    hy = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * d;
  }
  hx = hy * a;
  return {(v.x / hx + 1.0f) * 0.5f, (v.y / hy + 1.0f) * 0.5f, v.z};
}

// Inverse of WorldToViewportPoint, with vp.z as the distance from the camera. In perspective a
// distance of 0 turns each viewport point into the camera's position.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  float a = aspect();
  float hy = orthographic ? orthographicSize : std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * vp.z;
  float hx = hy * a;
  Vector3 v{(vp.x * 2.0f - 1.0f) * hx, (vp.y * 2.0f - 1.0f) * hy, vp.z};
  return cameraToWorldMatrix().MultiplyPoint3x4(v);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// In perspective the direction is taken from the camera through the near-plane point, which needs
// a near distance above 0; orthographic rays all run along forward.
Ray Camera::ViewportPointToRay(Vector3 vp) const {
  Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
  Vector3 dir;
  if (orthographic) dir = transform()->forward();
  else dir = (origin - transform()->position()).normalized();
  return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Solves for the distance along the ray: origin z -10 and direction z 0.5 reach plane 0 at t = 20.
// The caller's hit is untouched when the result is false.
bool Camera::ScreenPointToPlaneZ(Vector3 screen, Vector3& hit, float planeZ) const {
  Ray r = ScreenPointToRay(screen);
  if (std::fabs(r.direction.z) < 1e-7f) return false;
  float t = (planeZ - r.origin.z) / r.direction.z;
  if (t < 0) return false;
  hit = r.GetPoint(t);
  // Removes the rounding error of the multiplication, so z equals planeZ exactly.
  hit.z = planeZ;
  return true;
}

// The swap also changes pixelRect and aspect while Render runs, since both follow targetTexture.
// The copy in prev keeps the former target alive until it is put back.
void Camera::RenderInto(const std::shared_ptr<RenderTexture>& target) {
  auto prev = targetTexture;
  targetTexture = target;
  Render();
  targetTexture = prev;
}

void Camera::Render() {
  Graphics* g = Graphics::Current();
  if (!g || !g->renderer()) return;
  SDL_Renderer* r = g->renderer();
  if (!g->BindTarget(targetTexture.get())) {
    Log::Warning("camera '" + gameObject()->name() + "': cannot bind its target");
    return;
  }
  const int tw = targetWidth(), th = targetHeight();
  const Rect pr = pixelRect();
  if (pr.width < 1 || pr.height < 1) {
    g->BindTarget(nullptr);
    return;
  }
  // Turns the bottom-left origin into SDL's top-left one: in a target 600 high, a viewport at y 0
  // with height 200 starts at row 400.
  SDL_Rect vp{int(std::lround(pr.x)), int(std::lround(th - pr.y - pr.height)), int(std::lround(pr.width)),
              int(std::lround(pr.height))};
  const bool full = vp.x == 0 && vp.y == 0 && vp.w == tw && vp.h == th;
  // Into the frame, what a later pass overwrites with opaque pixels need not be drawn; a viewport
  // wholly under it is still collected (what the renderers keep from frame to frame), not drawn.
  const bool intoFrame = !targetTexture && tw == g->width() && th == g->height();
  const std::vector<SDL_Rect>* later = intoFrame && !g->frameCovers().empty() ? &g->frameCovers() : nullptr;
  const bool hidden = later && g->FrameCovered(vp);

  // The other two clear modes leave the target's pixels as they are, so the camera draws over
  // them.
  if (!hidden && (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)) {
    Color32 c(backgroundColor);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    fill_stats::CountClear(long(vp.w) * vp.h);
    // SDL_RenderClear wipes the whole target, so a partial viewport is filled as a rectangle
    // instead, with blending off so that the colour's alpha is stored rather than mixed.
    if (full) {
      SDL_RenderClear(r);
    } else {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r, &vp);
    }
  }

  if (!context_) context_ = std::make_shared<RenderContext>();
  RenderContext& ctx = *context_;
  ctx.view = worldToCameraMatrix();
  ctx.projection = projectionMatrix();
  ctx.viewProjection = ctx.projection * ctx.view;
  ctx.cameraPosition = transform()->position();
  ctx.cameraForward = transform()->forward();
  ctx.nearClip = nearClipPlane;
  ctx.farClip = farClipPlane;
  ctx.orthographic = orthographic;
  ctx.targetWidth = tw;
  ctx.targetHeight = th;
  ctx.viewportPixels = {float(vp.x), float(vp.y), float(vp.w), float(vp.h)};

  DrawList& dl = g->cameraList();
  dl.Clear();
  // Has to follow Clear, which resets the clip, and precede collection, since a clip applies only
  // to triangles added after it.
  if (!full) dl.SetClip(&vp);
  ctx.Begin(this, &dl);
  for (Renderer* rd : Renderer::all()) {
    if (!rd->isActiveAndEnabled()) continue;
    int layer = rd->gameObject()->layer();
    // The layer number picks one bit, so layer 5 needs bit 5 set; masking with 31 keeps the shift
    // within the 32 bits.
    if (((cullingMask >> (layer & 31)) & 1u) == 0) continue;
    rd->Collect(ctx);
  }
  ctx.Finish();
  if (later && !hidden) dl.LeaveOutCovered(later, kMostTrianglesLookedAt, &vp);
  if (!hidden) dl.Flush(r);
  ctx.End();
  dl.Clear();
  g->CountCamera();
  g->BindTarget(nullptr);
}

}  // namespace eng
