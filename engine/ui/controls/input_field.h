// InputField: a text box the player can type into.
//
// Selecting the field (a press on it) focuses it in the same frame's late update: typed text
// (SDL text input, see TextInput) is inserted at the caret, filtered by the content type, and the
// on-screen keyboard flag is up while focused. Backspace, Delete, arrows, Home and End edit and move
// the caret; Return submits a single-line field (onSubmit, then onEndEdit), Escape restores the
// text the field had when it took focus; leaving the field (selecting anything else) ends the edit
// (onEndEdit). The caret blinks at caretBlinkRate on a child object drawn under the text.
//
// Text and positions are UTF-8 text and code-point indices. The text component shows the whole
// text (password fields show asteriskChar per character); it does not scroll horizontally.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/text_input.h"
#include "engine/ui/events/ui_event.h"
#include "engine/ui/text.h"

namespace eng {

class InputField;

/// Draws the caret and the selection highlight of an input field (a child the field creates).
class InputFieldCaret : public MaskableGraphic {
  ENG_COMPONENT(InputFieldCaret)
 public:
  InputFieldCaret();
  Ref<InputField> owner;

  template <class B>
  static void Reflect(B& b) {
    MaskableGraphic::Reflect(b);
    b.Field("owner", &InputFieldCaret::owner);
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
};

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
  ENG_COMPONENT(InputField)
 public:
  enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
    Custom = 9,
  };
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
  using TextEvent = UIEvent<const std::string&>;
  /// Returns the character to insert (0 to refuse it) for `ch` typed at code-point `pos` of `text`.
  using ValidateFn = std::function<char32_t(const std::string& text, int pos, char32_t ch)>;

  InputField();
  ~InputField() override;

  Ref<Text> textComponent;
  /// Shown while the text is empty.
  Ref<Graphic> placeholder;
  /// Code points at most (0 = no limit).
  int characterLimit = 0;
  bool readOnly = false;
  float caretBlinkRate = 0.85f;
  int caretWidth = 1;
  bool customCaretColor = false;
  Color caretColor{50.0f / 255, 50.0f / 255, 50.0f / 255, 1};
  Color selectionColor{168.0f / 255, 206.0f / 255, 1, 192.0f / 255};
  /// On a phone: hide the text line above the on-screen keyboard.
  bool shouldHideMobileInput = false;
  char32_t asteriskChar = U'*';
  /// Platform keyboard layout hint (kept for forms that set it).
  int keyboardType = 0;
  ValidateFn onValidateInput;

  /// Raised on every change of the text.
  TextEvent onValueChanged;
  /// Raised when editing ends: focus lost, Return in a single-line field, or Escape.
  TextEvent onEndEdit;
  /// Raised when Return submits the field (before onEndEdit).
  TextEvent onSubmit;

  const std::string& text() const { return text_; }
  /// Filtered by the content type and the character limit; raises onValueChanged when it changes.
  void set_text(const std::string& t) { SetText(t, true); }
  void SetTextWithoutNotify(const std::string& t) { SetText(t, false); }

  ContentType contentType() const { return contentType_; }
  /// Sets line type, input type and character validation to the content type's.
  void set_contentType(ContentType t);
  LineType lineType() const { return lineType_; }
  void set_lineType(LineType t);
  InputType inputType() const { return inputType_; }
  void set_inputType(InputType t);
  CharacterValidation characterValidation() const { return validation_; }
  void set_characterValidation(CharacterValidation v);
  bool multiLine() const { return lineType_ != LineType::SingleLine; }

  bool isFocused() const { return allowInput_; }
  /// Focuses the field (in this frame's late update).
  void ActivateInputField();
  /// Ends editing now (onEndEdit).
  void DeactivateInputField();
  /// The keyboard of the edit in progress; null when not editing.
  ScreenKeyboard* touchScreenKeyboard() { return keyboard_.active() ? &keyboard_ : nullptr; }

  /// Caret and selection in code points (anchor = where the selection started).
  int caretPosition() const { return caret_; }
  void set_caretPosition(int p);
  int selectionAnchorPosition() const { return anchor_; }
  int selectionFocusPosition() const { return caret_; }
  void SelectAll();
  /// Whether the caret is drawn this frame (focused and in the shown half of the blink).
  bool caretVisible() const { return caretShown_; }

  /// The character `validation` allows for `ch` at `pos` of `text` (0 when refused).
  static char32_t Validate(CharacterValidation validation, const std::string& text, int pos, char32_t ch);

  void OnUpdateSelected(BaseEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  template <class B>
  static void Reflect(B& b);

 private:
  friend class InputFieldCaret;
  void SetText(const std::string& value, bool sendCallback);
  void ActivateNow();
  void Append(char32_t ch);
  void Insert(const std::u32string& s);
  void DeleteSelection();
  void Backspace();
  void ForwardDelete();
  void MoveCaret(int to, bool extend);
  void HandleKeys();
  void UpdateLabel();
  void SendValueChanged();
  void EnsureCaret();
  void SyncCaretRect();
  void MarkCaretDirty();
  /// Code-point index nearest to a screen point over the text (caret placement by touch).
  int IndexAtScreenPoint(Vector2 sp, Camera* cam);
  std::u32string Codepoints() const;
  void SetFromCodepoints(const std::u32string& cps);
  bool MayDrag(const PointerEventData& e) const;

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  LineType lineType_ = LineType::SingleLine;
  InputType inputType_ = InputType::Standard;
  CharacterValidation validation_ = CharacterValidation::None;

  bool allowInput_ = false;
  bool activateNextUpdate_ = false;
  bool wasCanceled_ = false;
  std::string originalText_;
  int caret_ = 0, anchor_ = 0;
  float blinkStart_ = 0;
  bool caretShown_ = false;
  ScreenKeyboard keyboard_;
  Ref<InputFieldCaret> caretGraphic_;
  bool dragSelecting_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::InputField::ContentType, {"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2},
               {"DecimalNumber", 3}, {"Alphanumeric", 4}, {"Name", 5}, {"EmailAddress", 6}, {"Password", 7},
               {"Pin", 8}, {"Custom", 9})
ENG_ENUM_NAMES(eng::InputField::InputType, {"Standard", 0}, {"AutoCorrect", 1}, {"Password", 2})
ENG_ENUM_NAMES(eng::InputField::CharacterValidation, {"None", 0}, {"Integer", 1}, {"Decimal", 2},
               {"Alphanumeric", 3}, {"Name", 4}, {"EmailAddress", 5})
ENG_ENUM_NAMES(eng::InputField::LineType, {"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2})

namespace eng {
template <class B>
void InputField::Reflect(B& b) {
  Selectable::Reflect(b);
  b.Field("textComponent", &InputField::textComponent);
  b.Field("placeholder", &InputField::placeholder);
  b.Field("characterLimit", &InputField::characterLimit);
  b.Field("readOnly", &InputField::readOnly);
  b.Field("caretBlinkRate", &InputField::caretBlinkRate);
  b.Field("caretWidth", &InputField::caretWidth);
  b.Field("customCaretColor", &InputField::customCaretColor);
  b.Field("caretColor", &InputField::caretColor);
  b.Field("selectionColor", &InputField::selectionColor);
  b.Field("shouldHideMobileInput", &InputField::shouldHideMobileInput);
  b.Field("keyboardType", &InputField::keyboardType);
  b.Field("lineType", &InputField::lineType_);
  b.Field("inputType", &InputField::inputType_);
  b.Field("characterValidation", &InputField::validation_);
  // After the three above: a content type other than Custom decides them.
  b.template Property<ContentType>(
      "contentType", [](const InputField& f) { return f.contentType_; },
      [](InputField& f, const ContentType& t) {
        if (t == ContentType::Custom) f.contentType_ = t;
        else f.set_contentType(t);
      });
  b.template Property<std::string>(
      "text", [](const InputField& f) { return f.text_; }, [](InputField& f, const std::string& v) { f.text_ = v; });
}
}  // namespace eng
