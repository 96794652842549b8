/*
 * Holds the editing side of a clip, the code that writes a clip's values onto live objects, and
 * the JSON loader. Changing curves or events through the clip's methods ends in Recompute, which
 * refreshes the computed length and bumps the version. A ClipBinding remembers that version
 * because its channels point straight at curves stored inside the clip. Bind resolves paths into
 * targets and channels once; Sample then evaluates the channels target by target. Alpha goes
 * through a shared list of accept/set pairs that bindings refer to by index.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <filesystem>

#include "engine/animation/internal/clip_binding.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// ---- clip -------------------------------------------------------------------------------------

float AnimationClip::length() const { return explicitLength_ > 0 ? explicitLength_ : computedLength_; }

// Negative input becomes 0, which length() reads as "not given": set_length(-1) on a clip whose
// last key is at 0.3 makes it 0.3 long.
void AnimationClip::set_length(float seconds) { explicitLength_ = std::max(0.0f, seconds); }

void AnimationClip::SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve) {
  auto it = std::find_if(bindings_.begin(), bindings_.end(),
                         [&](const CurveBinding& b) { return b.path == path && b.property == property; });
  if (curve.length() == 0) {
    if (it != bindings_.end()) bindings_.erase(it);
  } else if (it != bindings_.end()) {
    it->curve = std::move(curve);
  } else {
    bindings_.push_back({path, property, std::move(curve)});
  }
  // Erasing, replacing or appending can move or free the curves that channels point at. The
  // version bump in here makes IsBoundTo fail, so the next Bind fetches fresh pointers.
  Recompute();
}

void AnimationClip::ClearCurves() {
  bindings_.clear();
  Recompute();
}

void AnimationClip::AddEvent(AnimationEvent e) {
  events_.push_back(std::move(e));
  Recompute();
}

void AnimationClip::ClearEvents() {
  events_.clear();
  Recompute();
}

void AnimationClip::OnLoaded() { Recompute(); }

void AnimationClip::Recompute() {
  // Stable, so events sharing a time keep the order in which they were added.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // The later of the last key and the last event wins: keys ending at 0.3 with an event at 0.5
  // give 0.5. Starting from 0 keeps the result from going negative.
  float len = 0;
  for (const CurveBinding& b : bindings_) len = std::max(len, b.curve.lastTime());
  for (const AnimationEvent& e : events_) len = std::max(len, e.time);
  computedLength_ = len;
  ++version_;
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return;
  // A throwaway binding, so each call resolves every path again. The time is clamped whatever the
  // clip's wrapMode says.
  ClipBinding b;
  b.Bind(this, root);
  b.Sample(Mathf::Clamp(time, 0.0f, length()));
}

bool AnimatedPropertyFromName(const std::string& name, AnimatedProperty& out) { return EnumFromName(name, out); }

// ---- alpha targets ----------------------------------------------------------------------------

namespace {
struct AlphaTarget {
  std::function<bool(Component*)> accepts;
  std::function<void(Component*, float)> set;
};
std::vector<AlphaTarget>& AlphaTargets() {
  // Created on first use, so registration works even during static initialization, and never
  // deleted, so it outlives other statics at exit.
  static auto* v = new std::vector<AlphaTarget>();
  return *v;
}
}  // namespace

namespace detail {
void AddAlphaTarget(std::function<bool(Component*)> accepts, std::function<void(Component*, float)> set) {
  // Append only: a bound target stores its setter as an index into this list, so removing or
  // reordering entries would redirect it.
  AlphaTargets().push_back({std::move(accepts), std::move(set)});
}
}  // namespace detail

// ---- binding ----------------------------------------------------------------------------------

float WrapClipTime(float t, float length, WrapMode wrap) {
  // A clip of practically no length has one pose, and Repeat or PingPong over a zero length would
  // have no meaning. Otherwise, with length 2 and t 2.5, Loop gives 0.5, PingPong 1.5 and the
  // other modes 2.
  if (length <= detail::kAnimEpsilon) return 0.0f;
  if (wrap == WrapMode::Loop) {
    float r = Mathf::Repeat(t, length);
    // Float rounding could leave the remainder equal to the length, which would show the last pose
    // instead of the first.
    return r >= length ? 0.0f : r;
  }
  if (wrap == WrapMode::PingPong) return Mathf::PingPong(t, length);
  return Mathf::Clamp(t, 0.0f, length);
}

void ClipBinding::Reset() {
  clip_ = nullptr;
  version_ = 0;
  root_ = nullptr;
  targets_.clear();
  channels_.clear();
  broken_ = false;
}

bool ClipBinding::IsBoundTo(const AnimationClip* clip, const GameObject* root) const {
  // The null checks keep a freshly Reset binding from counting as bound to nothing. A broken
  // binding fails here too, which is how a lost target leads to a rebind.
  return clip_ == clip && clip && version_ == clip->version() && !broken_ && root_.get() == root && root;
}

void ClipBinding::Bind(const AnimationClip* clip, GameObject* root) {
  if (IsBoundTo(clip, root)) return;
  Reset();
  if (!clip || !root) return;
  clip_ = clip;
  version_ = clip->version();
  root_ = root;
  for (const CurveBinding& b : clip->bindings()) {
    if (b.curve.length() == 0) continue;
    GameObject* go = b.path.empty() || b.path == "." ? root : root->Find(b.path);
    if (!go) {
      Log::Warning("Animation: clip '" + clip->name() + "' animates '" + b.path + "', which is not below '" +
                       root->name() + "'",
                   root);
      // Only this curve is dropped. The binding still counts as bound, so the warning comes once
      // per bind and not on every sample.
      continue;
    }
    int ti = -1;
    // Curves of the same object share one Target, so Sample can gather their values and write each
    // property group once.
    for (size_t i = 0; i < targets_.size(); ++i)
      if (targets_[i].go.get() == go) ti = int(i);
    if (ti < 0) {
      Target t;
      t.go = go;
      t.rect = dynamic_cast<RectTransform*>(go->transform());
      // Sample starts from these angles, so an Euler axis without a curve keeps its value from the
      // time of binding.
      t.baseEuler = go->transform()->localEulerAngles();
      auto& at = AlphaTargets();
      // Registration order is the outer loop, so it outranks component order: a class registered
      // first wins even when its component sits last on the object.
      for (size_t k = 0; k < at.size() && t.alphaSetter < 0; ++k)
        for (Component* c : go->components())
          if (!c->IsDestroying() && at[k].accepts(c)) {
            t.alpha = c;
            t.alphaSetter = int(k);
            break;
          }
      targets_.push_back(t);
      ti = int(targets_.size() - 1);
    }
    // Taken only after the push_back above, which may reallocate targets_ and leave an earlier
    // reference dangling.
    const Target& t = targets_[size_t(ti)];
    // Relies on the four rect properties being adjacent in the enum (9 to 12); a property inserted
    // between them would need a RectTransform as well.
    const bool needsRect = b.property >= AnimatedProperty::AnchoredPositionX && b.property <= AnimatedProperty::SizeDeltaY;
    if (needsRect && !t.rect) {
      Log::Warning("Animation: clip '" + clip->name() + "' animates a rect property of '" + go->name() +
                       "', which has no RectTransform",
                   root);
      continue;
    }
    if (b.property == AnimatedProperty::Alpha && t.alphaSetter < 0) {
      Log::Warning("Animation: clip '" + clip->name() + "' animates the alpha of '" + go->name() +
                       "', which has nothing to fade",
                   root);
      continue;
    }
    channels_.push_back({ti, b.property, &b.curve});
  }
  // Sample expects the channels of one target side by side. Stable order means that if two curves
  // drive the same property, the later one in the clip wins.
  std::stable_sort(channels_.begin(), channels_.end(), [](const Channel& a, const Channel& b) { return a.target < b.target; });
}

void ClipBinding::Sample(float t) {
  const size_t n = channels_.size();
  size_t i = 0;
  while (i < n) {
    const int ti = channels_[i].target;
    Target& tg = targets_[size_t(ti)];
    GameObject* go = tg.go.get();
    if (!go) {
      // The target is gone: skip its channels, keep posing the others, and let the next Bind look
      // the path up again.
      broken_ = true;
      while (i < n && channels_[i].target == ti) ++i;
      continue;
    }
    Transform* tr = go->transform();
    // Current values fill in what the curves leave out: a clip with only localPosition.x keeps y
    // and z as they are now.
    Vector3 pos = tr->localPosition(), scale = tr->localScale(), euler = tg.baseEuler;
    Vector2 anchored = tg.rect ? tg.rect->anchoredPosition() : Vector2{};
    Vector2 size = tg.rect ? tg.rect->sizeDelta() : Vector2{};
    float alpha = 1;
    bool active = go->activeSelf();
    // Records which groups a curve touched, so setters of untouched properties are not called.
    unsigned mask = 0;
    enum : unsigned { kPos = 1, kScale = 2, kEuler = 4, kAnchored = 8, kSize = 16, kAlpha = 32, kActive = 64 };
    for (; i < n && channels_[i].target == ti; ++i) {
      const Channel& c = channels_[i];
      const float v = c.curve->Evaluate(t);
      switch (c.property) {
        case AnimatedProperty::LocalPositionX: pos.x = v; mask |= kPos; break;
        case AnimatedProperty::LocalPositionY: pos.y = v; mask |= kPos; break;
        case AnimatedProperty::LocalPositionZ: pos.z = v; mask |= kPos; break;
        case AnimatedProperty::LocalScaleX: scale.x = v; mask |= kScale; break;
        case AnimatedProperty::LocalScaleY: scale.y = v; mask |= kScale; break;
        case AnimatedProperty::LocalScaleZ: scale.z = v; mask |= kScale; break;
        case AnimatedProperty::LocalEulerX: euler.x = v; mask |= kEuler; break;
        case AnimatedProperty::LocalEulerY: euler.y = v; mask |= kEuler; break;
        case AnimatedProperty::LocalEulerZ: euler.z = v; mask |= kEuler; break;
        case AnimatedProperty::AnchoredPositionX: anchored.x = v; mask |= kAnchored; break;
        case AnimatedProperty::AnchoredPositionY: anchored.y = v; mask |= kAnchored; break;
        case AnimatedProperty::SizeDeltaX: size.x = v; mask |= kSize; break;
        case AnimatedProperty::SizeDeltaY: size.y = v; mask |= kSize; break;
        case AnimatedProperty::Alpha: alpha = v; mask |= kAlpha; break;
        case AnimatedProperty::Active: active = v > 0.5f; mask |= kActive; break;
      }
    }
    if (mask & kPos) tr->set_localPosition(pos);
    if (mask & kScale) tr->set_localScale(scale);
    if (mask & kEuler) tr->set_localEulerAngles(euler);
    if (mask & kSize) tg.rect->set_sizeDelta(size);
    if (mask & kAnchored) tg.rect->set_anchoredPosition(anchored);
    if (mask & kAlpha) {
      if (Component* c = tg.alpha.get()) AlphaTargets()[size_t(tg.alphaSetter)].set(c, Mathf::Clamp01(alpha));
      else broken_ = true;
    }
    // Last: switching an object off may disable the player that is sampling.
    if ((mask & kActive) && go->activeSelf() != active) go->SetActive(active);
  }
}

// ---- ".anim" files ----------------------------------------------------------------------------

void RegisterAnimationClipLoader() {
  Assets::RegisterBytesLoader(
      std::type_index(typeid(AnimationClip)), {".anim"},
      [](std::string& bytes, const std::string& assetPath) -> std::shared_ptr<Asset> {
        // The last argument turns parse exceptions off; broken text comes back as a discarded
        // value, tested below.
        Json j = Json::parse(bytes, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
          Assets::SetLoadError("an animation clip is a JSON object");
          return nullptr;
        }
        auto clip = std::make_shared<AnimationClip>();
        LoadContext ctx;
        ctx.source = assetPath;
        const TypeInfo& ti = TypeOf<AnimationClip>();
        // An unknown key is only warned about and the clip still loads; "type" is let through
        // because it is not a reflected field.
        for (auto f = j.begin(); f != j.end(); ++f)
          if (f.key() != "type" && !ti.FindField(f.key())) ctx.Warn("unknown field '" + f.key() + "' of AnimationClip");
        ReadFields(ti, j, clip.get(), ctx);
        if (clip->name().empty()) {
          // Cuts anything from '#' on before taking the file stem: "ui/Open.anim#x" names the clip
          // "Open".
          std::string file = assetPath.substr(0, assetPath.find('#'));
          clip->set_name(std::filesystem::path(file).stem().string());
        }
        // ReadFields fills the event and binding lists directly, so sorting and the computed
        // length have to be caught up here.
        clip->OnLoaded();
        return clip;
      });
}

}  // namespace eng
