// Word cutting and the rule of names, shared by the command reader and the
// lexer. Separators are blank, ":" and ";". Positions are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "workspace/errors.h"
#include "workspace/fixed_text.h"

namespace vorn {

constexpr bool is_separator(char c) { return c == ' ' || c == ':' || c == ';'; }

// A name is a letter, "_" or "'" and then letters, digits, "_" or "'", at
// most twelve of them (upper case: names are read after normalising). So F'
// and F'_S, the names the derivative and the simplifier give, are names.
constexpr bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == '\''; }
constexpr bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

enum class NameCheck { kName, kBlank, kTooLong, kNotName };

// What each byte is to a name, as one table (the left side of every
// assignment is looked at).
enum NameByte : std::uint8_t { kNoNameByte, kSeparatorByte, kNameStartByte, kNameDigitByte };
inline constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    char ch = static_cast<char>(c);
    t[static_cast<std::size_t>(c)] = is_separator(ch)    ? kSeparatorByte
                                     : is_name_start(ch) ? kNameStartByte
                                     : is_name_char(ch)  ? kNameDigitByte
                                                         : kNoNameByte;
  }
  return t;
}();

// What text is as a name once its separators are dropped, as the left side
// of an assignment or a definition is read (F (X)=X^2 defines F).
[[gnu::always_inline]] constexpr NameCheck check_name(std::string_view text) {
  int n = 0;
  for (char c : text) {
    std::uint8_t b = kNameBytes[static_cast<unsigned char>(c)];
    if (b == kSeparatorByte) continue;
    if (b == kNoNameByte || (n == 0 && b == kNameDigitByte)) return NameCheck::kNotName;
    ++n;
  }
  return n == 0 ? NameCheck::kBlank : n > Name::kWidth ? NameCheck::kTooLong : NameCheck::kName;
}

// A name longer than twelve characters is refused, never cut (two long
// names would be one variable), and so is a text that is no name; each with
// its message and the text (trimmed). Gives whether the text was refused;
// a blank text is not, it is left to the statement.
bool refuse_name(std::string_view text, Errors& errors);

// The first position after p, up to limit, that holds a separator; limit + 1
// when there is none (p + 1 when p is already at or past limit).
inline int next_separator(int limit, std::string_view line, int p) {
  if (p >= limit) return p + 1;
  for (int i = p + 1; i <= limit; ++i) {
    if (i <= static_cast<int>(line.size()) && is_separator(line[static_cast<std::size_t>(i - 1)])) return i;
  }
  return limit + 1;
}

struct Found {
  char c;   // the character, blank when none
  int pos;  // its position, or the text's declared length when none
};

// The first character after p, up to the last non-blank one, that is not a
// separator.
inline Found next_nonseparator(std::string_view text, int p) {
  int last = static_cast<int>(trim_right(text).size());
  for (int i = p + 1; i <= last; ++i) {
    char c = text[static_cast<std::size_t>(i - 1)];
    if (!is_separator(c)) return {c, i};
  }
  return {' ', static_cast<int>(text.size())};
}

}  // namespace vorn
