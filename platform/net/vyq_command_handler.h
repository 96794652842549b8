// VYQCommandHandler: the game's handler of server commands. The one instance registers itself as
// the command queue's handler (VYQCommandDelegate::Delegate) when the class is first used. It keeps
// each reply's data text as the command's ResponseData (the "hotter" reply as a BuildInfo), and
// sends the game's one command, "properties", to the common server once the loading layer closes.
//
// VYQUploadData<T>: the generic upload record (type and data). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "startup/net/vyq_command_service.h"

class VYQCommandHandler : public VYQCommandDelegate {
 public:
  /// The one handler, made and registered on first use.
  static VYQCommandHandler* Instance();

  void ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value) override;
  void AddCommand(const std::shared_ptr<VYQNetData>& data) override;

  /// Queues "properties" to the configuration's "CommonUrl" ("CommoTestUrl" with the test-URL
  /// switch on); its outcome is ignored.
  static void RequestProperties();
  /// Makes the loading layer call RequestProperties when it hides.
  static void InstallLoadingHook();

 private:
  VYQCommandHandler() = default;
};

template <class T>
class VYQUploadData {
 public:
  VYQUploadData() = default;
  VYQUploadData(int type, T data) : mType(type), mData(std::move(data)) {}
  int Type() const { return mType; }
  void SetType(int v) { mType = v; }
  const T& Data() const { return mData; }
  void SetData(T v) { mData = std::move(v); }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mType", &VYQUploadData::mType);
    b.Field("mData", &VYQUploadData::mData);
  }

 private:
  int mType = 0;
  T mData{};
};
