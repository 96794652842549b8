// Field traits for data assets that a prefab may either name by path or write out in place.
//
//   "clip": "Assets/UI/Forms/Home/OpenForm.anim"          loaded through the asset cache
//   "clip": {"name": "OpenForm", "length": 0.5, ...}       built from the object, owned by the field
//
// A class opts in with ENG_INLINE_DATA_ASSET(Class) right after its definition, in its own header,
// so every file that reflects such a field sees it. Clones share the asset, as they share any asset.
#pragma once

#include <memory>

#include "engine/assets/asset.h"
#include "engine/scene/reflect.h"

namespace eng {

template <class T>
struct InlineDataAssetTraits {
  static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CloneContext&) { d = s; }
  static void Read(const Json& j, std::shared_ptr<T>& d, LoadContext& ctx) {
    if (j.is_null()) {
      d.reset();
    } else if (j.is_string()) {
      d = Assets::Load<T>(j.get<std::string>());
      if (!d) ctx.Warn("cannot load asset " + j.get<std::string>());
    } else if (j.is_object()) {
      auto a = std::make_shared<T>();
      ReadFields(TypeOf<T>(), j, a.get(), ctx);
      a->OnLoaded();
      d = std::move(a);
    } else {
      ctx.Warn("expected an asset path or an object");
    }
  }
  static void Write(const std::shared_ptr<T>& s, Json& j, const SaveContext& ctx) {
    if (!s) {
      j = nullptr;
    } else if (!s->path().empty()) {
      j = s->path();
    } else {
      j = Json::object();
      WriteFields(TypeOf<T>(), s.get(), j, ctx);
    }
  }
};

}  // namespace eng

#define ENG_INLINE_DATA_ASSET(T) \
  template <>                    \
  struct eng::FieldTraits<std::shared_ptr<T>, void> : eng::InlineDataAssetTraits<T> {};
