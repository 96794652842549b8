/*
 * Gives board pieces their outline through two components that share the same template helpers.
 * Awake collects the renderers, makes the component's own material copies and prepares the meshes;
 * OnEnable and OnDisable then add and remove those materials, so Awake has to run first. Colour,
 * width and mode reach the materials only through a dirty flag that Update checks. Mesh
 * preparation changes shared meshes in place, which is why each component class keeps a static set
 * of the meshes it has already handled.
 */
#include "play/board/vyq_outline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"
#include "engine/scene/game_object.h"

namespace OutlineMesh {

using eng::Vector2;
using eng::Vector3;

// Divides by the sum of the absolute parts, then folds the lower half (z below 0) over the
// diagonals into the corners of the square. (0.6, 0, -0.8) has the sum 1.4, becomes (0.43, 0), and
// folds to (1, 0.57).
Vector2 Pack(Vector3 n) {
  const float s = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
  // A zero vector, which smoothing yields where normals cancel out, gets the same (0, 0) as
  // straight +z, so Unpack returns it as (0, 0, 1).
  if (s <= 0) return {0, 0};
  Vector2 p{n.x / s, n.y / s};
  if (n.z < 0) {
    // Both old values are kept because each new coordinate depends on the other one's old value.
    // Zero counts as positive, so (0, 0, -1) lands on the corner (1, 1) and stays distinct from +z
    // at the centre.
    const float px = p.x, py = p.y;
    p.x = (1 - std::fabs(py)) * (px >= 0 ? 1.0f : -1.0f);
    p.y = (1 - std::fabs(px)) * (py >= 0 ? 1.0f : -1.0f);
  }
  return p;
}

// Rebuilds z from what x and y leave of 1; a negative z marks a folded point, and the same fold
// undoes itself. (1, 0.57) gives z -0.57, unfolds to (0.43, 0, -0.57) and normalizes to (0.6, 0,
// -0.8).
Vector3 Unpack(Vector2 p) {
  Vector3 n{p.x, p.y, 1 - std::fabs(p.x) - std::fabs(p.y)};
  if (n.z < 0) {
    const float x = n.x, y = n.y;
    n.x = (1 - std::fabs(y)) * (x >= 0 ? 1.0f : -1.0f);
    n.y = (1 - std::fabs(x)) * (y >= 0 ? 1.0f : -1.0f);
  }
  const float m = n.magnitude();
  return m > 0 ? n / m : Vector3();
}

// Returns one normal per vertex in vertex order and leaves the mesh itself unchanged.
std::vector<Vector3> ComputeSmoothNormals(const eng::Mesh* mesh) {
  if (!mesh) {
    VYQDebug::LogWarning("Mesh '' is not readable. Enable 'Read/Write' in import settings.");
    return {};
  }
  std::vector<Vector3> normals = mesh->normals;
  // Missing or incomplete normals are recalculated on a clone, since the mesh may be shared with
  // other objects.
  if (normals.size() != mesh->vertices.size()) {
    std::shared_ptr<eng::Mesh> copy = mesh->Clone();
    copy->RecalculateNormals();
    normals = copy->normals;
  }
  // The key is the exact position, so vertices that differ by the smallest rounding step stay in
  // separate groups and keep a hard edge between them.
  std::map<std::tuple<float, float, float>, std::vector<size_t>> groups;
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    const Vector3& v = mesh->vertices[i];
    groups[{v.x, v.y, v.z}].push_back(i);
  }
  for (auto& [pos, ids] : groups) {
    if (ids.size() < 2) continue;
    Vector3 sum;
    for (size_t i : ids) sum = sum + normals[i];
    const float len = sum.magnitude();
    // Normals (1, 0, 0) and (0, 1, 0) at one corner both become (0.71, 0.71, 0). Opposite normals
    // sum to nearly nothing, and the threshold turns them into a zero vector instead of dividing
    // by a tiny length.
    const Vector3 n = len > 0.00001f ? sum / len : Vector3();
    for (size_t i : ids) normals[i] = n;
  }
  return normals;
}

void AppendMergedSubmesh(eng::Mesh& mesh, size_t materialCount) {
  const int subs = mesh.subMeshCount();
  // A single sub-mesh already holds every triangle. With 3 sub-meshes and 3 materials a fourth is
  // appended at index 3; with only 2 materials the mesh stays as it is.
  if (subs <= 1 || size_t(subs) > materialCount) return;
  mesh.SetTriangles(mesh.triangles(), subs);
}

}  // namespace OutlineMesh

namespace {

using eng::Vector3;

/// Writes the smoothed normals of every mesh under `root` into uv channel 3, once per mesh.
template <class Outline>
void Prepare(Outline& o, std::set<const eng::Mesh*>& prepared) {
  for (eng::MeshFilter* mf : o.gameObject()->template GetComponentsInChildren<eng::MeshFilter>(true)) {
    eng::Mesh* mesh = mf->sharedMesh.get();
    // The insert doubles as the test: a mesh that is already in the set is skipped, so its
    // sub-mesh is not appended again for another piece using it.
    if (!mesh || !prepared.insert(mesh).second) continue;
    std::vector<Vector3> normals;
    // Baked normals are paired with meshes by index and matched by pointer. No match, or an empty
    // baked list, falls through to computing them now.
    for (size_t i = 0; i < o.bakedMeshes.size() && i < o.bakedNormals.size(); ++i)
      if (o.bakedMeshes[i].get() == mesh) normals = o.bakedNormals[i].data;
    if (normals.empty()) normals = OutlineMesh::ComputeSmoothNormals(mesh);
    std::vector<eng::Vector2> packed;
    packed.reserve(normals.size());
    for (const Vector3& n : normals) packed.push_back(OutlineMesh::Pack(n));
    // Normals whose count differs from the vertex count, such as a bake from an earlier shape of
    // the mesh, are not written.
    if (packed.size() == mesh->vertices.size()) mesh->SetUVs(3, std::move(packed));
    if (auto* r = mf->template GetComponent<eng::MeshRenderer>())
      OutlineMesh::AppendMergedSubmesh(*mesh, r->sharedMaterials.size());
  }
}

// Appends to both lists in step, so entry i of one belongs to entry i of the other. It does not
// clear them first; Edited calls it only when bakedMeshes is empty.
template <class Outline>
void Bake(Outline& o) {
  std::set<const eng::Mesh*> seen;
  for (eng::MeshFilter* mf : o.gameObject()->template GetComponentsInChildren<eng::MeshFilter>(true)) {
    if (!mf->sharedMesh || !seen.insert(mf->sharedMesh.get()).second) continue;
    o.bakedMeshes.push_back(mf->sharedMesh);
    o.bakedNormals.push_back({OutlineMesh::ComputeSmoothNormals(mf->sharedMesh.get())});
  }
}

template <class Outline>
void Edited(Outline& o) {
  o.propertiesDirty = true;
  // Drops the bake when baking was switched off or the lists no longer pair up. With 3 meshes and
  // 2 normal lists both are emptied, and the next condition bakes again if bakeAhead is on. A
  // matching bake is kept, so switching bakeAhead off and on forces a new one.
  if ((!o.bakeAhead && !o.bakedMeshes.empty()) || o.bakedMeshes.size() != o.bakedNormals.size()) {
    o.bakedMeshes.clear();
    o.bakedNormals.clear();
  }
  if (o.bakeAhead && o.bakedMeshes.empty()) o.BakeNormals();
}

/// A copy of the resource material, or an outline material of that name when it is not there.
std::shared_ptr<eng::Material> Copy(const std::string& path, const std::string& name) {
  // Cloning gives each component its own material, so its colour and width do not leak into other
  // outlines.
  std::shared_ptr<eng::Material> m;
  if (auto shipped = eng::Assets::Load<eng::Material>("Assets/Resources/" + path + ".mat")) m = shipped->Clone();
  else m = eng::Material::Create(eng::ShaderKind::Outline);
  m->set_name(name);
  return m;
}

std::vector<eng::Ref<eng::Renderer>> RenderersOf(eng::GameObject* go) {
  std::vector<eng::Ref<eng::Renderer>> out;
  for (eng::Renderer* r : go->GetComponentsInChildren<eng::Renderer>(false)) out.push_back(r);
  return out;
}

}  // namespace

// ---- VYQOutline --------------------------------------------------------------------------------

std::set<const eng::Mesh*>& VYQOutline::preparedMeshes() {
  // Function-local, so it is created on first use and lasts for the whole run. The pointers serve
  // only as keys and do not keep a mesh alive.
  static std::set<const eng::Mesh*> s;
  return s;
}

void VYQOutline::Awake() {
  targetRenderers = RenderersOf(gameObject());
  lineMaterial = Copy("Materials/OutLine", "Outline (Instance)");
  PrepareMeshes();
  propertiesDirty = true;
}

void VYQOutline::PrepareMeshes() { Prepare(*this, preparedMeshes()); }
void VYQOutline::BakeNormals() { Bake(*this); }
void VYQOutline::OnEdited() { Edited(*this); }

void VYQOutline::ApplyMaterialProperties() {
  lineMaterial->SetColor("_OutlineColor", lineColor);
  lineMaterial->SetFloat("_OutlineWidth", lineWidth);
}

void VYQOutline::OnEnable() {
  // The list dates from Awake, so a renderer may have gone since; an empty reference is skipped.
  for (auto& ref : targetRenderers)
    if (eng::Renderer* r = ref.get()) r->AddMaterial(lineMaterial);
}

void VYQOutline::OnDisable() {
  for (auto& ref : targetRenderers)
    if (eng::Renderer* r = ref.get()) r->RemoveMaterial(lineMaterial.get());
}

void VYQOutline::Update() {
  // Several changes between two updates cost one write. Code that sets lineColor or lineWidth
  // directly must also set propertiesDirty.
  if (!propertiesDirty) return;
  propertiesDirty = false;
  ApplyMaterialProperties();
}

void VYQOutline::OnDestroy() { lineMaterial.reset(); }

// ---- TestOutline -------------------------------------------------------------------------------

std::set<const eng::Mesh*>& TestOutline::preparedMeshes() {
  static std::set<const eng::Mesh*> s;
  return s;
}

void TestOutline::Awake() {
  targetRenderers = RenderersOf(gameObject());
  maskMaterial = Copy("Materials/OutlineMask", "OutlineMask (Instance)");
  fillMaterial = Copy("Materials/OutlineFill", "OutlineFill (Instance)");
  PrepareMeshes();
  propertiesDirty = true;
}

void TestOutline::PrepareMeshes() { Prepare(*this, preparedMeshes()); }
void TestOutline::BakeNormals() { Bake(*this); }
void TestOutline::OnEdited() { Edited(*this); }

void TestOutline::ApplyMaterialProperties() {
  fillMaterial->SetColor("_OutlineColor", lineColor);
  // Depth tests in the comparison numbering of the shaders: 4 less-or-equal, 5 greater, 8 always.
  int mask = 0, fill = 0;
  // A local copy, so the zero width of HiddenFillOnly leaves lineWidth intact for the next mode.
  float width = lineWidth;
  switch (displayMode) {
    case Mode::OutlineAlways: mask = 8, fill = 8; break;
    case Mode::OutlineWhereVisible: mask = 8, fill = 4; break;
    case Mode::OutlineWhereHidden: mask = 8, fill = 5; break;
    case Mode::OutlineAndHiddenFill: mask = 4, fill = 8; break;
    case Mode::HiddenFillOnly: mask = 4, fill = 5, width = 0; break;
    // An unknown mode keeps the previous depth tests and width, though the colour above is already
    // written.
    default: return;
  }
  maskMaterial->SetFloat("_ZTest", float(mask));
  fillMaterial->SetFloat("_ZTest", float(fill));
  fillMaterial->SetFloat("_OutlineWidth", width);
}

void TestOutline::OnEnable() {
  // Guards against adding the material pair twice, which a single OnDisable would not be sure to
  // undo.
  if (applied_) return;
  for (auto& ref : targetRenderers) {
    eng::Renderer* r = ref.get();
    // Renderers tagged "Finish" stay without an outline.
    if (!r || r->gameObject()->CompareTag("Finish")) continue;
    r->AddMaterial(maskMaterial);
    r->AddMaterial(fillMaterial);
  }
  applied_ = true;
}

void TestOutline::OnDisable() {
  if (!applied_) return;
  for (auto& ref : targetRenderers) {
    eng::Renderer* r = ref.get();
    if (!r) continue;
    r->RemoveMaterial(maskMaterial.get());
    r->RemoveMaterial(fillMaterial.get());
  }
  applied_ = false;
}

void TestOutline::Update() {
  if (!propertiesDirty) return;
  propertiesDirty = false;
  ApplyMaterialProperties();
}

void TestOutline::OnDestroy() {
  maskMaterial.reset();
  fillMaterial.reset();
}
