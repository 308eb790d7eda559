#include "jet/query/like.h"

#include "jet/util/text.h"

namespace jet {

char32_t foldLetterCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // À..Þ, not ×
  if (c == 0x178) return 0xFF;                             // Ÿ
  // Latin Extended-A pairs capital/small on even/odd code points, except where the run
  // shifts by one (Ĺ..Ň, Ź..Ž) and at the dotless/dotted i and ĸ, ŉ, ſ which have no pair.
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::u32string foldedCodePoints(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const char32_t c = nextCodePoint(s, i);
    out += c == kBadUtf8 ? U'\uFFFD' : foldLetterCase(c);
  }
  return out;
}

LikePattern::LikePattern(std::string_view utf8Pattern) {
  const std::u32string p = foldedCodePoints(utf8Pattern);
  size_t i = 0;
  while (i < p.size()) {
    const char32_t c = p[i];
    Token t{Token::Literal, c, false, {}};
    if (c == U'*') {
      if (!tokens_.empty() && tokens_.back().kind == Token::AnyRun) {
        ++i;
        continue;
      }
      t.kind = Token::AnyRun;
    } else if (c == U'?') {
      t.kind = Token::AnyOne;
    } else if (c == U'#') {
      t.kind = Token::Digit;
    } else if (c == U'[') {
      const size_t close = p.find(U']', i + 1);
      if (close != std::u32string::npos) {
        size_t k = i + 1;
        if (k < close && p[k] == U'!') {
          t.negated = true;
          ++k;
        }
        if (k == close && !t.negated) {  // "[]" stands for nothing
          i = close + 1;
          continue;
        }
        t.kind = Token::Set;
        while (k < close) {
          // A hyphen first or last in the set is itself.
          if (k + 2 < close && p[k + 1] == U'-') {
            t.ranges.push_back({p[k], p[k + 2]});
            k += 3;
          } else {
            t.ranges.push_back({p[k], p[k]});
            ++k;
          }
        }
        i = close + 1;
        tokens_.push_back(std::move(t));
        continue;
      }
    }
    tokens_.push_back(std::move(t));
    ++i;
  }
}

bool LikePattern::tokenMatches(const Token& t, char32_t c) const {
  switch (t.kind) {
    case Token::Literal:
      return t.ch == c;
    case Token::AnyOne:
      return true;
    case Token::Digit:
      return c >= U'0' && c <= U'9';
    case Token::Set: {
      bool in = false;
      for (const Range& r : t.ranges) in = in || (c >= r.first && c <= r.last);
      return in != t.negated;
    }
    case Token::AnyRun:
      break;
  }
  return false;
}

bool LikePattern::matches(std::string_view utf8Text) const {
  const std::u32string s = foldedCodePoints(utf8Text);
  // Each token but `*` takes exactly one character, so the classic two-pointer walk that
  // returns to the last `*` is exact and takes at most |text| × |pattern| steps.
  size_t si = 0, ti = 0;
  size_t starToken = SIZE_MAX, starText = 0;
  while (si < s.size()) {
    if (ti < tokens_.size() && tokens_[ti].kind == Token::AnyRun) {
      starToken = ti++;
      starText = si;
    } else if (ti < tokens_.size() && tokenMatches(tokens_[ti], s[si])) {
      ++ti;
      ++si;
    } else if (starToken != SIZE_MAX) {
      ti = starToken + 1;
      si = ++starText;
    } else {
      return false;
    }
  }
  while (ti < tokens_.size() && tokens_[ti].kind == Token::AnyRun) ++ti;
  return ti == tokens_.size();
}

}  // namespace jet
