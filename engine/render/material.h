// Materials: a shader kind plus named properties. SDL's renderer has no custom shaders, so each kind
// maps to a blend mode, a vertex-colour factor and CPU-made texture variants (see docs/rendering.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"

namespace eng {

class Texture;

enum class ShaderKind { Default, Grey, Additive, Opacity, Outline, FlowLight, Blur, Unlit };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

/// Kind by name ("Default", "Grey", "Additive", "Opacity", "Outline", "FlowLight", "Blur", "Unlit",
/// case-insensitive, also "UI/Default"-style names ending in one of these). False when unknown.
bool ShaderKindFromName(const std::string& name, ShaderKind& out);
const char* ShaderKindName(ShaderKind k);

class Material : public Asset {
 public:
  explicit Material(ShaderKind kind = ShaderKind::Default, std::string name = "");
  static std::shared_ptr<Material> Create(ShaderKind kind, const std::string& name = "") {
    return std::make_shared<Material>(kind, name);
  }
  /// A copy with the same kind, queue and properties (the copy's path is empty).
  std::shared_ptr<Material> Clone() const;
  void CopyPropertiesFrom(const Material& other);
  /// Parses the ".mat" JSON form (see docs/rendering.md). Null with a log line on bad input.
  static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& baseDir,
                                            const std::string& nameForLog);
  /// Shared default materials (never modify them; Clone first).
  static const std::shared_ptr<Material>& DefaultSprite();
  static const std::shared_ptr<Material>& DefaultMesh();
  static const std::shared_ptr<Material>& DefaultGrey();

  ShaderKind shader() const { return kind_; }
  void set_shader(ShaderKind k);

  /// Explicit queue, or the kind's default (Geometry for meshes' Default/Unlit, Transparent otherwise)
  /// when set to -1.
  int renderQueue() const;
  void set_renderQueue(int q) { queue_ = q; ++version_; }

  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetInt(const std::string& name, int v);
  int GetInt(const std::string& name, int fallback = 0) const;
  void SetColor(const std::string& name, Color c);
  Color GetColor(const std::string& name, Color fallback = Color::white()) const;
  void SetVector(const std::string& name, Vector4 v);
  Vector4 GetVector(const std::string& name, Vector4 fallback = {}) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  /// Names of every property set, in the order they were first set.
  std::vector<std::string> GetPropertyNames() const;

  // Shorthands for "_Color" and "_MainTex".
  Color color() const { return color_; }
  void set_color(Color c) { SetColor("_Color", c); }
  Texture* mainTexture() const { return mainTex_.get(); }
  void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  // What the renderers use, derived from the kind and properties.
  BlendMode blend() const;
  /// Colour factor applied to every vertex (_Color, with _Opacity in its alpha for Opacity).
  Color tint() const;
  /// The texture to draw for `source` under this material (the grey variant for Grey).
  Texture* Resolve(Texture* source) const;
  /// Bumps on every change.
  uint32_t version() const { return version_; }

 private:
  enum class Type { Float, Int, Color, Vector, Texture };
  struct Property {
    std::string name;
    Type type;
    Vector4 value;  // float in x, int in x, colour as rgba
    std::shared_ptr<Texture> texture;
  };
  Property& Slot(const std::string& name, Type type);
  const Property* Find(const std::string& name) const;
  void Touch(const std::string& name);

  ShaderKind kind_;
  int queue_ = -1;
  std::vector<Property> props_;
  // Cached hot properties.
  Color color_ = Color::white();
  float opacity_ = 1.0f;
  std::shared_ptr<Texture> mainTex_;
  uint32_t version_ = 1;
};

/// Registers the ".mat" loader.
void RegisterMaterialLoader();

}  // namespace eng
