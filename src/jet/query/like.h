// Jet's LIKE: `*` any run of characters, `?` one character, `#` one digit, `[abc]`, `[a-z]`,
// `[!abc]` one character of (or not of) a set. Letter case is ignored; accents are not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jet {

// The lower-case partner of a letter (Latin, Greek, Cyrillic); any other code point unchanged.
char32_t foldLetterCase(char32_t c);

// UTF-8 to code points with letter case folded; a malformed byte becomes U+FFFD.
std::u32string foldedCodePoints(std::string_view utf8);

class LikePattern {
 public:
  // Never fails: a `[` without its `]` stands for itself, `[]` for nothing, and a reversed
  // range such as `[z-a]` matches no character, so that any text a user types is a pattern.
  explicit LikePattern(std::string_view utf8Pattern);
  bool matches(std::string_view utf8Text) const;

 private:
  struct Range {
    char32_t first, last;
  };
  struct Token {
    enum Kind { Literal, AnyOne, Digit, Set, AnyRun } kind;
    char32_t ch = 0;             // Literal, folded
    bool negated = false;        // Set
    std::vector<Range> ranges;   // Set, folded
  };
  bool tokenMatches(const Token& t, char32_t c) const;
  std::vector<Token> tokens_;
};

}  // namespace jet
