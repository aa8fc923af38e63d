// Value prompts: one number from the keyboard, with a default for Enter.
#include "console/value_prompt.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "console/dos_escape.h"
#include "workspace/fixed_text.h"
#include "workspace/messages.h"
#include "workspace/number_conversion.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

constexpr std::string_view kProgramName = "VORN";
constexpr int kAnswerWidth = 40;
using Answer = FixedText<kAnswerWidth>;

constexpr Msg kHelpLines[] = {Msg::value_help_enter, Msg::value_help_special, Msg::value_help_formats,
                              Msg::value_help_dos, Msg::value_help_reenter};

// Fixed-point, 4 decimals, right-justified in 11 columns (wider when the
// value needs it: a number is never cut).
struct Fixed11 {
  std::array<char, 340> buf{};
  std::string_view text;
  explicit Fixed11(double v) {
    std::array<char, 330> digits{};
    auto r = std::to_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed, 4);
    std::size_t n = static_cast<std::size_t>(r.ptr - digits.data());
    std::size_t pad = n < 11 ? 11 - n : 0;
    for (std::size_t i = 0; i < pad; ++i) buf[i] = ' ';
    for (std::size_t i = 0; i < n; ++i) buf[pad + i] = digits[i];
    text = std::string_view(buf.data(), pad + n);
  }
};

}  // namespace

double ValuePrompt::ask_value(std::string_view prompt, double def) {
  bool fits = std::isfinite(def) && std::fabs(def) <= FLT_MAX;
  float narrowed = fits ? static_cast<float>(def) : 0.0f;
  float value = 0.0f;
  if (ask(prompt, fits ? static_cast<double>(narrowed) : def, value)) return value;
  return fits ? static_cast<double>(narrowed) : def;
}

float ValuePrompt::ask_single(std::string_view prompt, float def) {
  float value = 0.0f;
  return ask(prompt, def, value) ? value : def;
}

// The answers until one is a number (true, in value) or blank (false: the
// default). Ctrl-E shows the prompt again after the command; help and a bad
// answer only wait for the next answer.
bool ValuePrompt::ask(std::string_view prompt, double shown, float& value) {
  bool show = true;
  for (;;) {
    if (show) show_prompt(prompt, shown);
    show = false;
    Answer answer;
    int len = 0;
    bool resumed = false;
    keyboard_.read_line(answer.data(), kAnswerWidth, len, &resumed);
    Console& screen = keyboard_.screen();
    if (&screen != &console_) screen.end_input_line(keyboard_.line_echoed());
    if (resumed) {
      show = true;  // after a stop: the prompt again, on its own line
      continue;
    }
    if (len > 0 && answer.at(1) == static_cast<char>(keys::ctrl_e)) {
      dos_escape(console_, keyboard_, kProgramName);
      show = true;
      continue;
    }
    if (answer == "?") {
      show_help();
      continue;
    }
    if (answer.blank()) return false;
    int err = 0;
    float v = text_to_single(answer.data(), kAnswerWidth, err);
    if (err == 0) {
      value = v;
      return true;
    }
    show_record(text(Msg::value_bad_input));
  }
}

// A record for the console and, when the prompts show apart, for the
// terminal they show on.
void ValuePrompt::show_record(std::string_view record, bool stay) {
  console_.line(record, stay);
  Console& screen = keyboard_.screen();
  if (&screen == &console_) return;
  screen.line(record, stay);
  screen.flush();
}

void ValuePrompt::show_prompt(std::string_view prompt, double shown) {
  Fixed11 number(shown);
  TextBuilder<1024> t;
  t.add(' ')
      .add(prompt)
      .add(text(Msg::value_default_head))
      .add(number.text)
      .add(text(Msg::value_default_tail));
  show_record(t, true);
}

void ValuePrompt::show_help() {
  for (Msg line : kHelpLines) show_record(text(line));
}

}  // namespace vorn
