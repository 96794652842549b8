// NativeBridge: our own small layer for calls into the phone's native side by class and method
// name, and for the native side's answers.
//
//   NativeBridge::SetNativeSide(side);                       // the phone's layer, or a test's
//   auto obj = NativeBridge::NewObject("com.x.Bridge");       // no-argument constructor
//   NativeBridge::CallStatic(obj, "vibrate", {NativeBox::Int(300)});
//   bool ok = NativeBridge::CallStatic(obj, "checkAd", {...}).AsBool();
//
// Arguments cross boxed (Integer, Long, Float, Double, String, an exception with frames). Answers
// come as named messages with one text, posted from any thread and delivered on the main thread
// by Pump() (the platform component pumps each frame) to the receiver of the object name.
// Without a native side every call answers "nothing" (false, 0, "").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

/// One frame of a native exception's stack trace.
struct NativeFrame {
  std::string className, method, file;
  int line = 0;
};
/// A native exception: its message and stack trace.
struct NativeException {
  std::string message;
  std::vector<NativeFrame> frames;
};

inline bool operator==(const NativeFrame& a, const NativeFrame& b) {
  return a.className == b.className && a.method == b.method && a.file == b.file && a.line == b.line;
}
inline bool operator==(const NativeException& a, const NativeException& b) {
  return a.message == b.message && a.frames == b.frames;
}

/// A boxed argument; `type` is the native class it arrives as.
struct NativeBox {
  std::string type;  // "java.lang.Integer", ...
  std::variant<int32_t, int64_t, float, double, std::string, NativeException> value;

  static NativeBox Int(int32_t v) { return {"java.lang.Integer", v}; }
  static NativeBox Long(int64_t v) { return {"java.lang.Long", v}; }
  static NativeBox Float(float v) { return {"java.lang.Float", v}; }
  static NativeBox Double(double v) { return {"java.lang.Double", v}; }
  static NativeBox String(std::string v) { return {"java.lang.String", std::move(v)}; }
  static NativeBox Exception(NativeException e) { return {"java.lang.Exception", std::move(e)}; }
  bool operator==(const NativeBox& o) const { return type == o.type && value == o.value; }
  /// "Integer(300)", "String(abc)" ... for logs and test messages.
  std::string ToString() const;
};

/// What a native method gave back.
struct NativeResult {
  std::variant<std::monostate, bool, int32_t, std::string> value;
  bool AsBool() const { return std::holds_alternative<bool>(value) && std::get<bool>(value); }
  int32_t AsInt() const { return std::holds_alternative<int32_t>(value) ? std::get<int32_t>(value) : 0; }
  std::string AsString() const { return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : ""; }
};

/// A held instance of a native class.
struct NativeObject {
  std::string className;
  int handle = 0;
  explicit operator bool() const { return handle != 0; }
};

/// The native side as the bridge reaches it.
class IVYQNativeSide {
 public:
  virtual ~IVYQNativeSide() = default;
  /// Makes an instance through the class's no-argument constructor; handle 0 when it cannot.
  virtual int NewObject(const std::string& className) = 0;
  /// Calls a static method of the class by name.
  virtual NativeResult CallStatic(const std::string& className, const std::string& method,
                                     const std::vector<NativeBox>& args) = 0;
};

class NativeBridge {
 public:
  using Receiver = std::function<void(const std::string& method, const std::string& text)>;

  /// The native side (null: none; calls answer nothing).
  static void SetNativeSide(std::shared_ptr<IVYQNativeSide> side);
  static IVYQNativeSide* NativeSide();
  static NativeObject NewObject(const std::string& className);
  /// Calls a static method on the class of a held object. A missing object or side answers nothing.
  static NativeResult CallStatic(const NativeObject& on, const std::string& method,
                                    const std::vector<NativeBox>& args = {});
  /// The same by class name (the raw interface, for classes not held).
  static NativeResult CallStatic(const std::string& className, const std::string& method,
                                    const std::vector<NativeBox>& args = {});

  /// The receiver of messages addressed to an object name (one per name; null removes it).
  static void SetReceiver(const std::string& objectName, Receiver receiver);
  /// The native side answers: queued from any thread, delivered by Pump on the main thread.
  static void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);
  /// Delivers the queued messages in arrival order (messages a delivery posts wait for the next
  /// pump). A message to a name without a receiver is dropped.
  static void Pump();
  static void ResetForTests();

 private:
  struct Message {
    std::string object, method, text;
  };
  static inline std::shared_ptr<IVYQNativeSide> s_side;
  static inline std::mutex s_mutex;
  static inline std::vector<Message> s_queue;
  static inline std::vector<std::pair<std::string, Receiver>> s_receivers;
};

/// A native side for tests: records every call, answers from a table, and injects messages.
class RecordingNativeSide : public IVYQNativeSide {
 public:
  struct Call {
    std::string className, method;
    std::vector<NativeBox> args;
  };
  int NewObject(const std::string& className) override;
  NativeResult CallStatic(const std::string& className, const std::string& method,
                             const std::vector<NativeBox>& args) override;

  /// The answer of a method (any class); unset methods answer nothing.
  void Answer(const std::string& method, NativeResult result) { answers_[method] = std::move(result); }
  /// Runs for every call after it is recorded (for answers through messages).
  std::function<void(const Call&)> onCall;
  const std::vector<Call>& calls() const { return calls_; }
  const std::vector<std::string>& created() const { return created_; }
  void Clear() { calls_.clear(); }
  /// Classes whose constructor fails.
  std::vector<std::string> missingClasses;

 private:
  std::vector<Call> calls_;
  std::vector<std::string> created_;
  std::map<std::string, NativeResult> answers_;
  int next_ = 0;
};
