/*
 * Stores a material as a shader kind plus a small list of named, typed properties, and derives
 * from them the blend mode, tint and texture to draw with. A setter writes its entry through Slot
 * and then calls Touch, which bumps the version and refreshes the cached copies of colour, opacity
 * and main texture. The getters search the list and give a fallback when the name is absent or has
 * an unsuitable type. FromJson feeds parsed values through the same setters, and the registered
 * loader wraps it with file reading and a default name.
 */
#include "engine/render/material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {

namespace {
struct KindName {
  ShaderKind kind;
  const char* name;
};
// Both name lookups read this table. A kind without a row could not be parsed and would be
// reported as "Default".
constexpr KindName kKinds[] = {
    {ShaderKind::Default, "Default"},     {ShaderKind::Grey, "Grey"},       {ShaderKind::Additive, "Additive"},
    {ShaderKind::Opacity, "Opacity"},     {ShaderKind::Outline, "Outline"}, {ShaderKind::FlowLight, "FlowLight"},
    {ShaderKind::Blur, "Blur"},           {ShaderKind::Unlit, "Unlit"},
};

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// "UI/GrayImage" becomes "ui/grayimage", then "grayimage", then "grey", and matches Grey. On
// failure `out` is left untouched, which FromJson relies on to keep Default.
bool ShaderKindFromName(const std::string& name, ShaderKind& out) {
  std::string n = Lower(name);
  auto slash = n.find_last_of('/');
  if (slash != std::string::npos) n = n.substr(slash + 1);
  if (n == "gray" || n == "grayimage" || n == "greyimage") n = "grey";
  if (n == "add") n = "additive";
  for (auto& k : kKinds)
    if (n == Lower(k.name)) {
      out = k.kind;
      return true;
    }
  return false;
}

const char* ShaderKindName(ShaderKind k) {
  for (auto& e : kKinds)
    if (e.kind == k) return e.name;
  return "Default";
}

Material::Material(ShaderKind kind, std::string n) : kind_(kind) { name_ = std::move(n); }

// The queue is copied raw, so -1 still means "follow the kind" in the copy. Textures are shared
// with the original, not duplicated.
std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(kind_, name_);
  m->CopyPropertiesFrom(*this);
  m->queue_ = queue_;
  return m;
}

// Kind, queue and name stay as they are. The cached fields must be copied along with props_, since
// Touch is not run here and they would go stale.
void Material::CopyPropertiesFrom(const Material& o) {
  props_ = o.props_;
  color_ = o.color_;
  opacity_ = o.opacity_;
  mainTex_ = o.mainTex_;
  ++version_;
}

const std::shared_ptr<Material>& Material::DefaultSprite() {
  static std::shared_ptr<Material> m = [] {
    auto x = std::make_shared<Material>(ShaderKind::Default, "Sprites-Default");
    // Set explicitly because the Default kind would otherwise land in the Geometry queue.
    x->set_renderQueue(RenderQueue::Transparent);
    return x;
  }();
  return m;
}

const std::shared_ptr<Material>& Material::DefaultMesh() {
  static std::shared_ptr<Material> m = [] {
    auto x = std::make_shared<Material>(ShaderKind::Default, "Default-Material");
    x->set_renderQueue(RenderQueue::Geometry);
    return x;
  }();
  return m;
}

const std::shared_ptr<Material>& Material::DefaultGrey() {
  static std::shared_ptr<Material> m = std::make_shared<Material>(ShaderKind::Grey, "GrayImage");
  return m;
}

// Properties and an explicit queue are kept. With the queue at -1, going from Default to Additive
// also moves renderQueue() from 2000 to 3000.
void Material::set_shader(ShaderKind k) {
  kind_ = k;
  ++version_;
}

int Material::renderQueue() const {
  if (queue_ >= 0) return queue_;
  switch (kind_) {
    case ShaderKind::Default:
    case ShaderKind::Unlit:
    case ShaderKind::Grey: return RenderQueue::Geometry;
    default: return RenderQueue::Transparent;
  }
}

// The pointer refers into props_ and is good until a Slot call adds a property or props_ is
// replaced.
const Material::Property* Material::Find(const std::string& n) const {
  for (auto& p : props_)
    if (p.name == n) return &p;
  return nullptr;
}

// Finds or appends the entry. An existing one keeps its place, which keeps GetPropertyNames in
// first-set order, and takes the new type; the caller then fills in the value or texture.
Material::Property& Material::Slot(const std::string& n, Type t) {
  for (auto& p : props_)
    if (p.name == n) {
      p.type = t;
      return p;
    }
  props_.push_back({n, t, {}, nullptr});
  return props_.back();
}

// Must follow the write, because the caches are reread from the list. The version rises even when
// the same value is set again.
void Material::Touch(const std::string& n) {
  ++version_;
  if (n == "_Color") {
    const Property* p = Find(n);
    color_ = p ? Color{p->value.x, p->value.y, p->value.z, p->value.w} : Color::white();
  } else if (n == "_Opacity") {
    // Just the cached copy is clamped: after setting 1.5, tint() uses 1 while GetFloat still
    // returns 1.5.
    opacity_ = Mathf::Clamp01(GetFloat("_Opacity", 1.0f));
  } else if (n == "_MainTex") {
    const Property* p = Find(n);
    mainTex_ = p ? p->texture : nullptr;
  }
}

bool Material::HasProperty(const std::string& n) const { return Find(n) != nullptr; }

void Material::SetFloat(const std::string& n, float v) {
  Slot(n, Type::Float).value = {v, 0, 0, 0};
  Touch(n);
}
float Material::GetFloat(const std::string& n, float fallback) const {
  const Property* p = Find(n);
  return p && (p->type == Type::Float || p->type == Type::Int) ? p->value.x : fallback;
}
// Ints are stored as float, so values up to 16777216 either side of zero come back exact, while
// 16777217 comes back as 16777216.
void Material::SetInt(const std::string& n, int v) {
  Slot(n, Type::Int).value = {float(v), 0, 0, 0};
  Touch(n);
}
// A float property is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int Material::GetInt(const std::string& n, int fallback) const {
  const Property* p = Find(n);
  return p && (p->type == Type::Float || p->type == Type::Int) ? int(p->value.x) : fallback;
}
void Material::SetColor(const std::string& n, Color c) {
  Slot(n, Type::Color).value = {c.r, c.g, c.b, c.a};
  Touch(n);
}
// Colours and vectors share the same four numbers, so either type can be read as the other without
// conversion.
Color Material::GetColor(const std::string& n, Color fallback) const {
  const Property* p = Find(n);
  return p && (p->type == Type::Color || p->type == Type::Vector) ? Color{p->value.x, p->value.y, p->value.z, p->value.w}
                                                                    : fallback;
}
void Material::SetVector(const std::string& n, Vector4 v) {
  Slot(n, Type::Vector).value = v;
  Touch(n);
}
Vector4 Material::GetVector(const std::string& n, Vector4 fallback) const {
  const Property* p = Find(n);
  return p && (p->type == Type::Color || p->type == Type::Vector) ? p->value : fallback;
}
// A null texture still leaves an entry, so HasProperty is true while GetTexture returns null.
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  Slot(n, Type::Texture).texture = std::move(t);
  Touch(n);
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  const Property* p = Find(n);
  return p && p->type == Type::Texture ? p->texture : nullptr;
}

std::vector<std::string> Material::GetPropertyNames() const {
  std::vector<std::string> v;
  for (auto& p : props_) v.push_back(p.name);
  return v;
}

BlendMode Material::blend() const {
  // FlowLight draws its picture as usual; the UI canvas adds the light band over it.
  if (kind_ == ShaderKind::Additive) return BlendMode::Additive;
  return BlendMode::Alpha;
}

// For Opacity, a colour alpha of 0.8 with "_Opacity" 0.5 gives 0.4. Other kinds ignore "_Opacity"
// here.
Color Material::tint() const {
  Color c = color_;
  if (kind_ == ShaderKind::Opacity) c.a *= opacity_;
  return c;
}

Texture* Material::Resolve(Texture* source) const {
  if (!source) return nullptr;
  if (kind_ == ShaderKind::Grey) return source->GetGreyVariant();
  return source;
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& baseDir,
                                             const std::string& logName) {
  // With exceptions switched off, a syntax error yields a discarded value, tested on the next
  // line.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("material '" + logName + "': not a JSON object");
    return nullptr;
  }
  ShaderKind kind = ShaderKind::Default;
  if (j.contains("shader") && j["shader"].is_string() && !ShaderKindFromName(j["shader"].get<std::string>(), kind))
    Log::Warning("material '" + logName + "': unknown shader '" + j["shader"].get<std::string>() + "', using Default");
  auto m = std::make_shared<Material>(kind, j.value("name", std::string()));
  if (j.contains("renderQueue") && j["renderQueue"].is_number_integer()) m->set_renderQueue(j["renderQueue"].get<int>());
  // A missing section is skipped silently. Sections run in the order of the calls below, so a name
  // found in two of them ends with the later one's type. Within a section the JSON library
  // iterates by sorted key, not by file order.
  auto each = [&](const char* key, auto&& fn) {
    if (!j.contains(key)) return;
    if (!j[key].is_object()) {
      Log::Warning("material '" + logName + "': \"" + key + "\" should be an object");
      return;
    }
    for (auto it = j[key].begin(); it != j[key].end(); ++it) fn(it.key(), it.value());
  };
  each("floats", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_number()) m->SetFloat(k, v.get<float>());
  });
  each("ints", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_number()) m->SetInt(k, v.get<int>());
  });
  each("colors", [&](const std::string& k, const nlohmann::json& v) {
    Color c;
    if (v.is_string() && TryParseHtmlColor(v.get<std::string>(), c)) m->SetColor(k, c);
    else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1 for three-element arrays: [1, 0.5, 0] becomes {1, 0.5, 0, 1}. An element
      // that is not a number counts as 0.
      float f[4] = {0, 0, 0, 1};
      for (size_t i = 0; i < v.size(); ++i) f[i] = v[i].is_number() ? v[i].get<float>() : 0;
      m->SetColor(k, {f[0], f[1], f[2], f[3]});
    } else Log::Warning("material '" + logName + "': bad colour " + k);
  });
  each("vectors", [&](const std::string& k, const nlohmann::json& v) {
    if (v.is_array() && v.size() == 4) {
      float f[4];
      for (int i = 0; i < 4; ++i) f[i] = v[i].is_number() ? v[i].get<float>() : 0;
      m->SetVector(k, {f[0], f[1], f[2], f[3]});
    }
  });
  each("textures", [&](const std::string& k, const nlohmann::json& v) {
    if (!v.is_string()) return;
    std::string p = v.get<std::string>();
    // Paths are relative to the material's folder unless they start with "Assets/": "a.png" under
    // "Assets/UI" becomes "Assets/UI/a.png".
    if (p.rfind("Assets/", 0) != 0 && !baseDir.empty()) p = baseDir + "/" + p;
    auto t = Assets::Load<Texture>(p);
    // A texture that fails to load leaves its property unset, and the material is still returned.
    if (t) m->SetTexture(k, t);
    else Log::Warning("material '" + logName + "': texture " + p + " missing");
  });
  return m;
}

// The loader opens `fs`, while `assetPath` supplies the texture folder, the log name and the
// fallback name.
void RegisterMaterialLoader() {
  Assets::RegisterLoader(std::type_index(typeid(Material)), {".mat"},
                         [](const std::string& fs, const std::string& assetPath) -> std::shared_ptr<Asset> {
                           std::ifstream in(fs, std::ios::binary);
                           if (!in) {
                             Log::Error("material missing: " + assetPath);
                             return nullptr;
                           }
                           std::stringstream ss;
                           ss << in.rdbuf();
                           auto slash = assetPath.find_last_of('/');
                           auto m = Material::FromJson(ss.str(), slash == std::string::npos ? "" : assetPath.substr(0, slash),
                                                       assetPath);
                           // A material without a name takes the file's, cut at the last dot:
                           // "Assets/Mats/Gold.v2.mat" gives "Gold.v2". A null result from
                           // FromJson passes straight through.
                           if (m && m->name().empty()) {
                             std::string base = assetPath.substr(slash == std::string::npos ? 0 : slash + 1);
                             m->set_name(base.substr(0, base.find_last_of('.')));
                           }
                           return m;
                         });
}

}  // namespace eng
