// Rows of the form table ("UIFormInfo") and the sound table ("SoundInfo"), read by the UI layer's
// form and sound functions. Text rows: cell 0 is not read, cell 1 is the id, cell 2 a remark.
//
//   UIFormInfo: Id, remark, RootName, ModuleName, AssetName, UIGroupName, AllowMultiInstance,
//               PauseCoveredUIForm
//   SoundInfo:  Id, remark, AssetName, Volume, Type (1 music, 2 sound), an unread integer, Loop
//   LanguageInfo: Id, remark, Name (as the language list shows it), Language (framework code)
// The binary form holds the same fields in the same order, without the remark.
#pragma once

#include <string>
#include <string_view>

#include "core/data/vyq_model_base.h"
#include "startup/datatable/data_row.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

namespace VYQLogic {

class VYQUIFormInfo : public VYQUIFormBaseInfo {
  SV_MODEL(VYQUIFormInfo)
 public:
  bool ParseDataRow(std::string_view rowText, const fw::UserData& userData) override;
  bool ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& userData) override;

  template <class B>
  static void Reflect(B& b) {
    VYQUIFormBaseInfo::Reflect(b);
  }
};

class VYQSoundInfo : public VYQModelBase, public SoundInfoRow {
  SV_MODEL(VYQSoundInfo)
 public:
  const std::string& AssetName() const { return m_AssetName; }
  float Volume() const { return m_Volume; }
  int Type() const { return m_Type; }
  bool Loop() const { return m_Loop; }

  int SoundId() const override { return m_Id; }
  const std::string& SoundAssetName() const override { return m_AssetName; }
  float SoundVolume() const override { return m_Volume; }
  int SoundType() const override { return m_Type; }
  bool SoundLoop() const override { return m_Loop; }

  bool ParseDataRow(std::string_view rowText, const fw::UserData& userData) override;
  bool ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& userData) override;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("AssetName", &VYQSoundInfo::m_AssetName);
    b.Field("Volume", &VYQSoundInfo::m_Volume);
    b.Field("Type", &VYQSoundInfo::m_Type);
    b.Field("Loop", &VYQSoundInfo::m_Loop);
  }

 private:
  std::string m_AssetName;
  float m_Volume = 1.0f;
  int m_Type = 0;
  bool m_Loop = false;
};

/// One language the player may choose, in display order (table "LanguageInfo").
class VYQLanguageInfo : public DataRow<VYQLanguageInfo> {
  SV_MODEL(VYQLanguageInfo)
 public:
  /// Shown as is in the language list, never localized.
  const std::string& Name() const { return m_Name; }
  /// Code of the framework's language enumeration (8, 9, 14, 28, ...).
  int Language() const { return m_Language; }
  void Read(DataRowReader& r) {
    m_Id = r.Int("Id");
    r.Remark();
    m_Name = r.String("Name");
    m_Language = r.Int("Language");
  }
  /// Stores the row's language name under "Setting.Language", read at the next start; false
  /// (nothing stored) for a code the framework does not know.
  bool Choose() const;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("Name", &VYQLanguageInfo::m_Name);
    b.Field("Language", &VYQLanguageInfo::m_Language);
  }

 private:
  std::string m_Name;
  int m_Language = 0;
};

/// Registers the form, sound and language row classes under "VYQLogic.VYQUIFormInfo" and "VYQLogic.VYQSoundInfo" and makes
/// the form functions read the form table (idempotent).
void RegisterFormAndSoundRows();

}  // namespace VYQLogic
