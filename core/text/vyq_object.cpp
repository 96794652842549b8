/*
 * Implements a loosely typed value and its ordered dictionary, with conversion to and from JSON.
 * The dictionary scans its entries linearly and looks a key up before appending, so order of
 * insertion is kept and keys stay unique. Lists and dictionaries sit behind shared pointers:
 * reading one hands out the shared container, and a deep copy is needed for a separate tree. JSON
 * comes in through one template for both library types and goes out by a switch over the kind.
 */
#include "core/text/vyq_object.h"

#include "engine/core/log.h"

// ---- VYQObjectDict -----------------------------------------------------------------------------

const VYQObject* VYQObjectDict::Find(std::string_view key) const {
  // Treat the returned pointer as short-lived: a later insertion or removal can move the entries
  // it points into.
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

VYQObject* VYQObjectDict::Find(std::string_view key) {
  for (Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

void VYQObjectDict::Set(std::string_view key, VYQObject value) {
  // An existing key keeps its position and only its value changes; a new key goes to the end.
  if (VYQObject* v = Find(key)) {
    *v = std::move(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

VYQObject& VYQObjectDict::operator[](std::string_view key) {
  if (VYQObject* v = Find(key)) return *v;
  // A missing key is inserted with a default-constructed value, so even a read through this
  // operator can grow the dictionary.
  entries_.emplace_back(std::string(key), VYQObject());
  return entries_.back().second;
}

bool VYQObjectDict::Remove(std::string_view key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == key) {
      // Erasing invalidates the iterator, so the loop must end here.
      entries_.erase(it);
      return true;
    }
  return false;
}

// ---- VYQObject ---------------------------------------------------------------------------------

const std::shared_ptr<VYQObjectList>& VYQObject::AsList() const {
  // The result is a reference, so a value of another kind needs a lasting empty pointer to refer
  // to; callers test it for null.
  static const std::shared_ptr<VYQObjectList> none;
  auto* p = std::get_if<ListPtr>(&v_);
  return p ? *p : none;
}

const std::shared_ptr<VYQObjectDict>& VYQObject::AsDict() const {
  static const std::shared_ptr<VYQObjectDict> none;
  auto* p = std::get_if<DictPtr>(&v_);
  return p ? *p : none;
}

const std::type_info& VYQObject::BoxedType() const {
  auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
  return p && *p ? (*p)->type() : typeid(void);
}

bool VYQObject::operator==(const VYQObject& o) const {
  // The held types must match first, so an Int 1 and a Long 1 are unequal.
  if (v_.index() != o.v_.index()) return false;
  switch (kind()) {
    case Kind::Null:
      return true;
    case Kind::Engine:
      return std::get<eng::Ref<eng::Object>>(v_).SameTarget(std::get<eng::Ref<eng::Object>>(o.v_));
    case Kind::Rect:
      return std::get<eng::Rect>(v_) == std::get<eng::Rect>(o.v_);
    // Lists, dictionaries and boxes compare by shared pointer here: two lists built separately
    // from the same elements are unequal.
    default:
      return v_ == o.v_;
  }
}

// Recurses through lists and dictionaries; anything else, boxes and engine references included, is
// copied as it is and still shares its target. The tree must not contain itself, or the recursion
// would not end.
VYQObject VYQObject::DeepCopy() const {
  if (auto& l = AsList()) {
    auto copy = std::make_shared<VYQObjectList>();
    copy->reserve(l->size());
    for (const VYQObject& e : *l) copy->push_back(e.DeepCopy());
    return VYQObject(copy);
  }
  if (auto& d = AsDict()) {
    auto copy = std::make_shared<VYQObjectDict>();
    for (const auto& [k, v] : *d) copy->Set(k, v.DeepCopy());
    return VYQObject(copy);
  }
  return *this;
}

namespace {
template <class J>
VYQObject FromJsonT(const J& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      return {};
    case nlohmann::json::value_t::boolean:
      return VYQObject(j.template get<bool>());
    case nlohmann::json::value_t::number_integer: {
      int64_t v = j.template get<int64_t>();
      // The narrowest kind wins: 5 becomes an Int, 3000000000 a Long.
      if (v >= INT32_MIN && v <= INT32_MAX) return VYQObject(int32_t(v));
      return VYQObject(v);
    }
    case nlohmann::json::value_t::number_unsigned: {
      uint64_t v = j.template get<uint64_t>();
      if (v <= uint64_t(INT32_MAX)) return VYQObject(int32_t(v));
      if (v <= uint64_t(INT64_MAX)) return VYQObject(int64_t(v));
      // Above the signed 64-bit range only a double is left, so 2^63 and up can lose low digits.
      return VYQObject(double(v));
    }
    case nlohmann::json::value_t::number_float:
      return VYQObject(j.template get<double>());
    case nlohmann::json::value_t::string:
      return VYQObject(j.template get<std::string>());
    case nlohmann::json::value_t::array: {
      auto list = std::make_shared<VYQObjectList>();
      list->reserve(j.size());
      for (const auto& e : j) list->push_back(FromJsonT(e));
      return VYQObject(list);
    }
    case nlohmann::json::value_t::object: {
      auto dict = std::make_shared<VYQObjectDict>();
      for (auto it = j.begin(); it != j.end(); ++it) dict->Set(it.key(), FromJsonT(it.value()));
      return VYQObject(dict);
    }
    case nlohmann::json::value_t::binary:
      return {};
  }
  return {};
}
}  // namespace

// The two JSON types differ in key order: json iterates its keys sorted, ordered_json in the order
// of the text, and the dictionary takes over whichever it gets.
VYQObject VYQObject::FromJson(const nlohmann::json& j) { return FromJsonT(j); }
VYQObject VYQObject::FromJson(const nlohmann::ordered_json& j) { return FromJsonT(j); }

VYQObject VYQObject::ParseJson(std::string_view text) {
  // With exceptions off, bad text yields a discarded value. The text "null" gives the same empty
  // result but no warning.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    eng::Log::Warning("VYQObject.ParseJson: the text is not JSON");
    return {};
  }
  return FromJsonT(j);
}

nlohmann::ordered_json VYQObject::ToJson() const {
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
    case Kind::Float:
      return *AsFloat();
    case Kind::Double:
      return *AsDouble();
    case Kind::String:
      return *AsString();
    case Kind::List: {
      J a = J::array();
      for (const VYQObject& e : *AsList()) a.push_back(e.ToJson());
      return a;
    }
    case Kind::Dict: {
      J o = J::object();
      for (const auto& [k, v] : *AsDict()) o[k] = v.ToJson();
      return o;
    }
    // Vectors and rectangles become plain arrays in field order, so reading the JSON back gives
    // lists, not vectors.
    case Kind::Vector2:
      return J{AsVector2()->x, AsVector2()->y};
    case Kind::Vector3:
      return J{AsVector3()->x, AsVector3()->y, AsVector3()->z};
    case Kind::Vector4:
      return J{AsVector4()->x, AsVector4()->y, AsVector4()->z, AsVector4()->w};
    case Kind::Rect:
      return J{AsRect()->x, AsRect()->y, AsRect()->width, AsRect()->height};
    case Kind::Engine: {
      eng::Object* o = AsEngineObject();
      return o ? J(o->name()) : J(nullptr);
    }
  }
  return nullptr;
}

std::unordered_map<std::type_index, VYQObject::IntegralBox>& VYQObject::IntegralBoxes() {
  // Built on the first call, so it can be filled during static initialization. No lock guards it:
  // filling must not overlap with reads on other threads.
  static std::unordered_map<std::type_index, IntegralBox> boxes;
  return boxes;
}

bool VYQObject::BoxedIntegral(int64_t& number, std::string* name) const {
  auto* p = std::get_if<std::shared_ptr<std::any>>(&v_);
  if (!p || !*p) return false;
  auto it = IntegralBoxes().find(std::type_index((*p)->type()));
  // Both outputs stay untouched when the value is no box or its type is not registered.
  if (it == IntegralBoxes().end()) return false;
  number = it->second.number(**p);
  if (name) *name = it->second.name(**p);
  return true;
}
