/*
 * Decides from two neighbouring characters whether a line may end between them. CanBreakBetween is
 * the entry point and the other functions are the character classes it consults, in order: spaces,
 * then clinging punctuation, then script. The functions keep no state, so the caller has to skip
 * tags and pass characters that are really adjacent in the visible text.
 */
#include "engine/text/line_break.h"

namespace eng {

// U+3000 is the full-width space. The no-break space U+00A0 is absent, so it does not open a
// break.
bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Hangul falls in the gaps between these ranges: syllables start at 0xAC00, after the ideographs,
// and the half-width letters lie between 0xFF9F and 0xFFE0.
bool BreaksBetweenLetters(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||   // radicals
         (c >= 0x3000 && c <= 0x303F) ||   // CJK punctuation
         (c >= 0x3040 && c <= 0x30FF) ||   // kana
         (c >= 0x31F0 && c <= 0x31FF) ||   // small kana extension
         (c >= 0x3400 && c <= 0x4DBF) ||   // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // vertical and compatibility punctuation
         (c >= 0xFF00 && c <= 0xFF9F) ||   // full-width forms and half-width kana
         (c >= 0xFFE0 && c <= 0xFFEF) ||   // full-width signs
         (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}

bool NoLineStart(char32_t c) {
  switch (c) {
    case ',': case '.': case '!': case '?': case ':': case ';': case ')': case ']': case '}': case '%':
    case 0x2019: case 0x201D: case 0x2026: case 0x2025: case 0x203C: case 0x2047: case 0x2048: case 0x2049:
    case 0x3001: case 0x3002: case 0x3005: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x301E: case 0x301F: case 0x303B:
    case 0x309D: case 0x309E: case 0x30A0: case 0x30FB: case 0x30FC: case 0x30FD: case 0x30FE:
    // small kana
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7:
    case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
    // full-width and half-width forms
    case 0xFF01: case 0xFF05: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0xFF3D: case 0xFF5D: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64: case 0xFF65: case 0xFF70:
    case 0xFE50: case 0xFE51: case 0xFE52: case 0xFE54: case 0xFE55: case 0xFE56: case 0xFE57:
      return true;
    default:
      return false;
  }
}

bool NoLineEnd(char32_t c) {
  switch (c) {
    case '(': case '[': case '{': case 0x2018: case 0x201C:
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x3018:
    case 0x301A: case 0x301D:
    case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62:
      return true;
    default:
      return false;
  }
}

bool CanBreakBetween(char32_t before, char32_t after, bool objectAround) {
  if (IsBreakSpace(after)) return false;  // spaces stay on the line they end
  // In a run of blanks the test above refuses each gap but the last, so the break falls after the
  // final blank.
  if (IsBreakSpace(before)) return true;
  // This has to come before the script test: an ideograph followed by U+3002 would otherwise pass
  // as breakable.
  if (NoLineStart(after) || NoLineEnd(before)) return false;
  // One side is enough: an ideograph next to 'a' may break, 'a' next to 'b' may not.
  return objectAround || BreaksBetweenLetters(before) || BreaksBetweenLetters(after);
}

}  // namespace eng
