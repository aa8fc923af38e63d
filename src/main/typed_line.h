// The line being carried out, as the statements read it and as it was typed.
#pragma once

#include <cstring>
#include <string_view>

#include "parse/normalise.h"
#include "workspace/fixed_text.h"

namespace vorn {

// A comment line: its first character that is not blank is "#".
inline bool is_comment(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  return i != std::string_view::npos && text[i] == '#';
}

// One line twice over, position for position: the normalised text that the
// classifier and the statements read, and the same characters with the case
// as typed, from which file names are taken. Every change goes to both, so
// the two cannot drift apart.
class TypedLine {
 public:
  static constexpr int kWidth = Line::kWidth;

  const Line& line() const { return line_; }
  bool blank() const { return line_.blank(); }
  // A comment line; most lines tell by their first character.
  bool comment() const {
    char c = line_.get(1);
    return (c == '#' || c == ' ') && is_comment(line_.view());
  }
  // Most lines differ from text in their first character already.
  bool is(std::string_view text) const {
    return line_.get(1) == (text.empty() ? ' ' : text[0]) && line_ == text;
  }

  // The text as typed, not yet normalised.
  void set(std::string_view text) {
    line_ = text;
    typed_ = text;
  }
  void clear() {
    line_.clear();
    typed_.clear();
  }
  // No statement, only a typed name (the file of a run started with /IN=).
  void hold_name(std::string_view name) {
    line_.clear();
    typed_ = name;
  }

  // Reads a line of at most width characters with read(out, width, got),
  // which gives false at the end of the input and sets got to the characters
  // it wrote (the rest of the field blank); the line is as read, not yet
  // normalised.
  template <class Read>
  bool read(int width, Read read) {
    clear();
    int got = width;
    if (!read(typed_.writable(), width, got)) return false;
    typed_.mark_blank_after(got);
    typed_.mark_blank_after(typed_.length());  // later copies and scans stop at the text
    line_.copy_from(typed_);
    return true;
  }

  // Normalises the line; a leading "=" that it drops goes from the typed
  // copy too. Inlined in the command loop, whatever else the program holds.
  [[gnu::always_inline]] void normalise() {
    if (line_.get(1) == '=') {
      std::memmove(typed_.writable(), typed_.view().data() + 1, kWidth - 1);
      typed_.put(kWidth, " ");
    }
    normalise_equation(line_, Squeeze::kKeep);
  }

  // The continuation (normalised and as typed) in place of the "!" at
  // position bang and all after it; then the whole line is normalised.
  template <std::size_t N>
  void splice(int bang, const FixedText<N>& more, const FixedText<N>& typed_more) {
    line_.blank_from(bang);
    line_.put(bang, more.view());
    typed_.blank_from(bang);
    typed_.put(bang, typed_more.view());
    normalise();
  }
  // Only the continuation, to see whether another one follows.
  template <std::size_t N>
  void replace(const FixedText<N>& more, const FixedText<N>& typed_more) {
    line_ = more.view();
    typed_ = typed_more.view();
  }

  // The statement text (a tail of the line) with the case as typed: it sits
  // at the same positions in the typed copy.
  std::string_view typed_tail(std::string_view text) const {
    int last = line_.length();
    int n = trimmed_length(text);
    if (n == 0) return {};
    return typed_.sub(last - n + 1, last);
  }
  std::string_view typed_trimmed() const { return typed_.trimmed(); }

 private:
  Line line_;
  Line typed_;
};

}  // namespace vorn
