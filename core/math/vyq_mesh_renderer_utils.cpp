/*
 * Puts the mesh of one skinned part on a renderer that another skeleton poses. The forms with a
 * model name hand a closure to WithModel, which loads the prefab, builds a temporary inactive
 * instance, runs the closure on it and destroys the instance before unloading the asset. The
 * closure finds the part there, binds its bones by name to the lasting skeleton and calls the
 * user's callback last. Since the load can end in a later frame, closures hold engine references
 * instead of raw pointers and test them when they run. The form that takes a model does the swap
 * directly.
 */
#include "core/math/vyq_mesh_renderer_utils.h"

#include <typeindex>

#include "core/config/vyq_asset_utility.h"
#include "engine/core/log.h"
#include "engine/prefab/prefab.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/base/asset_loader.h"

namespace VYQMeshRendererUtils {

// The names drive the outer loop, so the result follows the part's bone order and not the
// skeleton's. Names {Hip, Arm} on a skeleton {Arm, Hip, Arm} give Hip, Arm, Arm: the list can be
// longer than the names, or shorter when one is not found.
std::vector<eng::Transform*> MatchBones(const std::vector<eng::Transform*>& allBones,
                                        const std::vector<std::string>& partBoneNames) {
  std::vector<eng::Transform*> bones;
  bones.reserve(partBoneNames.size());
  for (const std::string& name : partBoneNames)
    for (eng::Transform* t : allBones)
      if (t && t->name() == name) bones.push_back(t);
  return bones;
}

namespace {

using Bones = std::vector<eng::Ref<eng::Transform>>;

// Turns raw pointers into references that can wait for the load; Alive later drops the bones that
// went away meanwhile.
Bones Keep(const std::vector<eng::Transform*>& bones) { return Bones(bones.begin(), bones.end()); }

// Run when the load has ended, not when it is requested. Dropping entries shifts the list, which
// does no harm because the skeleton is searched by name and not by index.
std::vector<eng::Transform*> Alive(const Bones& bones) {
  std::vector<eng::Transform*> out;
  out.reserve(bones.size());
  for (const auto& b : bones)
    if (b) out.push_back(b.get());
  return out;
}

// The part's renderer under the model, or null.
eng::SkinnedMeshRenderer* FindPart(eng::GameObject* model, const std::string& partName) {
  if (!model) return nullptr;
  eng::Transform* part = model->transform()->Find(partName);
  return part ? part->gameObject()->GetComponent<eng::SkinnedMeshRenderer>() : nullptr;
}

// The bones `source` names, found in the skeleton. The written rule (every match, in order) when
// that gives one bone per source bone; otherwise one to one by name so the mesh's bone indices
// still point at the right bones, with a warning naming what is missing or repeated.
std::vector<eng::Ref<eng::Transform>> BindBones(const eng::SkinnedMeshRenderer& source,
                                                const std::vector<eng::Transform*>& allBones,
                                                const std::string& partName) {
  std::vector<std::string> names;
  names.reserve(source.bones.size());
  // An empty bone slot still adds a name, so names[i] keeps belonging to source.bones[i].
  for (const auto& b : source.bones) names.push_back(b ? b->name() : std::string());
  std::vector<eng::Transform*> matched = MatchBones(allBones, names);
  if (matched.size() == names.size()) return {matched.begin(), matched.end()};
  // One empty slot per source bone, so a bone that is not found leaves a gap instead of moving the
  // later ones. {Hip, Tail, Arm} on a skeleton without Tail becomes {Hip, empty, Arm}, and index 2
  // in the mesh still means Arm.
  std::vector<eng::Ref<eng::Transform>> aligned(names.size());
  std::string missing;
  for (size_t i = 0; i < names.size(); ++i) {
    for (eng::Transform* t : allBones)
      if (t && t->name() == names[i]) {
        aligned[i] = t;
        // Without this stop a later bone of the same name would replace the first match.
        break;
      }
    if (!aligned[i]) missing += (missing.empty() ? "" : ", ") + (names[i].empty() ? std::string("(none)") : names[i]);
  }
  // The first count comes from MatchBones, so one name found twice reads as 3 skeleton bones for 2
  // part bones. When the counts differ and nothing is missing, a repeated name is the only cause
  // left.
  eng::Log::Warning("skinned part '" + partName + "': " + std::to_string(matched.size()) + " skeleton bones for " +
                    std::to_string(names.size()) + " part bones" +
                    (missing.empty() ? std::string(" (repeated names)") : "; missing: " + missing) +
                    "; matched one to one, missing bones follow the part's root");
  return aligned;
}

// The swap onto an existing renderer; false when the part or the target is missing.
bool Swap(eng::GameObject* model, const std::vector<eng::Transform*>& allBones, eng::SkinnedMeshRenderer* target,
          const std::string& partName, bool takeMaterials) {
  eng::SkinnedMeshRenderer* source = FindPart(model, partName);
  // Tested before the first write, so a failed swap leaves the target as it was.
  if (!source || !target) return false;
  target->sharedMesh = source->sharedMesh;
  // The mesh refers to bones by index, so its bone list has to change together with it.
  target->bones = BindBones(*source, allBones, partName);
  if (takeMaterials) target->sharedMaterials = source->sharedMaterials;
  return true;
}

// The template built under an inactive holder, so nothing of it wakes up; destroyed with the holder.
struct TemplateCopy {
  eng::GameObject* holder = nullptr;
  eng::GameObject* model = nullptr;
  explicit TemplateCopy(const std::shared_ptr<eng::Asset>& asset) {
    auto prefab = std::dynamic_pointer_cast<eng::Prefab>(asset);
    if (!prefab) return;
    holder = eng::GameObject::Create("SkeletonTemplate");
    // Has to come before Instantiate, since the model must be born under a holder that is already
    // inactive.
    holder->SetActive(false);
    model = eng::Instantiate(prefab, holder->transform());
  }
  ~TemplateCopy() {
    // Destroyed at once and not at the end of the frame, because WithModel unloads the asset
    // straight afterwards.
    if (holder) eng::DestroyImmediate(holder);
  }
  // The destructor destroys the holder, so a second copy of this object would destroy it again.
  TemplateCopy(const TemplateCopy&) = delete;
  TemplateCopy& operator=(const TemplateCopy&) = delete;
};

// Concerns the load alone; a swap that fails after a successful load is logged with either value.
enum class OnFailedLoad { Log, Ignore };

// Loads the model template and runs `swap` on it; a false result is the caught fault.
void WithModel(const std::string& modelName, OnFailedLoad onFail,
               std::function<bool(eng::GameObject* model)> swap) {
  const std::string assetName = VYQAssetUtility::GetModelAsset(modelName, "Model");
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [swap = std::move(swap)](const std::string& name, const std::shared_ptr<eng::Asset>& asset,
                                               float, const fw::UserData&) {
    // Declared outside the block so that the result outlives the template. The closing brace
    // destroys the instance, and only then is the asset it was built from unloaded.
    bool ok = false;
    {
      TemplateCopy copy(asset);
      // An asset that is no prefab leaves the model null, so the closure is not called and the
      // error is logged.
      ok = copy.model && swap(copy.model);
    }
    fw::AssetLoader().UnloadAsset(asset);
    if (!ok) eng::Log::Error("error = " + name);
  };
  callbacks.failure = [onFail](const std::string&, fw::LoadResourceStatus, const std::string& error,
                               const fw::UserData&) {
    if (onFail == OnFailedLoad::Log) eng::Log::Error("error = " + error);
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Prefab)), 0, callbacks, {});
}

}  // namespace

// The callback runs inside WithModel's block: the template instance still exists then and the
// asset is not yet unloaded.
void UpdateSkeleton(const std::vector<eng::Transform*>& allBones, eng::SkinnedMeshRenderer* target,
                    const std::string& modelName, const std::string& partName,
                    std::shared_ptr<eng::Texture> texture, Callback callback) {
  WithModel(modelName, OnFailedLoad::Log,
            [bones = Keep(allBones), target = eng::Ref<eng::SkinnedMeshRenderer>(target), partName,
             texture = std::move(texture), callback = std::move(callback)](eng::GameObject* model) {
              eng::SkinnedMeshRenderer* t = target.get();
              // Swap returns true only for a non-null target, which is what allows the uses of t
              // below. Passing false keeps the target's own materials, and just the texture
              // changes.
              if (!Swap(model, Alive(bones), t, partName, false)) return false;
              t->material()->set_mainTexture(texture);
              if (!t->gameObject()->activeInHierarchy()) t->gameObject()->SetActive(true);
              if (callback) callback();
              return true;
            });
}

void UpdateSkeleton(const std::vector<eng::Transform*>& allBones, bool changeMaterials,
                    eng::SkinnedMeshRenderer* target, const std::string& modelName, const std::string& partName,
                    Callback callback) {
  WithModel(modelName, OnFailedLoad::Ignore,
            [bones = Keep(allBones), changeMaterials, target = eng::Ref<eng::SkinnedMeshRenderer>(target), partName,
             callback = std::move(callback)](eng::GameObject* model) {
              if (!Swap(model, Alive(bones), target.get(), partName, changeMaterials)) return false;
              if (callback) callback();
              return true;
            });
}

// Nothing outlives this call, so the bones and the target are used as plain pointers.
void UpdateSkeleton(eng::GameObject* model, const std::vector<eng::Transform*>& allBones, bool changeMaterials,
                    eng::SkinnedMeshRenderer* target, const std::string& partName) {
  if (!Swap(model, allBones, target, partName, changeMaterials))
    eng::Log::Error("UpdateSkeleton: no skinned part '" + partName + "' to put on " +
                    (target ? "'" + target->gameObject()->name() + "'" : std::string("a missing renderer")));
}

void CreateSkeleton(const std::vector<eng::Transform*>& allBones, eng::Transform* parent, const std::string& modelName,
                    const std::string& partName, std::shared_ptr<eng::Texture> texture, CreateCallback callback) {
  WithModel(modelName, OnFailedLoad::Ignore,
            [bones = Keep(allBones), parent = eng::Ref<eng::Transform>(parent), partName, texture = std::move(texture),
             callback = std::move(callback)](eng::GameObject* model) {
              eng::SkinnedMeshRenderer* source = FindPart(model, partName);
              // The parent may have been destroyed while the model was loading.
              if (!source || !parent) return false;
              // Created under the lasting parent and not under the holder, so the copy survives
              // the template.
              eng::GameObject* copy = eng::Instantiate(source->gameObject(), parent.get());
              if (!copy) return false;
              copy->transform()->set_position({0, 0, 0});
              copy->transform()->set_rotation(eng::Quaternion::identity());
              auto* renderer = copy->GetComponent<eng::SkinnedMeshRenderer>();
              renderer->sharedMesh = source->sharedMesh;
              // The source's own bones belong to the template, which is destroyed soon after this
              // closure returns, so the copy must point at the lasting skeleton.
              renderer->bones = BindBones(*source, Alive(bones), partName);
              renderer->sharedMaterials = source->sharedMaterials;
              // Follows the assignment of the materials, which would otherwise replace the
              // material that received the texture.
              renderer->material()->set_mainTexture(texture);
              if (callback) callback(copy);
              return true;
            });
}

}  // namespace VYQMeshRendererUtils
