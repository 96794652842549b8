// Where a line of text may break, by script: Latin and Korean text breaks only at spaces (word by
// word), Chinese and Japanese text between any two characters, except before closing punctuation
// or after opening punctuation. A word longer than the line is still cut by the layout, which
// needs none of this to do so.
#pragma once

namespace eng {

/// A blank a line may end on; it hangs past the line's edge instead of taking room.
bool IsBreakSpace(char32_t c);
/// Han, kana, CJK punctuation and full-width forms: a line may break on either side. Hangul is
/// not one of them: Korean keeps its words whole, as Latin text does.
bool BreaksBetweenLetters(char32_t c);
/// Closing punctuation, full stops, commas and marks that cling to the character before them.
bool NoLineStart(char32_t c);
/// Opening brackets and quotes, which cling to the character after them.
bool NoLineEnd(char32_t c);
/// Whether a line may break between `before` and `after` (two visible characters in a row).
/// `objectAround` says one of them is an inline image, which breaks like an ideograph.
bool CanBreakBetween(char32_t before, char32_t after, bool objectAround = false);

}  // namespace eng
