// Value prompts: one number from the keyboard, with a default for Enter.
#include "console/value_prompt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "console/dos_escape.h"
#include "console/line_editor.h"
#include "workspace/fixed_text.h"
#include "workspace/messages.h"
#include "workspace/number_conversion.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr std::string_view kProgramName = "VORN";
constexpr int kAnswerWidth = 40;
using Answer = FixedText<kAnswerWidth>;

// The exponent layout with 4 significant digits: 0.1000E+301, -0.2500E-09.
std::size_t exponent_form(double v, char* out, std::size_t size) {
  std::array<char, 32> sci{};
  auto r = std::to_chars(sci.data(), sci.data() + sci.size(), v, std::chars_format::scientific, 3);
  std::string_view s(sci.data(), static_cast<std::size_t>(r.ptr - sci.data()));
  bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::size_t e = s.find('e');
  int power = 0;
  const char* from = s.data() + e + 1;
  if (*from == '+') ++from;
  std::from_chars(from, s.data() + s.size(), power);
  if (v != 0) ++power;  // the mantissa below 1
  TextBuilder<32> t;
  if (negative) t.add('-');
  t.add("0.");
  for (char c : s.substr(0, e))
    if (c != '.') t.add(c);
  t.add(power < 0 ? "E-" : "E+");
  int size_of = power < 0 ? -power : power;
  if (size_of < 10) t.add('0');
  std::array<char, 8> p{};
  auto q = std::to_chars(p.data(), p.data() + p.size(), size_of);
  t.add(std::string_view(p.data(), static_cast<std::size_t>(q.ptr - p.data())));
  std::string_view done = t.view();
  std::size_t n = std::min(done.size(), size);
  for (std::size_t i = 0; i < n; ++i) out[i] = done[i];
  return n;
}

// Whether a fixed form shows a digit other than 0.
bool shows_a_digit(std::string_view fixed) {
  return fixed.find_first_of("123456789") != std::string_view::npos;
}

// Fixed-point, 4 decimals, right-justified in 11 columns; a value that does
// not fit them in that layout, or a nonzero value that it shows as zeros
// only (1E-6 as 0.0000), takes the exponent layout.
struct Fixed11 {
  std::array<char, 340> buf{};
  std::string_view text;
  explicit Fixed11(double v) {
    std::array<char, 330> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed, 4);
    std::size_t n = static_cast<std::size_t>(r.ptr - digits.data());
    bool zeros_only = v != 0 && !shows_a_digit(std::string_view(digits.data(), n));
    if ((n > 11 || zeros_only) && std::isfinite(v)) n = exponent_form(v, digits.data(), digits.size());
    std::size_t pad = n < 11 ? 11 - n : 0;
    for (std::size_t i = 0; i < pad; ++i) buf[i] = ' ';
    for (std::size_t i = 0; i < n; ++i) buf[pad + i] = digits[i];
    text = std::string_view(buf.data(), pad + n);
  }
};

// The prompt as the record it is shown as.
std::string_view prompt_record(TextBuilder<1024>& t, std::string_view prompt, double shown) {
  Fixed11 number(shown);
  t.add(' ').add(prompt).add(text(Msg::kValueDefaultHead)).add(number.text).add(text(Msg::kValueDefaultTail));
  return t;
}

}  // namespace

double ValuePrompt::ask_value(std::string_view prompt, double def) {
  double value = 0.0;
  bool given = keyboard_.is_terminal() ? ask_edited(prompt, def, value) : ask_line(prompt, def, value);
  return given ? value : def;
}

// The answers until one is a number (true, in value) or blank (false: the
// default). Ctrl-E shows the prompt again after the command; help and a bad
// answer only wait for the next answer.
bool ValuePrompt::ask_line(std::string_view prompt, double shown, double& value) {
  bool show = true;
  for (;;) {
    if (show) show_prompt(prompt, shown);
    show = false;
    Answer answer;
    int len = 0;
    bool resumed = false;
    keyboard_.read_line(answer.writable(), kAnswerWidth, len, &resumed);
    Console& screen = keyboard_.screen();
    if (&screen != &console_) screen.end_input_line(keyboard_.line_echoed());
    if (resumed) {
      show = true;  // after a stop: the prompt again, on its own line
      continue;
    }
    // Ctrl-E is a key pressed at a terminal; in answers from a pipe or a
    // file it is a byte like any other, which runs nothing.
    if (len > 0 && answer.at(1) == static_cast<char>(keys::ctrl_e) && keyboard_.is_terminal()) {
      dos_escape(console_, keyboard_, interpreter_, kProgramName);
      show = true;
      continue;
    }
    if (answer == "?") {
      show_help(true);
      continue;
    }
    if (answer.blank()) return false;
    int err = 0;
    double v = text_to_double(answer.writable(), kAnswerWidth, err);
    if (err == 0) {
      value = v;
      return true;
    }
    show_prompt_record(console_, keyboard_, text(Msg::kValueBadInput));
  }
}

// On a terminal: the answer edited on the line of what asks for it (the
// prompt, the help's last line, the complaint), which the editor shows
// again after Ctrl-E and after a stop. ESC gives an empty answer.
bool ValuePrompt::ask_edited(std::string_view prompt, double shown, double& value) {
  TextBuilder<1024> first;
  std::string_view record = prompt_record(first, prompt, shown);
  for (;;) {
    int key = 0;
    Answer answer(editor_.prompt_answer(record, kAnswerWidth, key).view());
    if (key == keys::interrupt) return false;
    if (answer == "?") {
      show_help(false);
      record = text(Msg::kValueHelpReenter);
      continue;
    }
    if (answer.blank()) return false;
    int err = 0;
    double v = text_to_double(answer.writable(), kAnswerWidth, err);
    if (err == 0) {
      value = v;
      return true;
    }
    record = text(Msg::kValueBadInput);
  }
}

void ValuePrompt::show_prompt(std::string_view prompt, double shown) {
  TextBuilder<1024> t;
  show_prompt_record(console_, keyboard_, prompt_record(t, prompt, shown), true);
}

// The help's note names the shell that Ctrl-E runs a command of.
std::string_view ValuePrompt::help_dos_line(TextBuilder<1024>& t) const {
  t.add(text(Msg::kValueHelpDos)).add(interpreter_.name()).add(text(Msg::kValueHelpDosTail));
  return t;
}

// The help block; its last line only when the answer is read after it
// (the editor shows that line as its prompt).
void ValuePrompt::show_help(bool last_too) {
  TextBuilder<1024> dos;
  const std::string_view lines[] = {text(Msg::kValueHelpEnter), text(Msg::kValueHelpSpecial),
                                    text(Msg::kValueHelpFormats), help_dos_line(dos)};
  for (std::string_view line : lines) show_prompt_record(console_, keyboard_, line);
  if (last_too) show_prompt_record(console_, keyboard_, text(Msg::kValueHelpReenter));
}

}  // namespace vorn
