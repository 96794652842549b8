// Fixture of the home screen's pop-up form tests: level play's fixture with an event system for
// real taps, English texts, and helpers that open a form by id, find its parts, tap them as a
// finger does and read texts and tips.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/events/event_system.h"
#include "engine/ui/events/input_module.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/localization/localization_component.h"
#include "framework/ui/ui_component.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"

namespace playtest {

class PopupForms : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    if (!eng::EventSystem::current()) {
      eng::GameObject* events = eng::GameObject::Create("EventSystem");
      events->AddComponent<eng::EventSystem>();
      events->AddComponent<eng::StandaloneInputModule>();
    }
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("20022"); }, 60));
  }

  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  bool Shown(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f && f->available();
  }
  /// Opens the form and runs until it shows; its logic, or null.
  template <class F>
  F* OpenForm(int id) {
    UIExtension::OpenUIForm(UI(), id);
    if (!FramesUntil([&] { return Shown(id); }, 60)) return nullptr;
    Frames(2);  // layouts and lists place their parts
    return dynamic_cast<F*>(UIExtension::GetUIForm(UI(), id));
  }
  eng::GameObject* Part(int id, const std::string& path) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f ? f->gameObject()->Find(path) : nullptr;
  }
  void Tap(eng::GameObject* go) { gametest::Tap(*engine, go); }
  void TapPart(int id, const std::string& path) {
    eng::GameObject* go = Part(id, path);
    ASSERT_NE(go, nullptr) << path;
    Tap(go);
  }
  static bool Active(eng::GameObject* go) { return go && go->activeInHierarchy(); }
  static std::string TextOf(eng::GameObject* go) {
    eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  static std::string SpriteOf(eng::GameObject* go) {
    eng::Image* image = go ? go->GetComponent<eng::Image>() : nullptr;
    return image && image->sprite() ? image->sprite()->name() : "<none>";
  }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  /// The text of the tip on screen (then closed), empty for none.
  std::string Tip() {
    if (!FramesUntil([&] { return Open(VYQMsgDialog::kFormId); }, 10)) return "";
    std::string text = TextOf(Part(VYQMsgDialog::kFormId, "Image/MessageTxt"));
    UIExtension::CloseUIForm(UI(), VYQMsgDialog::kFormId);
    Frames(2);
    return text;
  }
};

}  // namespace playtest
