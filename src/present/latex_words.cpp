// Equation text in LaTeX: the numbers and the names.
#include "present/latex_text.h"

#include <cmath>
#include <cstdio>

#include "workspace/number_conversion.h"

namespace vorn {

namespace {

// What stands for a name that is blank.
constexpr std::string_view kNothing = "{}";

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One character of a name inside \mathrm{...}.
void name_char(char c, std::string& out) {
  if (is_letter(c) || is_digit(c)) {
    out += c;
    return;
  }
  switch (c) {
    case '\'': out += "'"; return;
    case '_': out += "\\_"; return;
    case '$': out += "\\$"; return;
    case '#': out += "\\#"; return;
    case '%': out += "\\%"; return;
    case '&': out += "\\&"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    case '\\': out += "\\backslash{}"; return;
    case '^': out += "\\wedge{}"; return;
    case '~': out += "\\sim{}"; return;
    case ' ': out += "\\ "; return;
    default: break;
  }
  unsigned char u = static_cast<unsigned char>(c);
  if (u > 0x20 && u < 0x7f) {
    out += c;
  } else {
    out += '?';  // a byte outside ASCII or a control: no safe glyph for it
  }
}

}  // namespace

void LatexText::number(double v, std::string& out) {
  if (std::isnan(v)) {
    out += "\\mathrm{NaN}";
    return;
  }
  if (v < 0) {
    out += '-';
    v = -v;
  }
  if (std::isinf(v)) {
    out += "\\infty";
    return;
  }
  char buf[64];
  if (v == std::trunc(v) && v < 2.0e9) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    out += buf;
    return;
  }
  // The fewest digits that read back as v; their power of ten picks the
  // layout: plain from 1E-4 to below 1E6, else d.ddd \cdot 10^{k}.
  DecimalDigits d;
  shortest_digits(v, d);
  std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
  int exponent = d.exponent - 1;  // of the first digit
  if (exponent >= -4 && exponent < 6) {
    append_place_value(d, out);
    return;
  }
  if (digits != "1") {
    out += digits.front();
    if (digits.size() > 1) out.append(".").append(digits.substr(1));
    out += " \\cdot ";
  }
  std::snprintf(buf, sizeof buf, "10^{%d}", exponent);
  out += buf;
}

namespace {

// The Greek letters a name may spell, and how LaTeX writes them (omicron
// has no letter of its own in LaTeX).
struct Greek {
  std::string_view name;
  std::string_view latex;
};
constexpr Greek kGreek[] = {
    {"ALPHA", "\\alpha"},     {"BETA", "\\beta"},   {"GAMMA", "\\gamma"},     {"DELTA", "\\delta"},
    {"EPSILON", "\\epsilon"}, {"ZETA", "\\zeta"},   {"ETA", "\\eta"},         {"THETA", "\\theta"},
    {"IOTA", "\\iota"},       {"KAPPA", "\\kappa"}, {"LAMBDA", "\\lambda"},   {"MU", "\\mu"},
    {"NU", "\\nu"},           {"XI", "\\xi"},       {"PI", "\\pi"},           {"RHO", "\\rho"},
    {"SIGMA", "\\sigma"},     {"TAU", "\\tau"},     {"UPSILON", "\\upsilon"}, {"PHI", "\\phi"},
    {"CHI", "\\chi"},         {"PSI", "\\psi"},     {"OMEGA", "\\omega"},
};

std::string_view greek(std::string_view word) {
  for (const Greek& g : kGreek)
    if (g.name == word) return g.latex;
  return {};
}

// A name cut into what the line writes of it: the body, its subscript
// (empty: none) and its primes. The subscript is the part after the first
// "_", or else the digits at the end; a name that would be left without a
// body keeps them in it.
struct NameParts {
  std::string_view body;
  std::string_view sub;
  std::size_t primes;
};

NameParts parts_of(std::string_view text) {
  text = trim_right(text);
  std::size_t primes = 0;
  while (primes < text.size() && text[text.size() - 1 - primes] == '\'') ++primes;
  std::string_view body = text.substr(0, text.size() - primes);
  std::size_t bar = body.find('_');
  if (bar != std::string_view::npos) {
    if (bar > 0 && bar + 1 < body.size()) return {body.substr(0, bar), body.substr(bar + 1), primes};
    return {body, {}, primes};
  }
  std::size_t digits = 0;
  while (digits < body.size() && is_digit(body[body.size() - 1 - digits])) ++digits;
  if (digits > 0 && digits < body.size())
    return {body.substr(0, body.size() - digits), body.substr(body.size() - digits), primes};
  return {body, {}, primes};
}

// One part of a name: a Greek letter, one letter in italics, or upright.
void name_word(std::string_view word, std::string& out) {
  std::string_view letter = greek(word);
  if (!letter.empty()) {
    out += letter;
  } else if (word.empty()) {
    out += kNothing;
  } else if (word.size() == 1 && is_letter(word[0])) {
    out += word[0];
  } else if (word.size() == 1) {
    name_char(word[0], out);
  } else {
    out += "\\mathrm{";
    for (char c : word) name_char(c, out);
    out += '}';
  }
}

bool all_digits(std::string_view word) {
  for (char c : word)
    if (!is_digit(c)) return false;
  return !word.empty();
}

}  // namespace

void LatexText::name(std::string_view text, std::string& out) {
  NameParts p = parts_of(text);
  name_word(p.body, out);
  if (!p.sub.empty()) {
    out += "_{";
    if (all_digits(p.sub)) out += p.sub;
    else name_word(p.sub, out);
    out += '}';
  }
  out.append(p.primes, '\'');
}

bool LatexText::upright(std::string_view text) {
  std::string_view body = parts_of(text).body;
  return body.size() > 1 && greek(body).empty();
}

}  // namespace vorn
