// Rows of the form table ("UIFormInfo") and the sound table ("SoundInfo"), read by the UI layer's
// form and sound functions. Text rows: cell 0 is not read, cell 1 is the id, cell 2 a remark.
//
//   UIFormInfo: Id, remark, RootName, ModuleName, AssetName, UIGroupName, AllowMultiInstance,
//               PauseCoveredUIForm
//   SoundInfo:  Id, remark, AssetName, Volume, Type (1 music, 2 sound), an unread integer, Loop
#pragma once

#include <string>
#include <string_view>

#include "core/data/vyq_model_base.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"

namespace VYQLogic {

class VYQUIFormInfo : public VYQUIFormBaseInfo {
  VYQ_MODEL(VYQUIFormInfo)
 public:
  bool ParseDataRow(std::string_view rowText, const fw::UserData& userData) override;
  /// The binary form is not shipped yet: refused with a log line.
  bool ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& userData) override;

  template <class B>
  static void Reflect(B& b) {
    VYQUIFormBaseInfo::Reflect(b);
  }
};

class VYQSoundInfo : public VYQModelBase, public VYQSoundInfoRow {
  VYQ_MODEL(VYQSoundInfo)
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

/// Registers both row classes under "VYQLogic.VYQUIFormInfo" and "VYQLogic.VYQSoundInfo" and makes
/// the form functions read the form table (idempotent).
void RegisterFormAndSoundRows();

}  // namespace VYQLogic
