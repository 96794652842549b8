/*
 * Turns key presses, typed text, clipboard contents and pointer input into edits of one UTF-8
 * string, and mirrors that string to a Text component and a caret mesh. Focus is requested first
 * and taken later: ActivateInputField sets a flag, LateUpdate acts on it through ActivateNow, and
 * DeactivateInputField closes the edit. While focused, OnUpdateSelected runs HandleKeys, then
 * passes typed characters to Append, which filters them, and on to Insert, which writes them. The
 * caret and anchor count code points while the text is stored as bytes, so edits decode, change
 * and encode again. After an edit the event is raised first and the label refreshed second.
 */
#include "engine/ui/controls/input_field.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "engine/text/utf8.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/rect_transform_utility.h"

namespace eng {

namespace {

// Malformed input is dropped, not replaced. For the bytes C3 A9 the lead byte gives cp = 3 and n =
// 2, and the second byte makes it (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int n;
    if (c < 0x80) cp = c, n = 1;
    else if ((c >> 5) == 0x6) cp = c & 0x1F, n = 2;
    else if ((c >> 4) == 0xE) cp = c & 0x0F, n = 3;
    else if ((c >> 3) == 0x1E) cp = c & 0x07, n = 4;
    else {
      ++i;  // stray byte: skip
      continue;
    }
    // A sequence cut short by the end of the string is discarded.
    if (i + size_t(n) > s.size()) break;
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a bad continuation byte only the lead byte is skipped, so a good character behind it
    // survives: C3 41 still yields 'A'.
    i += ok ? size_t(n) : 1;
    if (ok) out.push_back(cp);
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// Code points in UTF-8 text (continuation bytes are not counted).
int CountCodepoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- caret graphic ----------------------------------------------------------------------------

InputFieldCaret::InputFieldCaret() { set_raycastTarget(false); }

// Draws from the owner's caret_ and anchor_: a highlight when they differ, otherwise the caret if
// the blink shows it. Clear comes before the early returns so that losing focus empties the mesh.
// Coordinates are those of the text's own layout, which is why SyncCaretRect keeps both rects
// equal.
void InputFieldCaret::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  InputField* f = owner.get();
  if (!f || !f->isFocused()) return;
  Text* t = f->textComponent.get();
  if (!t) return;
  const TextLayout& layout = t->cachedTextGenerator();
  const auto& chars = layout.characters();
  const auto& lines = layout.lines();
  Rect r = t->rectTransform() ? t->rectTransform()->rect() : Rect();
  float lineH = float(t->fontSize()) * t->lineSpacing();

  auto quad = [&vh](float x0, float y0, float x1, float y1, Color c) {
    Color32 c32 = c;
    int base = vh.currentVertCount();
    vh.AddVert(Vector3(x0, y0, 0), c32, Vector2(0, 0));
    vh.AddVert(Vector3(x0, y1, 0), c32, Vector2(0, 1));
    vh.AddVert(Vector3(x1, y1, 0), c32, Vector2(1, 1));
    vh.AddVert(Vector3(x1, y0, 0), c32, Vector2(1, 0));
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base + 2, base + 3, base);
  };
  // Where the caret stands before character i (i == count: after the last one).
  auto caretAt = [&](int i, float& x, float& top, float& h) {
    int n = int(chars.size());
    // With no characters to measure, the alignment alone places the caret. For a rect 30 high, a
    // line height of 20 and pivot.y 0.5, the top sits 5 below the rect's upper edge, which centres
    // the caret.
    if (n == 0) {
      Vector2 pivot = AnchorPivot(t->alignment());
      x = r.x + r.width * pivot.x;
      top = r.yMax() - (r.height - lineH) * (1 - pivot.y);
      h = lineH;
      return;
    }
    // An index past the end uses the last character, and its right edge becomes the caret's x.
    const TextCharInfo& c = chars[size_t(std::min(i, n - 1))];
    x = i < n ? c.cursorPos.x : c.cursorPos.x + c.charWidth;
    top = c.cursorPos.y;
    h = (c.line >= 0 && c.line < int(lines.size())) ? lines[size_t(c.line)].height : lineH;
  };

  int a = std::min(f->caret_, f->anchor_), b = std::max(f->caret_, f->anchor_);
  if (a != b) {
    int n = int(chars.size());
    // One quad per character means a selection across several lines needs no special case. The
    // bound on n keeps the loop inside the layout.
    for (int i = a; i < b && i < n; ++i) {
      const TextCharInfo& c = chars[size_t(i)];
      float h = (c.line >= 0 && c.line < int(lines.size())) ? lines[size_t(c.line)].height : lineH;
      quad(c.cursorPos.x, c.cursorPos.y - h, c.cursorPos.x + c.charWidth, c.cursorPos.y, f->selectionColor);
    }
  } else if (f->caretShown_) {
    float x, top, h;
    caretAt(f->caret_, x, top, h);
    Color cc = f->customCaretColor ? f->caretColor : t->color();
    // A width of zero or less still draws a caret one unit wide.
    quad(x, top - h, x + float(std::max(1, f->caretWidth)), top, cc);
  }
}

// ---- InputField -------------------------------------------------------------------------------

InputField::InputField() = default;
// End balances the Begin of ActivateNow, so it runs only if an edit is still open. No onEndEdit is
// raised from here.
InputField::~InputField() {
  if (allowInput_) TextInput::End();
  keyboard_.Close();
}

std::u32string InputField::Codepoints() const { return DecodeUtf8(text_); }
// Writes the text only. The caller must place the caret, raise the event and refresh the label.
void InputField::SetFromCodepoints(const std::u32string& cps) { text_ = EncodeUtf8(cps); }

// Standard and Autocorrected leave the line type alone, Custom leaves all three settings alone,
// and the others force a single line. Text already in the field is not filtered again. The label
// is refreshed because masking may have switched on or off.
void InputField::set_contentType(ContentType t) {
  contentType_ = t;
  switch (t) {
    case ContentType::Standard:
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Autocorrected:
      inputType_ = InputType::AutoCorrect;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Integer;
      break;
    case ContentType::DecimalNumber:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Decimal;
      break;
    case ContentType::Alphanumeric:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Alphanumeric;
      break;
    case ContentType::Name:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::Name;
      break;
    case ContentType::EmailAddress:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Standard;
      validation_ = CharacterValidation::EmailAddress;
      break;
    case ContentType::Password:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      validation_ = CharacterValidation::None;
      break;
    case ContentType::Pin:
      lineType_ = LineType::SingleLine;
      inputType_ = InputType::Password;
      validation_ = CharacterValidation::Integer;
      break;
    case ContentType::Custom: break;
  }
  UpdateLabel();
}

// Most content types imply a single line, so choosing a multi-line type moves contentType_ back to
// Standard.
void InputField::set_lineType(LineType t) {
  lineType_ = t;
  if (t != LineType::SingleLine && contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected)
    contentType_ = ContentType::Standard;
}
// A setting chosen by hand may no longer match a named content type, hence Custom. The label
// depends on the input type because passwords are masked.
void InputField::set_inputType(InputType t) {
  inputType_ = t;
  contentType_ = ContentType::Custom;
  UpdateLabel();
}
// The rule applies to later input. The current text stays, so the label needs no refresh.
void InputField::set_characterValidation(CharacterValidation v) {
  validation_ = v;
  contentType_ = ContentType::Custom;
}

// `text` is the content before the insertion and `pos` the index the character would take. The
// result may differ from `ch`, since Name changes case, so callers must insert the returned
// character.
char32_t InputField::Validate(CharacterValidation v, const std::string& text, int pos, char32_t ch) {
  if (v == CharacterValidation::None) return ch;
  std::u32string t = DecodeUtf8(text);
  if (v == CharacterValidation::Integer || v == CharacterValidation::Decimal) {
    // Nothing may go in front of a minus sign: in "-5" position 0 refuses digits and a second '-'
    // alike.
    bool cursorBeforeDash = pos == 0 && !t.empty() && t[0] == '-';
    if (cursorBeforeDash) return 0;
    if (IsDigit(ch)) return ch;
    if (ch == '-' && pos == 0) return ch;
    // Dot and comma both count as the one separator, so "1.5" refuses a further ','.
    if ((ch == '.' || ch == ',') && v == CharacterValidation::Decimal && t.find_first_of(U".,") == std::u32string::npos)
      return ch;
    return 0;
  }
  if (v == CharacterValidation::Alphanumeric) return (IsAsciiLetter(ch) || IsDigit(ch)) ? ch : 0;
  if (v == CharacterValidation::Name) {
    // Missing neighbours are replaced by a space before the text and a newline after it, so the
    // checks below need no end-of-text cases.
    char32_t prev = pos > 0 && pos <= int(t.size()) ? t[size_t(pos - 1)] : U' ';
    char32_t next = pos < int(t.size()) ? t[size_t(pos)] : U'\n';
    if (IsAsciiLetter(ch)) {
      // Each word starts with a capital, the rest is lower case.
      bool startOfWord = pos == 0 || prev == ' ';
      // Fed one character at a time, "john smith" becomes "John Smith". After an apostrophe the
      // case is left alone, so "O'Neil" and "O'neil" both pass.
      if (startOfWord && ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
      if (!startOfWord && prev != '\'' && ch >= 'A' && ch <= 'Z') return ch - 'A' + 'a';
      return ch;
    }
    if (ch == '\'') {
      // One apostrophe is allowed in the whole text, and it must follow something other than a
      // space.
      if (prev != ' ' && prev != '\'' && next != '\'' && t.find(U'\'') == std::u32string::npos) return ch;
      return 0;
    }
    if (ch == ' ') {
      if (pos > 0 && prev != ' ' && prev != '\'' && next != ' ' && next != '\'') return ch;
      return 0;
    }
    return 0;
  }
  if (v == CharacterValidation::EmailAddress) {
    if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
    if (ch == '@') return t.find(U'@') == std::u32string::npos ? ch : 0;
    static const std::u32string kSymbols = U"!#$%&'*+-/=?^_`{|}~";
    if (kSymbols.find(ch) != std::u32string::npos) return ch;
    if (ch == '.') {
      char32_t prev = pos > 0 && pos <= int(t.size()) ? t[size_t(pos - 1)] : U' ';
      char32_t next = pos < int(t.size()) ? t[size_t(pos)] : U'\n';
      // Both sides are checked because the insertion may land in mid-text: a dot typed just before
      // the one in "a.b" is refused.
      if (prev != '.' && next != '.') return ch;
    }
    return 0;
  }
  return ch;
}

// Rebuilds the value as if typed from the start, validating each character against those already
// accepted: under Integer, "12a-3" becomes "123". Only validation_ is applied here, not
// onValidateInput.
void InputField::SetText(const std::string& value, bool sendCallback) {
  std::u32string in = DecodeUtf8(value);
  std::u32string out;
  out.reserve(in.size());
  for (char32_t c : in) {
    // Zero is Validate's mark for a refused character, so it cannot be content.
    if (c == 0) continue;
    if (lineType_ == LineType::SingleLine && (c == '\n' || c == '\t' || c == '\r')) continue;
    if (validation_ != CharacterValidation::None) {
      c = Validate(validation_, EncodeUtf8(out), int(out.size()), c);
      if (c == 0) continue;
    }
    out.push_back(c);
    if (characterLimit > 0 && int(out.size()) >= characterLimit) break;
  }
  std::string filtered = EncodeUtf8(out);
  // The filtered result is compared, not the raw value. A handler of onValueChanged that writes
  // the same text back stops here instead of recursing.
  if (filtered == text_) return;
  text_ = std::move(filtered);
  int n = int(out.size());
  // The caret is clamped, not reset, so it keeps its place when the text still reaches that far.
  caret_ = std::min(caret_, n);
  anchor_ = std::min(anchor_, n);
  if (sendCallback) SendValueChanged();
  UpdateLabel();
}

void InputField::SendValueChanged() { onValueChanged.Invoke(text_); }

// Must follow every edit of the text, since the Text component and the placeholder hold their own
// state.
void InputField::UpdateLabel() {
  bool empty = text_.empty();
  if (Graphic* p = placeholder.get()) p->set_enabled(empty);
  if (Text* t = textComponent.get()) {
    if (inputType_ == InputType::Password) {
      std::string masked;
      std::string star;
      AppendUtf8(star, asteriskChar);
      // Counted in code points, not bytes, so that layout indices match caret_: "héllo" gives five
      // mask characters.
      size_t n = DecodeUtf8(text_).size();
      for (size_t i = 0; i < n; ++i) masked += star;
      t->set_text(masked);
    } else {
      t->set_text(text_);
    }
  }
  MarkCaretDirty();
}

// ---- focus ------------------------------------------------------------------------------------

void InputField::ActivateInputField() {
  if (!textComponent.get() || !isActiveAndEnabled()) return;
  if (allowInput_) return;
  // Requests from OnSelect and OnPointerClick in the same frame collapse into this one flag.
  activateNextUpdate_ = true;
}

void InputField::ActivateNow() {
  if (!textComponent.get() || !isActiveAndEnabled()) return;
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() != gameObject() && !es->alreadySelecting())
    es->SetSelectedGameObject(gameObject());
  allowInput_ = true;
  // Kept so that Escape can restore it in DeactivateInputField.
  originalText_ = text_;
  wasCanceled_ = false;
  TextInput::Begin();
  TextInput::Take();  // text typed before the focus is not ours
  keyboard_.Open();
  caret_ = anchor_ = int(DecodeUtf8(text_).size());
  blinkStart_ = Time::unscaledTime();
  caretShown_ = true;
  // Comes before UpdateLabel, which marks the caret dirty and needs it to exist.
  EnsureCaret();
  UpdateLabel();
}

// The flag is cleared before anything else runs, so a nested call, for example from an event
// handler, returns at once and onEndEdit is raised once per edit.
void InputField::DeactivateInputField() {
  if (!allowInput_) return;
  allowInput_ = false;
  activateNextUpdate_ = false;
  keyboard_.Close();
  TextInput::End();
  // Restoring goes through set_text, so onValueChanged is raised if the text differs, and
  // onEndEdit below receives the restored text.
  if (wasCanceled_) set_text(originalText_);
  caret_ = anchor_ = 0;
  caretShown_ = false;
  UpdateLabel();
  // Raised last, so handlers find the field already unfocused and its caret reset.
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

// Starts an edit on a field that is selected but not being edited. During an edit Return is
// handled by OnUpdateSelected.
void InputField::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  if (!allowInput_) activateNextUpdate_ = true;
}

bool InputField::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && IsLeft(e) && textComponent.get();
}

void InputField::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(gameObject(), &e);
  // Focus waits for LateUpdate, so the press that first selects the field still reads false here,
  // and ActivateNow then puts the caret at the end of the text. Only presses during an edit place
  // it by position.
  bool hadFocus = allowInput_;
  Selectable::OnPointerDown(e);
  if (hadFocus) {
    // A press inside a field being edited moves the caret there.
    int i = IndexAtScreenPoint(e.position, e.pressEventCamera());
    caret_ = anchor_ = i;
    blinkStart_ = Time::unscaledTime();
    MarkCaretDirty();
  }
  e.Use();
}

// Also covers a field that stayed selected after Return ended its edit, when no new selection may
// occur.
void InputField::OnPointerClick(PointerEventData& e) {
  if (!IsLeft(e)) return;
  ActivateInputField();
}

void InputField::OnBeginDrag(PointerEventData& e) {
  if (!MayDrag(e) || !allowInput_) return;
  // The anchor stays where OnPointerDown put it and OnDrag moves only the caret, so the span
  // between them is the selection.
  dragSelecting_ = true;
}

void InputField::OnDrag(PointerEventData& e) {
  if (!dragSelecting_ || !MayDrag(e)) return;
  caret_ = IndexAtScreenPoint(e.position, e.pressEventCamera());
  MarkCaretDirty();
}

void InputField::OnEndDrag(PointerEventData& e) {
  if (IsLeft(e)) dragSelecting_ = false;
}

// When the point cannot be mapped, the current caret is returned, which leaves a drag unchanged.
int InputField::IndexAtScreenPoint(Vector2 sp, Camera* cam) {
  Text* t = textComponent.get();
  if (!t || !t->rectTransform()) return caret_;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), sp, cam, local)) return caret_;
  const TextLayout& layout = t->cachedTextGenerator();
  const auto& chars = layout.characters();
  const auto& lines = layout.lines();
  if (chars.empty()) return 0;
  // The line under the point (or the nearest one), then the nearest character boundary on it.
  int line = 0;
  for (size_t l = 0; l < lines.size(); ++l)
    if (local.y <= lines[l].topY) line = int(l);
  int best = int(chars.size());
  float bestDist = Mathf::Infinity;
  for (size_t i = 0; i < chars.size(); ++i) {
    const TextCharInfo& c = chars[i];
    if (c.line != line) continue;
    // Each character offers its left edge as index i and its right edge as i + 1. For one spanning
    // x 10 to 18, a point at 15 is 5 from the left and 3 from the right, so the caret goes after
    // it.
    float d0 = std::fabs(local.x - c.cursorPos.x);
    if (d0 < bestDist) bestDist = d0, best = int(i);
    float d1 = std::fabs(local.x - (c.cursorPos.x + c.charWidth));
    if (d1 < bestDist) bestDist = d1, best = int(i) + 1;
  }
  return std::min(best, int(DecodeUtf8(text_).size()));
}

// ---- editing ----------------------------------------------------------------------------------

void InputField::set_caretPosition(int p) {
  int n = int(DecodeUtf8(text_).size());
  caret_ = anchor_ = Mathf::Clamp(p, 0, n);
  MarkCaretDirty();
}

// The caret ends up at the end, so Shift+Left afterwards shortens the selection from the right.
void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = int(DecodeUtf8(text_).size());
  MarkCaretDirty();
}

// Callers may pass caret_ - 1 or caret_ + 1 unchecked, as the clamp handles both ends. Restarting
// the blink keeps the caret visible while it moves.
void InputField::MoveCaret(int to, bool extend) {
  int n = int(DecodeUtf8(text_).size());
  caret_ = Mathf::Clamp(to, 0, n);
  if (!extend) anchor_ = caret_;
  blinkStart_ = Time::unscaledTime();
  MarkCaretDirty();
}

// Raises no event and refreshes no label; callers do both. In "hello" with anchor 4 and caret 1 it
// removes three characters, leaving "ho" and the caret at 1.
void InputField::DeleteSelection() {
  if (caret_ == anchor_) return;
  std::u32string cps = Codepoints();
  int a = std::min(caret_, anchor_), b = std::min(std::max(caret_, anchor_), int(cps.size()));
  cps.erase(size_t(a), size_t(b - a));
  SetFromCodepoints(cps);
  caret_ = anchor_ = a;
}

void InputField::Insert(const std::u32string& s) {
  if (readOnly) return;
  bool hadSelection = caret_ != anchor_;
  DeleteSelection();
  std::u32string cps = Codepoints();
  // The limit is tested once for the whole string, which is exact because Append passes one
  // character at a time.
  if (characterLimit > 0 && int(cps.size()) >= characterLimit) {
    // The selection is already gone even though nothing can be inserted, so that change must still
    // be announced.
    if (hadSelection) {
      SendValueChanged();
      UpdateLabel();
    }
    return;
  }
  cps.insert(size_t(std::min(caret_, int(cps.size()))), s);
  SetFromCodepoints(cps);
  caret_ += int(s.size());
  anchor_ = caret_;
  SendValueChanged();
  UpdateLabel();
}

// Typed characters, pasted ones and Return's newline all enter here, so they obey the same rules.
void InputField::Append(char32_t ch) {
  if (readOnly) return;
  // This drops '\r' too, so a pasted "\r\n" leaves a single newline in a multi-line field.
  if (ch < 0x20 && ch != '\n' && ch != '\t') return;
  if (ch == 0x7F) return;
  if ((ch == '\n' || ch == '\t') && lineType_ == LineType::SingleLine) return;
  // The left end of the selection is where the character lands once the selection is replaced.
  int pos = std::min(caret_, anchor_);
  // A custom callback takes the place of the built-in validation, and it sees the text with the
  // selection still in it.
  if (onValidateInput) ch = onValidateInput(text_, pos, ch);
  else if (validation_ != CharacterValidation::None) {
    // Validate against the text as it will be once the selection is replaced.
    std::u32string cps = Codepoints();
    int a = std::min(caret_, anchor_), b = std::min(std::max(caret_, anchor_), int(cps.size()));
    // With "-5" fully selected under Integer, typing 7 would be refused for standing before the
    // dash if the selection were not removed first.
    cps.erase(size_t(a), size_t(b - a));
    ch = Validate(validation_, EncodeUtf8(cps), pos, ch);
  }
  if (ch == 0) return;
  Insert(std::u32string(1, ch));
}

void InputField::Backspace() {
  if (readOnly) return;
  if (caret_ != anchor_) {
    DeleteSelection();
  } else {
    // At the start of the text nothing changes, so no event is raised. ForwardDelete does the same
    // at the end.
    if (caret_ <= 0) return;
    std::u32string cps = Codepoints();
    cps.erase(size_t(caret_ - 1), 1);
    SetFromCodepoints(cps);
    caret_ = anchor_ = caret_ - 1;
  }
  SendValueChanged();
  UpdateLabel();
}

void InputField::ForwardDelete() {
  if (readOnly) return;
  if (caret_ != anchor_) {
    DeleteSelection();
  } else {
    std::u32string cps = Codepoints();
    if (caret_ >= int(cps.size())) return;
    cps.erase(size_t(caret_), 1);
    SetFromCodepoints(cps);
  }
  SendValueChanged();
  UpdateLabel();
}

// The tests are independent, so several keys pressed in one frame take effect in the order written
// here.
void InputField::HandleKeys() {
  const bool shift = Input::GetKey(SDLK_LSHIFT) || Input::GetKey(SDLK_RSHIFT);
  const bool ctrl = Input::GetKey(SDLK_LCTRL) || Input::GetKey(SDLK_RCTRL) || Input::GetKey(SDLK_LGUI) ||
                    Input::GetKey(SDLK_RGUI);
  // Counted before Backspace and Delete run. MoveCaret clamps, so End still lands on the shortened
  // text's end.
  const int n = CountCodepoints(text_);
  if (Input::GetKeyDown(SDLK_BACKSPACE)) Backspace();
  if (Input::GetKeyDown(SDLK_DELETE)) ForwardDelete();
  if (Input::GetKeyDown(SDLK_LEFT)) {
    // Without Shift an arrow collapses the selection to its edge instead of stepping: for 2 to 5,
    // Left gives 2 and Right gives 5.
    if (caret_ != anchor_ && !shift) MoveCaret(std::min(caret_, anchor_), false);
    else MoveCaret(caret_ - 1, shift);
  }
  if (Input::GetKeyDown(SDLK_RIGHT)) {
    if (caret_ != anchor_ && !shift) MoveCaret(std::max(caret_, anchor_), false);
    else MoveCaret(caret_ + 1, shift);
  }
  if (Input::GetKeyDown(SDLK_HOME)) MoveCaret(0, shift);
  if (Input::GetKeyDown(SDLK_END)) MoveCaret(n, shift);
  if (ctrl && Input::GetKeyDown(SDLK_a)) SelectAll();
  // Masked text is never copied out, and since the condition covers cut as well, Ctrl+X does
  // nothing in a password field.
  if (ctrl && (Input::GetKeyDown(SDLK_c) || Input::GetKeyDown(SDLK_x)) && caret_ != anchor_ &&
      inputType_ != InputType::Password) {
    std::u32string cps = Codepoints();
    int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    // SDL's clipboard belongs to its video subsystem, so it is used only when that is initialised.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(EncodeUtf8(cps.substr(size_t(a), size_t(b - a))).c_str());
    // In a read-only field a cut acts as a copy.
    if (Input::GetKeyDown(SDLK_x) && !readOnly) {
      DeleteSelection();
      SendValueChanged();
      UpdateLabel();
    }
  }
  if (ctrl && Input::GetKeyDown(SDLK_v) && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* clip = SDL_GetClipboardText();
    if (clip) {
      // Pasting goes character by character so that validation and the limit apply to each, which
      // also raises onValueChanged for each one inserted.
      for (char32_t c : DecodeUtf8(clip)) Append(c);
      // SDL hands over ownership of the string, to be released with SDL_free.
      SDL_free(clip);
    }
  }
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!allowInput_) return;
  HandleKeys();
  // An event handler called during HandleKeys may have ended the edit.
  if (allowInput_) {
    // Taken even while Ctrl is held, so text arriving with a shortcut is discarded and does not
    // turn up in the next frame.
    std::string typed = TextInput::Take();
    if (!typed.empty() && !(Input::GetKey(SDLK_LCTRL) || Input::GetKey(SDLK_RCTRL)))
      for (char32_t c : DecodeUtf8(typed)) Append(c);
  }
  bool enter = Input::GetKeyDown(SDLK_RETURN) || Input::GetKeyDown(SDLK_KP_ENTER);
  if (enter) {
    // MultiLineSubmit submits just as a single-line field does.
    if (lineType_ == LineType::MultiLineNewline) {
      Append(U'\n');
    } else {
      onSubmit.Invoke(text_);
      DeactivateInputField();
    }
  }
  // Return may have ended the edit just above. The cancel flag must be set before
  // DeactivateInputField, which reads it.
  if (Input::GetKeyDown(SDLK_ESCAPE) && allowInput_) {
    wasCanceled_ = true;
    DeactivateInputField();
  }
  e.Use();
}

// ---- lifecycle and caret -------------------------------------------------------------------------

void InputField::EnsureCaret() {
  if (caretGraphic_.get()) return;
  Text* t = textComponent.get();
  // The caret becomes a sibling of the text, so that anchors copied by SyncCaretRect refer to the
  // same parent.
  if (!t || !t->transform()->parent()) return;
  // Reuse a caret that came along with a copy of this field.
  for (Transform* p = t->transform()->parent(); p;) {
    // Only direct children of the text's parent are searched. A caret owned by another field there
    // is left to that field.
    for (int i = 0; i < p->childCount(); ++i)
      if (auto* c = p->GetChild(i)->GetComponent<InputFieldCaret>(); c && (c->owner.get() == this || !c->owner.get())) {
        caretGraphic_ = c;
        c->owner = this;
      }
    break;
  }
  if (!caretGraphic_.get()) {
    GameObject* go = GameObject::Create(name() + " Input Caret", t->transform()->parent());
    go->AddComponent<RectTransform>();
    go->set_layer(gameObject()->layer());
    auto* c = go->AddComponent<InputFieldCaret>();
    c->owner = this;
    caretGraphic_ = c;
    // Under the text: the selection highlight must not hide the letters.
    go->transform()->SetSiblingIndex(t->transform()->GetSiblingIndex());
  }
  SyncCaretRect();
}

// Runs on each focused frame, so values are compared first and the setters are called only on a
// real change.
void InputField::SyncCaretRect() {
  InputFieldCaret* c = caretGraphic_.get();
  Text* t = textComponent.get();
  if (!c || !t) return;
  RectTransform* from = t->rectTransform();
  RectTransform* to = c->rectTransform();
  if (!from || !to) return;
  if (to->anchorMin() != from->anchorMin()) to->set_anchorMin(from->anchorMin());
  if (to->anchorMax() != from->anchorMax()) to->set_anchorMax(from->anchorMax());
  if (to->pivot() != from->pivot()) to->set_pivot(from->pivot());
  if (to->sizeDelta() != from->sizeDelta()) to->set_sizeDelta(from->sizeDelta());
  if (to->anchoredPosition() != from->anchoredPosition()) to->set_anchoredPosition(from->anchoredPosition());
}

void InputField::MarkCaretDirty() {
  if (InputFieldCaret* c = caretGraphic_.get()) c->SetVerticesDirty();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  // Tags the player types should appear as plain letters, and caret indices rely on one layout
  // character per code point.
  if (Text* t = textComponent.get()) t->set_supportRichText(false);
  UpdateLabel();
  if (InputFieldCaret* c = caretGraphic_.get()) c->gameObject()->SetActive(true);
}

void InputField::OnDisable() {
  // Cleared separately because DeactivateInputField returns early when no edit is open, which
  // would leave a pending request alive.
  activateNextUpdate_ = false;
  DeactivateInputField();
  if (InputFieldCaret* c = caretGraphic_.get()) c->gameObject()->SetActive(false);
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  // The caret hangs under the text's parent, not necessarily under this object, so it is destroyed
  // explicitly.
  if (InputFieldCaret* c = caretGraphic_.get()) Destroy(c->gameObject());
}

void InputField::LateUpdate() {
  if (activateNextUpdate_) {
    activateNextUpdate_ = false;
    // A request that arrives while the field is already focused is dropped, so the edit and its
    // saved original text are not restarted.
    if (!allowInput_) ActivateNow();
    return;
  }
  if (!allowInput_) return;
  SyncCaretRect();
  bool shown = true;
  if (caretBlinkRate > 0) {
    float period = 1.0f / caretBlinkRate;
    // The caret shows for the first half of each period: a rate of 0.85 gives about 1.18 s, so
    // roughly 0.59 s on and 0.59 s off. A rate of zero or less keeps it steady.
    shown = std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
  }
  // The mesh is rebuilt only when the blink changes state, not on every frame.
  if (shown != caretShown_) {
    caretShown_ = shown;
    MarkCaretDirty();
  }
}

}  // namespace eng
