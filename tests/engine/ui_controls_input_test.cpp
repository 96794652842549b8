// Input fields focused by a tap and typed into with injected text and keys.
#include <gtest/gtest.h>

#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/text_input.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// Each test gets one field at the centre and a second box far above it, and records the strings
// passed to the three events. Focus, Type and Key drive the field through taps and injected input,
// and they run frames themselves, so a test can check the result straight after the call.
struct InputFieldFixture : UiFixture {
  GameObject* canvas = nullptr;
  InputField* field = nullptr;
  Text* text = nullptr;
  Text* placeholder = nullptr;
  std::vector<std::string> changed, ended, submitted;
  void SetUp() override {
    UiFixture::SetUp();
    // TextInput is used through static calls, so its state would outlive a test; it is reset here
    // and again in TearDown.
    TextInput::Reset();
    canvas = MakeCanvas("Canvas");
    MakeBox("Elsewhere", canvas, {0, 600}, {300, 100});
    GameObject* go = MakeBox("InputField", canvas, {0, 0}, {600, 80});
    GameObject* ph = MakeRect("Placeholder", go, {0, 0}, {560, 60});
    placeholder = ph->AddComponent<Text>();
    placeholder->set_text("Enter text...");
    GameObject* tx = MakeRect("Text", go, {0, 0}, {560, 60});
    text = tx->AddComponent<Text>();
    text->set_fontSize(32);
    // Both texts lie over the field, so they are taken out of raycasts and a tap at the centre
    // lands on the field's own box.
    text->set_raycastTarget(false);
    placeholder->set_raycastTarget(false);
    field = go->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this](const std::string& s) { changed.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    field->onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
    Frames();
  }
  void TearDown() override {
    UiFixture::TearDown();
    TextInput::Reset();
  }
  // Callers rely on a focused field afterwards. A failed ASSERT leaves only this helper, so the
  // calling test still runs on.
  void Focus() {
    Tap(At(0, 0));
    ASSERT_TRUE(field->isFocused());
  }
  void Type(const std::string& s) {
    TextInput::Inject(s);
    Frames();
  }
  // Press and release each get their own frames, so two calls in a row with the same key count as
  // two presses.
  void Key(SDL_Keycode k) {
    Input::InjectKey(k, true);
    Frames();
    Input::InjectKey(k, false);
    Frames();
  }
};
}  // namespace

TEST_F(InputFieldFixture, TapFocusesTypingEditsReturnSubmits) {
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(placeholder->enabled());
  EXPECT_FALSE(ScreenKeyboard::visible());
  Focus();
  EXPECT_TRUE(ScreenKeyboard::visible());
  EXPECT_NE(field->touchScreenKeyboard(), nullptr);
  EXPECT_TRUE(TextInput::active());

  // The é takes two bytes in UTF-8, so five changes and a caret at 5 show that the field counts
  // characters, not bytes.
  Type("héllo");
  EXPECT_EQ(field->text(), "héllo");
  EXPECT_EQ(text->text(), "héllo");
  EXPECT_FALSE(placeholder->enabled());
  EXPECT_EQ(changed.size(), 5u) << "one change per character";
  EXPECT_EQ(field->caretPosition(), 5);

  Key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "héll");
  // Backspace left the caret at 4. Two steps left put it at 2, between é and l, which is where the
  // X goes in. Home then moves it to 0, so Delete takes the h that follows the caret.
  Key(SDLK_LEFT);
  Key(SDLK_LEFT);
  Type("X");
  EXPECT_EQ(field->text(), "héXll");
  Key(SDLK_HOME);
  Key(SDLK_DELETE);
  EXPECT_EQ(field->text(), "éXll");

  // Return fires both submit and end-edit, once each and with the same final text, then drops
  // focus and closes the keyboard.
  Key(SDLK_RETURN);
  EXPECT_EQ(submitted, std::vector<std::string>{"éXll"});
  EXPECT_EQ(ended, std::vector<std::string>{"éXll"});
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(ScreenKeyboard::visible());
  EXPECT_EQ(field->touchScreenKeyboard(), nullptr);
  Type("zz");
  EXPECT_EQ(field->text(), "éXll") << "not focused: typing goes nowhere";
}

TEST_F(InputFieldFixture, EscapeRestoresAndLeavingEndsTheEdit) {
  field->set_text("keep");
  changed.clear();
  Focus();
  // Focusing puts the caret at the end of the existing text, so typing appends to it.
  Type("123");
  EXPECT_EQ(field->text(), "keep123");
  // Escape brings back the text from before the focus, and end-edit reports that restored "keep"
  // rather than "keep123". Submit stays silent.
  Key(SDLK_ESCAPE);
  EXPECT_EQ(field->text(), "keep");
  EXPECT_EQ(ended, std::vector<std::string>{"keep"});
  EXPECT_TRUE(submitted.empty());

  Focus();
  Type("!");
  Tap(At(0, 600));  // selecting something else ends the edit
  EXPECT_FALSE(field->isFocused());
  // The list already holds "keep" from the Escape above, so only its last entry belongs to this
  // edit.
  EXPECT_EQ(ended.back(), "keep!");
  EXPECT_TRUE(submitted.empty());

  // The game's own keyboard-closing rule: a second press closes it by deactivating.
  Focus();
  ASSERT_NE(field->touchScreenKeyboard(), nullptr);
  field->DeactivateInputField();
  EXPECT_EQ(field->touchScreenKeyboard(), nullptr);
  EXPECT_FALSE(ScreenKeyboard::visible());
}

TEST_F(InputFieldFixture, ContentTypesFilterTypedText) {
  // A limit of 0 means no limit. The field's stored value is compared with text, and what its text
  // component displays with shown; the two differ only for the password and pin types.
  struct Case {
    const char* name;
    InputField::ContentType type;
    int limit;
    const char* typed;
    const char* text;
    const char* shown;
  } cases[] = {
      {"standard keeps everything", InputField::ContentType::Standard, 0, "a b,Ç中", "a b,Ç中", "a b,Ç中"},
      {"character limit", InputField::ContentType::Standard, 5, "abcdefg", "abcde", "abcde"},
      {"integer: digits and a leading minus", InputField::ContentType::IntegerNumber, 0, "-12a-3.4", "-1234", "-1234"},
      {"decimal: one separator", InputField::ContentType::DecimalNumber, 0, "1.2.3,4", "1.234", "1.234"},
      {"alphanumeric", InputField::ContentType::Alphanumeric, 0, "ab c_1!é", "abc1", "abc1"},
      {"email: one @, no double dots", InputField::ContentType::EmailAddress, 0, "a@b@c..d e", "a@bc.de", "a@bc.de"},
      {"name: capitals, single spaces", InputField::ContentType::Name, 0, "john  o'neil", "John O'neil", "John O'neil"},
      {"password shows stars", InputField::ContentType::Password, 0, "secret", "secret", "******"},
      {"pin: digits shown as stars", InputField::ContentType::Pin, 0, "12a34", "1234", "****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->set_contentType(c.type);
    field->characterLimit = c.limit;
    // The field is shared by the cases, so the text of the previous one has to go before typing
    // starts.
    field->set_text("");
    Focus();
    Type(c.typed);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(text->text(), c.shown);
    // Ends the edit, so the next case changes the type of an unfocused field and its tap begins a
    // new edit.
    Key(SDLK_RETURN);
  }
}

TEST_F(InputFieldFixture, TextFromCodeIsFilteredToo) {
  field->set_contentType(InputField::ContentType::IntegerNumber);
  // The x and the line break are dropped, leaving "427", and the whole assignment raises one
  // change instead of one per character.
  field->set_text("4x2\n7");
  EXPECT_EQ(field->text(), "427");
  EXPECT_EQ(changed, std::vector<std::string>{"427"});
  field->SetTextWithoutNotify("1");
  EXPECT_EQ(changed.size(), 1u);
  field->readOnly = true;
  // A read-only field still takes focus; it is the typed 9 and the backspace that must have no
  // effect.
  Focus();
  Type("9");
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "1") << "read only";
}

TEST_F(InputFieldFixture, CaretBlinksWhileFocused) {
  field->set_text("abc");
  Focus();
  GameObject* caretGo = field->gameObject()->FindChild("InputField Input Caret");
  ASSERT_NE(caretGo, nullptr);
  auto* caret = caretGo->GetComponent<InputFieldCaret>();
  EXPECT_LT(caretGo->GetSiblingIndex(), text->gameObject()->GetSiblingIndex()) << "drawn under the text";
  EXPECT_EQ(field->caretPosition(), 3) << "at the end of the text";
  // 0.85 blinks a second: shown for 0.59 s, hidden for 0.59 s.
  std::string pattern;
  // Each frame adds '1' for a visible caret with a four-vertex quad, '0' for a hidden one with no
  // vertices, and '?' when flag and mesh disagree. Rebuild is called by hand so that the mesh
  // matches the current frame.
  for (int i = 0; i < 80; ++i) {
    Frames();
    caret->Rebuild();
    pattern += field->caretVisible() ? (caret->meshVertices().size() == 4 ? "1" : "?") : (caret->meshVertices().empty() ? "0" : "?");
  }
  EXPECT_EQ(pattern.find('?'), std::string::npos) << pattern;
  size_t firstHidden = pattern.find('0');
  ASSERT_NE(firstHidden, std::string::npos);
  // Half a blink is 1 / 0.85 / 2 = 0.588 s, about 35 frames at 60 a second. The tolerance covers
  // frames that pass around the tap, and 80 frames are enough to see the caret come back.
  EXPECT_NEAR(float(firstHidden), 34.0f, 2.0f);
  EXPECT_NE(pattern.find('1', firstHidden), std::string::npos) << "shown again";

  // Home and End move the caret to either end of the text (and show it at once).
  auto caretX = [&] {
    caret->Rebuild();
    // The far negative value stands for a caret without a quad, which the two ASSERT_GT checks
    // below turn into a failure.
    return caret->meshVertices().size() == 4 ? caret->meshVertices()[0].position.x : -1e9f;
  };
  Key(SDLK_HOME);
  float atStart = caretX();
  Key(SDLK_END);
  float atEnd = caretX();
  ASSERT_GT(atStart, -1e8f);
  ASSERT_GT(atEnd, -1e8f);
  EXPECT_GT(atEnd - atStart, 20.0f) << "three letters of 32 px type";
  // Losing focus must leave no caret geometry behind, whichever half of the blink it was in.
  field->DeactivateInputField();
  Frames();
  caret->Rebuild();
  EXPECT_TRUE(caret->meshVertices().empty());
}
