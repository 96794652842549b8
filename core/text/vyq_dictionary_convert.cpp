/*
 * Builds integer-keyed maps and a 2-vector from loose dictionaries, and merges two lists of
 * dictionaries. The readers fetch the inner container first and then convert its elements one by
 * one.
 */
#include "core/text/vyq_dictionary_convert.h"

namespace VYQDictionaryConvert {

namespace {
template <class V, class F>
std::unordered_map<int32_t, V> IntKeyed(const VariantDict* dict, std::string_view key, F convert) {
  std::unordered_map<int32_t, V> out;
  auto inner = dictionaryValue(dict, key);
  if (!inner) return out;
  // A key that fails to convert becomes 0, so several such keys share one entry and the last one
  // wins.
  for (const auto& [k, v] : *inner) out[VYQObjectConvert::toInt(Variant(k), 0)] = convert(v);
  return out;
}
}  // namespace

std::unordered_map<int32_t, int32_t> intDictValue(const VariantDict* dict, std::string_view key) {
  return IntKeyed<int32_t>(dict, key, [](const Variant& v) { return VYQObjectConvert::toInt(v, 0); });
}

std::unordered_map<int32_t, float> intFloatDictValue(const VariantDict* dict, std::string_view key) {
  return IntKeyed<float>(dict, key, [](const Variant& v) { return VYQObjectConvert::toFloat(v, 0); });
}

eng::Vector2 vector2ListValue(const VariantDict* dict, std::string_view key, eng::Vector2 def) {
  auto list = listValue(dict, key);
  if (!list) return def;
  // A short list fills the gap with 0, not with def: [5] gives (5, 0).
  return {VYQListConvert::floatValue(list.get(), 0), VYQListConvert::floatValue(list.get(), 1)};
}

}  // namespace VYQDictionaryConvert

namespace VYQListConvert {

std::shared_ptr<VariantList> addList(const std::shared_ptr<VariantList>& a, const std::shared_ptr<VariantList>& b) {
  if (!a || a->empty()) return b;
  if (!b) return a;
  if (a == b) return b;
  if (b->empty()) return a;
  auto out = std::make_shared<VariantList>();
  size_t n = std::max(a->size(), b->size());
  for (size_t i = 0; i < n; ++i) {
    // With a = [{x:1}] and b = [{x:2}, {y:3}], the result is [{x:2}, {y:3}]. Its first dictionary
    // is a's own, now changed, and its second is b's own.
    std::shared_ptr<VariantDict> da = i < a->size() ? (*a)[i].AsDict() : nullptr;
    std::shared_ptr<VariantDict> db = i < b->size() ? (*b)[i].AsDict() : nullptr;
    if (da) {
      VYQDictionaryConvert::addEntriesFromDictionary(da.get(), db.get());
      out->push_back(Variant(da));
    } else if (db) {
      out->push_back(Variant(db));
    }
  }
  return out;
}

}  // namespace VYQListConvert
