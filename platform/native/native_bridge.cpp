/*
 * Carries calls to the installed native side and brings its messages back. Calls run at once on
 * the caller's thread, and lead to an empty result when no side is set. Messages go the other way
 * through a queue guarded by s_mutex, which Pump empties into the receivers registered by object
 * name. The recording side at the end stands in for the phone in tests.
 */
#include "platform/native/native_bridge.h"

#include <algorithm>

std::string NativeBox::ToString() const {
  // Keeps what follows the last dot: in "java.lang.Integer" it is at index 9, so the text from 10
  // on is "Integer". Without a dot rfind gives npos, npos + 1 wraps to 0, and the whole name
  // stays.
  std::string shortType = type.substr(type.rfind('.') + 1);
  std::string v = std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        // Strings and exceptions are handled first because std::to_string takes numbers only.
        if constexpr (std::is_same_v<T, std::string>) return x;
        else if constexpr (std::is_same_v<T, NativeException>) return x.message + " [" + std::to_string(x.frames.size()) + " frames]";
        else return std::to_string(x);
      },
      value);
  return shortType + "(" + v + ")";
}

void NativeBridge::SetNativeSide(std::shared_ptr<IVYQNativeSide> side) { s_side = std::move(side); }
IVYQNativeSide* NativeBridge::NativeSide() { return s_side.get(); }

NativeObject NativeBridge::NewObject(const std::string& className) {
  NativeObject o;
  o.className = className;
  // When this is skipped the handle stays 0, so the object tests false and calls on it answer
  // nothing.
  if (s_side && !className.empty()) o.handle = s_side->NewObject(className);
  return o;
}

NativeResult NativeBridge::CallStatic(const NativeObject& on, const std::string& method,
                                            const std::vector<NativeBox>& args) {
  if (!on) return {};
  // Only the class name goes on; the handle serves as proof that the object was made.
  return CallStatic(on.className, method, args);
}

NativeResult NativeBridge::CallStatic(const std::string& className, const std::string& method,
                                            const std::vector<NativeBox>& args) {
  if (!s_side || className.empty()) return {};
  return s_side->CallStatic(className, method, args);
}

void NativeBridge::SetReceiver(const std::string& objectName, Receiver receiver) {
  auto it = std::find_if(s_receivers.begin(), s_receivers.end(), [&](const auto& r) { return r.first == objectName; });
  // The old entry goes first, which keeps one receiver per name and lets a null receiver mean
  // removal.
  if (it != s_receivers.end()) s_receivers.erase(it);
  if (receiver) s_receivers.emplace_back(objectName, std::move(receiver));
}

void NativeBridge::SendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_queue.push_back({objectName, method, text});
}

void NativeBridge::Pump() {
  std::vector<Message> batch;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Swapping keeps the lock short and leaves it free during delivery: a receiver that calls
    // SendMessage would otherwise lock s_mutex a second time on the same thread.
    batch.swap(s_queue);
  }
  for (const Message& m : batch) {
    // Looked up for each message, so a receiver set or removed by an earlier delivery already
    // counts for the rest of the batch.
    auto it = std::find_if(s_receivers.begin(), s_receivers.end(), [&](const auto& r) { return r.first == m.object; });
    if (it == s_receivers.end()) continue;
    Receiver receiver = it->second;  // a delivery may replace the receiver
    receiver(m.method, m.text);
  }
}

void NativeBridge::ResetForTests() {
  s_side.reset();
  std::lock_guard<std::mutex> lock(s_mutex);
  s_queue.clear();
  s_receivers.clear();
}

int RecordingNativeSide::NewObject(const std::string& className) {
  if (std::find(missingClasses.begin(), missingClasses.end(), className) != missingClasses.end()) return 0;
  created_.push_back(className);
  // Incremented before it is returned, so the first handle is 1 and 0 stays free to mean failure.
  return ++next_;
}

NativeResult RecordingNativeSide::CallStatic(const std::string& className, const std::string& method,
                                                   const std::vector<NativeBox>& args) {
  calls_.push_back({className, method, args});
  // Runs before the table is searched, so an answer that onCall sets is already used for this same
  // call.
  if (onCall) onCall(calls_.back());
  auto it = answers_.find(method);
  return it == answers_.end() ? NativeResult{} : it->second;
}
