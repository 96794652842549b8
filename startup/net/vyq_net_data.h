// VYQNetData: one server command. It names the command, carries a payload and a callback, and
// becomes one form post of a compressed JSON envelope to "{base}{Command}.action" (or, for an
// outside address, one plain GET). Records are created by their senders and handed to
// VYQCommandService::AddCommand; nobody sends them directly.
//
//   auto cmd = VYQNetData::Create("properties", {}, [](CallBackStatus s, const NetValue& v) { ... });
//   cmd->UrlStr = commonUrl;
//   VYQCommandService::Instance()->AddCommand(cmd);
//
// NetValue is the "any value or none" of payloads, replies and callbacks: a text, a JSON value,
// a number, a record with a field list, or a shared record. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/data/vyq_model_base.h"
#include "engine/scene/reflect.h"
#include "ui/widgets/vyq_ui_services.h"

enum class ERequestStatus : int32_t { RS_NONE = 0, RS_MYDATA = 1, RS_URL = 2, RS_END = 3 };
enum class ERequestConnectType : int32_t { RCT_NONE = 0, RCT_Http = 1, RCT_SocketIO = 2, RCT_WSocket = 3 };

/// A value of any kind, or none. Knows how to write itself as JSON and as plain text.
class NetValue {
 public:
  NetValue() = default;
  template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, NetValue>>>
  NetValue(T&& v) {  // NOLINT: implicit on purpose, like an "object" parameter
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      value_ = std::string(v ? v : "");
    } else {
      value_ = std::forward<T>(v);
    }
    writer_ = &Writer<StoredType<D>>;
  }

  bool HasValue() const { return value_.has_value(); }
  /// The value when it is exactly a T (for shared records: std::shared_ptr<T>); else null.
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&value_);
  }
  /// The shared record of type T (exact type or a base it was stored as); null otherwise.
  template <class T>
  std::shared_ptr<T> Shared() const {
    if (auto* p = std::any_cast<std::shared_ptr<T>>(&value_)) return *p;
    return nullptr;
  }
  /// JSON text: records by field name, texts quoted. Empty for none.
  std::string ToJson() const { return writer_ ? writer_(value_, true) : std::string(); }
  /// Plain text form: texts as they are, records as their JSON. Empty for none.
  std::string ToText() const { return writer_ ? writer_(value_, false) : std::string(); }

 private:
  template <class D>
  using StoredType = std::conditional_t<std::is_same_v<D, const char*> || std::is_same_v<D, char*>, std::string, D>;

  template <class D>
  static std::string Writer(const std::any& a, bool json) {
    const D& v = *std::any_cast<D>(&a);
    return Write(v, json);
  }
  static std::string Write(const std::string& s, bool json);
  static std::string Write(const nlohmann::json& j, bool) { return Dump(j); }
  static std::string Write(const nlohmann::ordered_json& j, bool) { return Dump(j); }
  static std::string Write(bool b, bool json) { return json ? (b ? "true" : "false") : (b ? "True" : "False"); }
  template <class D>
  static std::string Write(const D& v, bool json) {
    if constexpr (std::is_arithmetic_v<D>) {
      return Dump(nlohmann::json(v));
    } else if constexpr (std::is_enum_v<D>) {
      return std::to_string(static_cast<int64_t>(v));
    } else if constexpr (IsSharedPtr<D>::value) {
      if (!v) return json ? "null" : "";
      return Write(*v, json);
    } else if constexpr (std::is_base_of_v<VYQModelBase, D>) {
      return ModelDetail::Write(v.MapperFields(), dynamic_cast<const void*>(&v));
    } else if constexpr (eng::IsReflected<D>::value) {
      return ModelDetail::Write(ModelDetail::MapperTypeOf<D>(), &v);
    } else {
      return json ? "null" : "";
    }
  }
  template <class J>
  static std::string Dump(const J& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  template <class X>
  struct IsSharedPtr : std::false_type {};
  template <class X>
  struct IsSharedPtr<std::shared_ptr<X>> : std::true_type {};

  std::any value_;
  std::string (*writer_)(const std::any&, bool) = nullptr;
};

class VYQNetData;
/// Called once when a command ends: (CALL_SUCCESS, reply) or (CALL_FALIED, the record itself).
using NetCallBack = std::function<void(CallBackStatus status, const NetValue& value)>;

class VYQNetData : public VYQModelBase, public std::enable_shared_from_this<VYQNetData> {
  SV_MODEL(VYQNetData)
 public:
  /// The header value every command request carries as "lib-encoding".
  static constexpr const char* kLibEncoding = "libTarnikZip";

  VYQNetData(std::string command, NetValue data = {}, NetCallBack callBackFc = {}, bool queue = false,
             bool asyn = true, bool isToJson = true);
  /// The same, as the shared record the command queue keeps.
  static std::shared_ptr<VYQNetData> Create(std::string command, NetValue data = {}, NetCallBack callBackFc = {},
                                            bool queue = false, bool asyn = true, bool isToJson = true) {
    return std::make_shared<VYQNetData>(std::move(command), std::move(data), std::move(callBackFc), queue, asyn,
                                        isToJson);
  }

  int Id() const override { return m_Id; }

  /// The envelope (or, for an outside address, the payload alone); see the source for the rules.
  std::string Serialize();
  /// ResponseData becomes a T read from the JSON text by stored field name; an empty text or one
  /// that is no JSON object changes nothing.
  template <class T>
  void DeSerialize(const std::string& value);

  /// The payload as it goes into "mData": always one JSON value.
  std::string PayloadJson() const;

  std::string Command;
  NetValue RequestData;
  NetValue ResponseData;
  NetCallBack CallBackFc;  ///< taken off the record when it is called
  bool Queue = false;
  bool Asyn = true;
  std::string UrlStr;
  int64_t Time = 0;  ///< Unix milliseconds: creation, then every serialisation
  ERequestStatus RequestStatus = ERequestStatus::RS_MYDATA;
  ERequestConnectType RequestConnectType = ERequestConnectType::RCT_Http;
  std::string SerializedStr;
  std::string ChannelId;
  int GameId = 0;
  bool IsToJson = true;
  int Index = 0;
  bool ThirdPartyUrl = false;

  // Process-wide values of the envelope.
  static inline std::string PlayerId;
  static inline int AreaId = 0;
  /// The next record's Index; the first record of the process gets 1.
  static inline int _currentIndex = 1;

  /// Unix milliseconds now.
  static int64_t NowMs();

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("Command", &VYQNetData::Command);
    b.Field("UrlStr", &VYQNetData::UrlStr);
    b.Field("Index", &VYQNetData::Index);
  }

 private:
  template <class T, class = void>
  struct HasFieldJson : std::false_type {};
  template <class T>
  struct HasFieldJson<T, std::void_t<decltype(T::FromFieldJson(std::declval<const std::string&>()))>>
      : std::true_type {};
};

template <class T>
void VYQNetData::DeSerialize(const std::string& value) {
  if (value.empty()) return;
  if constexpr (HasFieldJson<T>::value) {
    if (auto v = T::FromFieldJson(value)) ResponseData = std::make_shared<T>(std::move(*v));
  } else {
    if (auto v = VYQClassFactory::FromJson<T>(value)) ResponseData = std::move(v);
  }
}
