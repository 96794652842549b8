// Saved records around the two stores: Data<T> records that load themselves from the player
// preferences on first use, the DataManager list of them, the VYQGamePlayerData component that
// saves everything when the application quits or goes to the background, the array helpers of
// VYQPrefsExtension and the text-file service VYQFilesDataManager.
//
//   class VYQExampleData : public Data<VYQExampleData> {
//    public:
//     std::string Key() const override { return "VYQExampleData_"; }
//     int Level = 0;
//   };
//   // plus to_json / from_json for VYQExampleData (the record's JSON form)
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "core/text/vyq_string.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/component.h"

class IData {
 public:
  virtual ~IData() = default;
  virtual void Save() = 0;
};

/// The process-wide list of Data<T> records, in order of first use.
class DataManager {
 public:
  static DataManager* Instance();
  std::vector<IData*>& GetDataList() { return list_; }
  /// Saves every record in list order, then asks the settings store (when bound) to write itself.
  void SaveAll();

 private:
  std::vector<IData*> list_;
};

template <class T>
class Data : public IData {
 public:
  /// Made on first use: a default T, replaced by the record read from the player preferences
  /// under T's Key when one is stored there (a damaged text is logged and keeps the default).
  static T* Instance() {
    if (!s_instance) {
      auto t = std::make_unique<T>();
      std::string text = eng::PlayerPrefs::GetString(t->Key());
      if (!text.empty()) {
        T loaded;
        if (VYQString::TryToObject(text, loaded)) *t = std::move(loaded);
      }
      s_instance = std::move(t);
      DataManager::Instance()->GetDataList().push_back(s_instance.get());
    }
    return s_instance.get();
  }
  /// Writes the compact JSON of Instance() under Key.
  void Save() override {
    T* t = Instance();
    eng::PlayerPrefs::SetString(t->Key(), VYQString::ToJson(*t));
  }
  /// The player-preferences key of the record.
  virtual std::string Key() const = 0;
  /// Leaves the list and forgets the instance; the next use loads it again.
  static void Release() {
    if (!s_instance) return;
    auto& list = DataManager::Instance()->GetDataList();
    std::erase(list, static_cast<IData*>(s_instance.get()));
    s_instance.reset();
  }

 private:
  static inline std::unique_ptr<T> s_instance;
};

/// Saves every record when the application quits or is paused.
class VYQGamePlayerData : public eng::Component {
  ENG_COMPONENT(VYQGamePlayerData)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
};

/// Integer and string arrays in the player preferences.
namespace VYQPrefsExtension {
/// The stored text split on "|" as integers; empty when the key is absent or empty.
std::vector<int> GetIntArray(const std::string& key);
/// As above; an absent key gives `count` copies of the default.
std::vector<int> GetIntArray(const std::string& key, int defaultValue, int count);
/// As above; an absent key gives the first `count` numbers of the default array.
std::vector<int> GetIntArray(const std::string& key, const std::vector<int>& defaultArray, int count);
/// Stores the numbers joined with "|"; an empty array stores "" and gives false.
bool SetIntArray(const std::string& key, const std::vector<int>& values);
/// The stored text split on line feeds (or the separator); empty when absent or empty.
std::vector<std::string> GetStringArray(const std::string& key);
std::vector<std::string> GetStringArray(const std::string& key, char separator);
std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue, int count);
/// Present key: empty for "", else split; absent key: `count` copies of the default.
std::vector<std::string> GetStringArray(const std::string& key, char separator, const std::string& defaultValue,
                                        int count);
/// Stores the strings joined with the separator; an empty array stores nothing and gives false.
bool SetStringArray(const std::string& key, char separator, const std::vector<std::string>& values);
bool SetStringArray(const std::string& key, const std::vector<std::string>& values);
}  // namespace VYQPrefsExtension

/// Appends to, reads and deletes text files (inside the game's folders only).
class VYQFilesDataManager : public VYQInstance<VYQFilesDataManager> {
  friend class VYQInstance<VYQFilesDataManager>;
  VYQFilesDataManager() = default;

 public:
  /// In the user data folder.
  void CreateFile(const std::string& name, const std::string& text);
  /// Appends the text as one line to path + "//" + name (made when missing).
  void CreateFile(const std::string& path, const std::string& name, const std::string& text);
  /// Every line of path + "//" + name without terminators; nothing when it cannot be read.
  std::optional<std::vector<std::string>> LoadFile(const std::string& path, const std::string& name);
  void DeleteFile(const std::string& path, const std::string& name);
};
