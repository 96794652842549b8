// Camera: projects the scene into its viewport (of the frame or of a render texture).
//
// Left-handed: the camera looks along its local +z with +y up. Screen points are pixels of the
// camera's target with the origin at the bottom-left (as eng::Input reports them) and z the distance
// in world units in front of the camera; viewport points are 0..1 over the camera's rect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace eng {

class RenderContext;

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
  ENG_COMPONENT(Camera)
 public:
  Camera() = default;
  ~Camera() override;

  bool orthographic = false;
  /// Half the viewport height in world units (orthographic).
  float orthographicSize = 5.0f;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Cameras draw in ascending depth; a higher depth draws on top.
  float depth = 0.0f;
  /// Layers drawn (bit per layer).
  uint32_t cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  /// Normalised viewport rect over the target (0..1, origin bottom-left).
  Rect rect{0, 0, 1, 1};
  /// Draw into this instead of the frame (null = the frame).
  std::shared_ptr<RenderTexture> targetTexture;

  /// The first enabled camera tagged "MainCamera"; null when none.
  static Camera* main();
  /// Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();
  static int allCamerasCount() { return int(allCameras().size()); }

  // Target geometry.
  int targetWidth() const;
  int targetHeight() const;
  /// Viewport in target pixels (origin bottom-left).
  Rect pixelRect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }
  /// Width / height of the viewport.
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;
  /// projection * worldToCamera.
  Matrix4x4 viewProjectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  /// Ray from the near plane through the screen point, direction normalised.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;
  /// Where the screen ray meets the plane z = planeZ. False when it is parallel or behind.
  bool ScreenPointToPlaneZ(Vector3 screen, Vector3& hit, float planeZ = 0.0f) const;

  /// Draws the camera now into its target (targetTexture or the frame). Also used for one-off
  /// captures: set targetTexture, call Render, read the texture back.
  void Render();
  /// What this camera's collection kept from its last frame (null before its first).
  const RenderContext* renderContext() const { return context_.get(); }
  /// Renders once into `target` (temporarily replacing targetTexture), e.g. for a snapshot.
  void RenderInto(const std::shared_ptr<RenderTexture>& target);

  void OnEnable() override;
  void OnDisable() override;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("orthographic", &Camera::orthographic);
    b.Field("orthographicSize", &Camera::orthographicSize);
    b.Field("fieldOfView", &Camera::fieldOfView);
    b.Field("nearClipPlane", &Camera::nearClipPlane);
    b.Field("farClipPlane", &Camera::farClipPlane);
    b.Field("depth", &Camera::depth);
    b.Field("cullingMask", &Camera::cullingMask);
    b.Field("clearFlags", &Camera::clearFlags);
    b.Field("backgroundColor", &Camera::backgroundColor);
    b.Field("rect", &Camera::rect);
  }

 private:
  bool registered_ = false;
  // The collection state kept between frames (what was sorted last frame); made on first render.
  std::shared_ptr<RenderContext> context_;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4})
