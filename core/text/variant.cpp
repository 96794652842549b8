/*
 * Implements the insertion-ordered dictionary as a linear scan over a vector of pairs, and the
 * work of the loose value that depends on its kind: comparing, deep copying, and turning JSON into
 * a tree and back. The tree operations recurse through lists and dictionaries and treat other
 * kinds as leaves. kind() is the index of the active alternative, so the switches here rely on the
 * enum and the std::variant keeping the same order. Integral boxes use one shared table that Box
 * fills and BoxedIntegral reads.
 */
#include "core/text/variant.h"

#include "engine/core/log.h"

// ---- VariantDict -----------------------------------------------------------------------------

const Variant* VariantDict::Find(std::string_view key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

Variant* VariantDict::Find(std::string_view key) {
  for (Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

// Looking the key up before appending keeps keys unique. A replaced key keeps its position: after
// a, b, setting a again still iterates a, b.
void VariantDict::Set(std::string_view key, Variant value) {
  if (Variant* v = Find(key)) {
    *v = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

// The reference points into the entry vector, so use it before the next insertion or removal,
// which may move the entries.
Variant& VariantDict::operator[](std::string_view key) {
  if (Variant* v = Find(key)) return *v;
  entries_.emplace_back(std::string(key), Variant());
  return entries_.back().second;
}

bool VariantDict::Remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == key) {
      // Erasing invalidates the iterator, so the loop must end here; keys are unique, so no second
      // match can follow.
      entries_.erase(it);
      return true;
    }
  return false;
}

// ---- Variant ---------------------------------------------------------------------------------

const std::shared_ptr<VariantList>& Variant::AsList() const {
  // The result is a reference, so the "not a list" case needs a null pointer that outlives the
  // call.
  static const std::shared_ptr<VariantList> none;
  auto* p = std::get_if<ListPtr>(&v_);
  return p ? *p : none;
}

const std::shared_ptr<VariantDict>& Variant::AsDict() const {
  static const std::shared_ptr<VariantDict> none;
  auto* p = std::get_if<DictPtr>(&v_);
  return p ? *p : none;
}

const std::type_info& Variant::BoxedType() const {
  auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
  return p && *p ? (*p)->type() : typeid(void);
}

bool Variant::operator==(const Variant& o) const {
  // std::get throws on the wrong alternative, so the kinds must match before the switch. It also
  // makes numbers of different kinds unequal: Int 1 is not Long 1.
  if (v_.index() != o.v_.index()) return false;
  switch (kind()) {
    case Kind::Null:
      return true;
    case Kind::Engine:
      return std::get<eng::Ref<eng::Object>>(v_).SameTarget(std::get<eng::Ref<eng::Object>>(o.v_));
    case Kind::Rect:
      return std::get<eng::Rect>(v_) == std::get<eng::Rect>(o.v_);
    default:
      return v_ == o.v_;
  }
}

// A list reachable by two paths becomes two separate lists in the copy. The tree must not contain
// itself, or the recursion would not end.
Variant Variant::DeepCopy() const {
  if (auto& l = AsList()) {
    auto copy = std::make_shared<VariantList>();
    copy->reserve(l->size());
    for (const Variant& e : *l) copy->push_back(e.DeepCopy());
    return Variant(copy);
  }
  if (auto& d = AsDict()) {
    auto copy = std::make_shared<VariantDict>();
    for (const auto& [k, v] : *d) copy->Set(k, v.DeepCopy());
    return Variant(copy);
  }
  // Boxes and engine objects are copied as references, so the new tree still shares them with the
  // old one.
  return *this;
}

namespace {
template <class J>
Variant FromJsonT(const J& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return {};
    case nlohmann::json::value_t::boolean:
      return Variant(j.template get<bool>());
    case nlohmann::json::value_t::number_integer: {
      int64_t v = j.template get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(int32_t(v));
      return Variant(v);
    }
    // The nlohmann parser stores non-negative integers as unsigned, so they are narrowed here:
    // 2147483647 becomes Int, 2147483648 becomes Long, and values above INT64_MAX become Double,
    // which may round them.
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t v = j.template get<uint64_t>();
      if (v <= uint64_t(INT32_MAX)) return Variant(int32_t(v));
      if (v <= uint64_t(INT64_MAX)) return Variant(int64_t(v));
      return Variant(double(v));
    }
    case nlohmann::json::value_t::number_float:
      return Variant(j.template get<double>());
    case nlohmann::json::value_t::string:
      return Variant(j.template get<std::string>());
    case nlohmann::json::value_t::array: {
      auto list = std::make_shared<VariantList>();
      list->reserve(j.size());
      for (const auto& e : j) list->push_back(FromJsonT(e));
      return Variant(list);
    }
    case nlohmann::json::value_t::object: {
      auto dict = std::make_shared<VariantDict>();
      for (auto it = j.begin(); it != j.end(); ++it) dict->Set(it.key(), FromJsonT(it.value()));
      return Variant(dict);
    }
    case nlohmann::json::value_t::binary:
      return {};
  }
  return {};
}
}  // namespace

Variant Variant::FromJson(const nlohmann::json& j) { return FromJsonT(j); }
Variant Variant::FromJson(const nlohmann::ordered_json& j) { return FromJsonT(j); }

Variant Variant::ParseJson(std::string_view text) {
  // The false argument turns exceptions off, so bad text comes back as a discarded value. The
  // ordered type keeps the keys in the order of the text.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    eng::Log::Warning("Variant::ParseJson: the text is not JSON");
    return {};
  }
  return FromJsonT(j);
}

nlohmann::ordered_json Variant::ToJson() const {
  using J = nlohmann::ordered_json;
  switch (kind()) {
    case Kind::Null:
    case Kind::Other:
      return nullptr;
    case Kind::Bool:
      return *AsBool();
    case Kind::Int:
      return *AsInt();
    case Kind::Long:
      return *AsLong();
    // Reading the JSON back does not restore this kind: reals return as Double, and a small Long
    // returns as Int.
    case Kind::Float:
      return *AsFloat();
    case Kind::Double:
      return *AsDouble();
    case Kind::String:
      return *AsString();
    case Kind::List: {
      J a = J::array();
      for (const Variant& e : *AsList()) a.push_back(e.ToJson());
      return a;
    }
    case Kind::Dict: {
      J o = J::object();
      for (const auto& [k, v] : *AsDict()) o[k] = v.ToJson();
      return o;
    }
    case Kind::Vector2:
      return J{AsVector2()->x, AsVector2()->y};
    case Kind::Vector3:
      return J{AsVector3()->x, AsVector3()->y, AsVector3()->z};
    case Kind::Vector4:
      return J{AsVector4()->x, AsVector4()->y, AsVector4()->z, AsVector4()->w};
    case Kind::Rect:
      return J{AsRect()->x, AsRect()->y, AsRect()->width, AsRect()->height};
    case Kind::Engine: {
      // A destroyed object reads as null here, so it is written as JSON null instead of a name.
      eng::Object* o = AsEngineObject();
      return o ? J(o->name()) : J(nullptr);
    }
  }
  return nullptr;
}

std::unordered_map<std::type_index, Variant::IntegralBox>& Variant::IntegralBoxes() {
  // Built on first call, so values boxed during static initialization can already register their
  // type.
  static std::unordered_map<std::type_index, IntegralBox> boxes;
  return boxes;
}

// On false, number and name are left untouched. The name falls back to the decimal digits when the
// enumeration value has none.
bool Variant::BoxedIntegral(int64_t& number, std::string* name) const {
  auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
  if (!p || !*p) return false;
  auto it = IntegralBoxes().find(std::type_index((*p)->type()));
  if (it == IntegralBoxes().end()) return false;
  number = it->second.number(**p);
  if (name) *name = it->second.name(**p);
  return true;
}
