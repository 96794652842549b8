// VYQCommandHandler: the game's handler of server commands. The one instance registers itself as
// the command queue's handler (VYQCommandDelegate::Delegate) when the class is first used. It keeps
// each reply's data text as the command's ResponseData (the "hotter" reply as a BuildInfo), and
// sends the game's one command, "properties", to the common server once the loading layer closes.
//
// Every reply is read with a size bound (kMaxReplyBytes): a longer one is logged, not read, and
// stored cut to the bound. A page, a cut-off body or an "mError" that is no number is logged and
// its text still stored as it came ("hotter" then stays text); nothing of it stops the game.
//
// VYQUploadData<T>: the generic upload record (type and data). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "startup/net/vyq_command_service.h"

class VYQCommandHandler : public VYQCommandDelegate {
 public:
  /// The one handler, made and registered on first use.
  static VYQCommandHandler* Instance();

  static constexpr size_t kMaxReplyBytes = size_t(1) << 20;
  enum class ReplyProblem { None, TooLarge, Page, NotJson, ErrorNotNumber };
  /// What reading a reply found: its "mError" as an integer (a number, or a text of one), and why
  /// it did not read.
  struct ReplyCheck {
    std::optional<int> error;
    ReplyProblem problem = ReplyProblem::None;
  };
  /// Reads a reply's text (logged when it does not read); an empty text reads as nothing.
  static ReplyCheck ReadReply(const std::string& command, const std::string& value);
  /// What the last reply handled read.
  const ReplyCheck& LastCheck() const { return mLastCheck; }

  void ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value) override;
  void AddCommand(const std::shared_ptr<VYQNetData>& data) override;

  /// Queues "properties" to the configuration's "CommonUrl" ("CommoTestUrl" with the test-URL
  /// switch on); its outcome is ignored.
  static void RequestProperties();
  /// Makes the loading layer call RequestProperties when it hides.
  static void InstallLoadingHook();

 private:
  VYQCommandHandler() = default;
  ReplyCheck mLastCheck;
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
