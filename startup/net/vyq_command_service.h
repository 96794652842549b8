// The command queue of the server layer and its two plug-in points.
//
// VYQCommandService keeps every command record (VYQNetData) pending under a key from the moment
// it is added until its reply is handled, it fails, or a later record of the same key replaces it.
// A record whose key is pending is refused when it comes within 5 s of its own Time. Reply texts
// from VYQNetService wait in a list; a pump on a looped 1/60 s game-time timer matches each reply
// to its record, lets the registered command handler decode it and calls the record's callback
// exactly once; then it fails at most one record that waited longer than the web-request
// time-out (-404). A reply that cannot be read never throws: it matches nothing, or, when its
// record is known, fails it with -404.
//
// VYQCommandDelegate is the command handler (the game registers its own as Delegate);
// VYQSocketInterface is a socket transport (none exists in this game). Main thread only.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "startup/net/vyq_net_data.h"

class Timer;

class VYQCommandDelegate {
 public:
  virtual ~VYQCommandDelegate() = default;
  /// The registered handler, or null.
  static inline VYQCommandDelegate* Delegate = nullptr;

  virtual void UpdateDataToServer(const NetValue& mode, bool toServer = true);
  /// Decodes the reply data of the framework's own commands into the record's ResponseData.
  virtual void ExecuteCommand(const std::shared_ptr<VYQNetData>& data, const std::string& value);
  virtual std::shared_ptr<VYQNetData> CreateVYQNetData(const std::string& eventName, const std::string& data);
  /// Queues the record (VYQCommandService::AddExecuteCommand).
  virtual void AddCommand(const std::shared_ptr<VYQNetData>& data);
  virtual void ErrorCommand(const std::shared_ptr<VYQNetData>& data);
};

class VYQSocketInterface {
 public:
  virtual ~VYQSocketInterface() = default;
  /// The registered transport, or null.
  static inline VYQSocketInterface* Delegate = nullptr;
  virtual void SendMsg(const std::shared_ptr<VYQNetData>& /*data*/) {}
};

class VYQCommandService : public VYQInstance<VYQCommandService> {
  friend class VYQInstance<VYQCommandService>;

 public:
  /// Milliseconds: the duplicate window.
  static constexpr int Timeout = 5000;
  /// Seconds between pumps.
  static constexpr float kPumpInterval = 0.016666668f;

  void InitData() override;

  /// The one way to send a server command.
  void AddCommand(const std::shared_ptr<VYQNetData>& data) { AddExecuteCommand(data); }
  /// Registers and sends a record.
  void AddExecuteCommand(const std::shared_ptr<VYQNetData>& data);
  /// Queues a reply text for the next pump (an empty text is ignored).
  void AddExecuteCommand(const std::string& reply);

  static std::string GetKey(const VYQNetData& data);
  bool CheckCommand(const std::shared_ptr<VYQNetData>& data);
  void RemoveCommand(const std::shared_ptr<VYQNetData>& data);

  /// The pump: handles the queued replies, then sweeps for one overdue record.
  void ExecuteCommand();
  /// The reply lookup: the pending record a reply text answers, with its ErrorCode set (and, on
  /// success, its reply decoded by the handler); null when the text answers no pending record.
  /// Any text is safe here.
  std::shared_ptr<VYQNetData> GetNetDateFromList(const std::string& text);
  /// True when the text is JSON whose "responseMsg" is an array.
  static bool CheckIsArray(const std::string& text);
  std::vector<std::shared_ptr<VYQNetData>> GetNetDateArrayFromList(const std::string& text);
  /// The time-out sweep: fails the first overdue record (not RS_NONE), at most one per call.
  void CommandCheckAll();

  /// The pending record under a key, or null.
  std::shared_ptr<VYQNetData> Pending(const std::string& key) const;
  int PendingCount() const { return int(mCommandList.size()); }
  int QueuedReplies() const { return int(mCommands.size()); }
  /// Forgets pending records and queued replies, and re-arms the pump (tests; a restart).
  void ResetForTests();

 private:
  VYQCommandService() = default;
  /// Registers the pump timer unless a live one runs (the timer ends with the framework object).
  void EnsurePump();
  void Register(const std::string& key, const std::shared_ptr<VYQNetData>& data);
  void Fail(const std::shared_ptr<VYQNetData>& data);
  static NetCallBack TakeCallBack(VYQNetData& data);

  std::vector<std::string> mCommands;
  // Pending records in the order they were registered.
  std::list<std::pair<std::string, std::shared_ptr<VYQNetData>>> mCommandList;
  std::unordered_map<std::string, decltype(mCommandList)::iterator> mIndex;
  std::vector<std::shared_ptr<VYQNetData>> mRemoveList;
  std::shared_ptr<Timer> pump_;
};
