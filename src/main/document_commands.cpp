// The command words that make results for documents: /LATEX writes a user
// function as a line of LaTeX, /PLOT draws user functions into an SVG file,
// /TABLE writes their values as columns or as a CSV file.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/whole_file.h"
#include "main/vorn.h"
#include "parse/words.h"
#include "present/latex_text.h"
#include "present/plot_samples.h"
#include "present/svg_plot.h"
#include "present/tex_plot.h"
#include "present/value_table.h"
#include "workspace/interrupt.h"
#include "workspace/messages.h"
#include "workspace/number_conversion.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

// The words of a statement text, cut at the separators.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_separator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !is_separator(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// A word read as a number, as a value prompt reads one.
bool number_word(std::string_view word, double& value) {
  char buf[64];
  if (word.size() >= sizeof buf) return false;
  std::memcpy(buf, word.data(), word.size());
  int err = 0;
  value = text_to_double(buf, static_cast<int>(word.size()), err);
  return err == 0;
}

// Whether a word starts as a number does (a digit, a sign, a decimal
// point), which no name can: a word such as 1E400 that is then no number is
// a bad range, not an unknown name.
bool starts_as_number(std::string_view word) {
  char c = word.front();
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',';
}

constexpr double kRadianRange = 10;
constexpr double kDegreeRange = 360;

// Whether the file name ends in the suffix, in any case.
bool has_suffix(std::string_view file, std::string_view suffix) {
  if (file.size() <= suffix.size()) return false;
  std::string_view end = file.substr(file.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i]) return false;
  return true;
}

// A range narrower than this part of its ends cannot be drawn: its samples
// and the numbers at its ticks would no longer differ (1 to
// 1.0000000000000002 holds two doubles), so it is refused with the range's
// message.
constexpr double kNarrowest = 1e-9;

bool too_narrow(double lo, double hi) {
  return hi - lo < kNarrowest * std::max(std::fabs(lo), std::fabs(hi));
}

}  // namespace

// What the words of /PLOT and /TABLE hold: the functions they name, the
// numbers after the names and the options.
struct DocumentLine {
  std::string_view command;  // "/PLOT", for the messages
  unsigned allowed = 0;      // the options the command takes
  Msg bad_numbers{};         // the message for a word among the numbers that is none
  Msg too_many{};            // the message for more names than user functions
  std::vector<int> slots;
  std::vector<double> numbers;
  unsigned given = 0;  // the options met
  std::string file;    // after /TO, as typed
  double y_low = 0;
  double y_high = 0;
};

namespace {

enum : unsigned { kOptionTo = 1, kOptionY = 2, kOptionLogY = 4 };

struct OptionWord {
  std::string_view word;
  unsigned bit;
};
constexpr OptionWord kOptions[] = {{"/TO", kOptionTo}, {"/Y", kOptionY}, {"/LOGY", kOptionLogY}};

}  // namespace

// Reads the words of the statement into d, left to right: names, then the
// numbers (from the first word that names no function and reads as a
// number, or starts as one does), the options (words that start with "/")
// anywhere after the names, each with the words it takes. False after the
// message for the first word that does not fit.
bool Vorn::document_line(DocumentLine& d) {
  std::string_view text = st_.text.trimmed();
  std::vector<std::string_view> words = words_of(text);
  // The same words with the case as typed, for a file name.
  std::vector<std::string_view> typed = words_of(typed_case(st_.text.view()));
  if (typed.size() != words.size()) typed = words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word.front() == '/') {
      const OptionWord* option = nullptr;
      for (const OptionWord& o : kOptions)
        if (o.word == word && (d.allowed & o.bit) != 0) option = &o;
      TextBuilder<> t;
      if (option == nullptr) {
        t.add(vorn::text(Msg::kOptionUnknown)).add(d.command).add(": ").add(typed[i]);
        errors().report(t);
        return false;
      }
      if ((d.given & option->bit) != 0) {
        t.add(vorn::text(Msg::kOptionTwice)).add(typed[i]);
        errors().report(t);
        return false;
      }
      d.given |= option->bit;
      if (option->bit == kOptionTo) {
        if (i + 1 >= words.size()) {
          errors().report(Msg::kOptionNeedsFile);
          return false;
        }
        d.file = typed[++i];
      } else if (option->bit == kOptionY) {
        if (i + 2 >= words.size() || !number_word(words[i + 1], d.y_low) ||
            !number_word(words[i + 2], d.y_high)) {
          errors().report(Msg::kPlotBadY);
          return false;
        }
        i += 2;
      }
      continue;
    }
    double v = 0;
    bool in_numbers = !d.numbers.empty() || (functions().find_function(Name(word).view()) == 0 &&
                                             (number_word(word, v) || starts_as_number(word)));
    if (in_numbers) {
      if (!number_word(word, v)) {
        errors().report(d.bad_numbers);
        return false;
      }
      d.numbers.push_back(v);
      continue;
    }
    int f = user_function(word);
    if (f == 0) return false;
    if (d.slots.size() == static_cast<std::size_t>(Functions::kMax - kPermanentCount)) {
      errors().report(d.too_many);
      return false;
    }
    d.slots.push_back(f);
  }
  return true;
}

// Writes a file a command made, and says so on the console and in the
// output file; a file that cannot be written gets the message with the
// system's reason. The name is the user's: it is only ever opened as a
// file, in the working directory when output files are confined to it.
bool Vorn::write_document(std::string_view file, std::string_view content, Msg written, Msg not_written) {
  int error = output().confined() && file.find('/') != std::string_view::npos
                  ? EACCES
                  : write_whole_file(file, content);
  TextBuilder<> t;
  if (error != 0) {
    t.add(text(not_written)).add(file).add(": ").add(std::strerror(error));
    errors().report(t);
    return false;
  }
  t.add(text(written)).add(file);
  console_.message(t);
  if (output().is_open()) output().line(t);
  return true;
}

// The slot of the user function a word names; 0 after the message the
// derivative gives for a name that is none.
int Vorn::user_function(std::string_view word) {
  // Cut to twelve characters, a longer word could name another function.
  if (check_name(word) == NameCheck::kTooLong && refuse_name(word, errors())) return 0;
  int f = functions().find_function(Name(word).view());
  if (f == 0 || functions().function_root(f) == NIL) {
    if (f > kPermanentCount || f == 0) errors().report(Msg::kNoSuchFunction);
    else errors().report(Msg::kNotUserFunction);
    return 0;
  }
  return f;
}

Vorn::Flow Vorn::latex_command() {
  std::vector<std::string_view> words = words_of(st_.text.trimmed());
  if (words.empty()) {
    errors().report(Msg::kLatexNeedsName);
    return Flow::kNext;
  }
  LatexText latex(system_.ws, system_.variables, functions());
  for (std::string_view word : words) {
    int f = user_function(word);
    if (f == 0) return Flow::kNext;
    std::string line = " ";
    latex.function_line(f, line);
    if (errors().any()) return Flow::kNext;
    // One line, never cut, so that it can be copied whole.
    console_.whole_line(line);
    if (output().is_open()) output().line(line);
  }
  return Flow::kNext;
}

namespace {

// A legend entry of a .tex plot longer than this is the function's head only.
constexpr std::size_t kLongestTexLegend = 200;
// The label of the vertical axis names this many functions, then "...".
constexpr std::size_t kNamesOnAxis = 4;

}  // namespace

Vorn::Flow Vorn::plot_command() {
  DocumentLine d;
  d.command = "/PLOT";
  d.allowed = kOptionTo | kOptionY | kOptionLogY;
  d.bad_numbers = Msg::kPlotBadRange;
  d.too_many = Msg::kPlotTooMany;
  if (!document_line(d)) return Flow::kNext;
  const std::vector<int>& slots = d.slots;
  if (slots.empty()) {
    errors().report(Msg::kPlotNeedsName);
    return Flow::kNext;
  }
  double half = functions().radians() ? kRadianRange : kDegreeRange;
  Range x{-half, half};
  if (!d.numbers.empty()) {
    const std::vector<double>& range = d.numbers;
    if (range.size() != 2 || !(range[0] < range[1]) || !std::isfinite(range[1] - range[0]) ||
        too_narrow(range[0], range[1])) {
      errors().report(Msg::kPlotBadRange);
      return Flow::kNext;
    }
    x = {range[0], range[1]};
  }
  const bool log = (d.given & kOptionLogY) != 0;
  const bool fixed_y = (d.given & kOptionY) != 0;
  if (fixed_y &&
      (!(d.y_low < d.y_high) || !std::isfinite(d.y_high - d.y_low) || too_narrow(d.y_low, d.y_high))) {
    errors().report(Msg::kPlotBadY);
    return Flow::kNext;
  }
  if (fixed_y && log && !(d.y_low > 0)) {
    errors().report(Msg::kPlotLogY);
    return Flow::kNext;
  }
  std::string file =
      (d.given & kOptionTo) != 0 ? d.file : plot_file_name(functions().name_of(slots[0]).trimmed());
  const bool tex = has_suffix(file, ".tex");
  if (!tex && !has_suffix(file, ".svg")) {
    TextBuilder<> t;
    t.add(text(Msg::kPlotNotSvgOrTex)).add(file);
    errors().report(t);
    return Flow::kNext;
  }

  PlotSampler sampler(system_.ws, system_.variables, functions(), system_.evaluator);
  std::vector<Curve> curves(slots.size());
  std::vector<std::string> texts(slots.size());
  std::vector<LegendEntry> legend;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    sampler.sample(slots[i], x.lo, x.hi, curves[i]);
    if (interrupt::requested() || system_.evaluator.stopped()) {
      errors().report(interrupt::requested() ? Msg::kInterrupted : Msg::kPlotStopped);
      return Flow::kNext;
    }
    // The legend shows the equation text of the output file's listing.
    texts[i] = system_.listing.equation_text(slots[i], FunctionListing::kFile);
    errors().clear();
    legend.push_back(
        {functions().name_of(slots[i]).trimmed(), functions().arg_of(slots[i]).trimmed(), texts[i]});
  }
  std::vector<Curve> drawn;
  for (const Curve& c : curves) drawn.push_back(log ? log_curve(c) : c);
  Range y = fixed_y ? (log ? Range{std::log10(d.y_low), std::log10(d.y_high)} : Range{d.y_low, d.y_high})
                    : (log ? log_range(drawn) : value_range(drawn));
  std::string names;
  std::string axis_names;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    names.append(i > 0 ? ", " : "").append(legend[i].name);
    if (i < kNamesOnAxis) axis_names.append(i > 0 ? ", " : "").append(legend[i].name);
  }
  if (slots.size() > kNamesOnAxis) axis_names += ", ...";
  PlotFrame frame{x, y, log, legend[0].argument, axis_names};
  std::string picture;
  if (tex) {
    TexLabels labels;
    labels.title = names;
    LatexText latex(system_.ws, system_.variables, functions());
    LatexText::name(functions().arg_of(slots[0]).view(), labels.x_label);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (i < kNamesOnAxis) {
        if (i > 0) labels.y_label += ", ";
        LatexText::name(functions().name_of(slots[i]).view(), labels.y_label);
      } else if (i == kNamesOnAxis) {
        labels.y_label += ", \\ldots";
      }
      std::string line;
      latex.function_line(slots[i], line);
      errors().clear();
      if (line.size() > kLongestTexLegend) {
        line.clear();
        LatexText::name(functions().name_of(slots[i]).view(), line);
        line += '(';
        LatexText::name(functions().arg_of(slots[i]).view(), line);
        line += ')';
      }
      labels.legend.push_back(std::move(line));
    }
    picture = pgfplots_picture(drawn, frame, labels);
  } else {
    picture = svg_picture(drawn, legend, frame);
  }
  if (!write_document(file, picture, Msg::kPlotWritten, Msg::kPlotNotWritten)) return Flow::kNext;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    auto any = [](const Curve& c) {
      for (unsigned char ok : c.ok)
        if (ok != 0) return true;
      return false;
    };
    if (any(drawn[i])) continue;
    TextBuilder<> none;
    none.add(text(any(curves[i]) ? Msg::kPlotNoPositive : Msg::kPlotNoValues)).add(legend[i].name);
    console_.message(none);
    if (output().is_open()) output().line(none);
  }
  return Flow::kNext;
}

Vorn::Flow Vorn::table_command() {
  DocumentLine d;
  d.command = "/TABLE";
  d.allowed = kOptionTo;
  d.bad_numbers = Msg::kTableBadGrid;
  d.too_many = Msg::kTableTooManyFunctions;
  if (!document_line(d)) return Flow::kNext;
  if (d.slots.empty()) {
    errors().report(Msg::kTableNeedsName);
    return Flow::kNext;
  }
  if (d.numbers.size() != 3) {
    errors().report(Msg::kTableBadGrid);
    return Flow::kNext;
  }
  if ((d.given & kOptionTo) != 0 && !has_suffix(d.file, ".csv")) {
    TextBuilder<> t;
    t.add(text(Msg::kTableNotCsv)).add(d.file);
    errors().report(t);
    return Flow::kNext;
  }
  TableGrid grid;
  TableGrid::Fault fault = grid.set(d.numbers[0], d.numbers[1], d.numbers[2]);
  if (fault != TableGrid::Fault::kNone) {
    errors().report(fault == TableGrid::Fault::kTooMany ? Msg::kTableTooMany : Msg::kTableBadGrid);
    return Flow::kNext;
  }
  std::vector<double> points = grid.points();
  PlotSampler sampler(system_.ws, system_.variables, functions(), system_.evaluator);
  std::vector<Curve> values(d.slots.size());
  std::vector<TableColumn> columns;
  for (std::size_t i = 0; i < d.slots.size(); ++i) {
    sampler.sample_at(d.slots[i], points, values[i]);
    if (interrupt::requested() || system_.evaluator.stopped()) {
      errors().report(interrupt::requested() ? Msg::kInterrupted : Msg::kTableStopped);
      return Flow::kNext;
    }
    columns.push_back({functions().name_of(d.slots[i]).trimmed(), &values[i]});
  }
  std::string_view argument = functions().arg_of(d.slots[0]).trimmed();
  if ((d.given & kOptionTo) != 0) {
    write_document(d.file, table_csv(argument, points, columns), Msg::kTableWritten, Msg::kTableNotWritten);
    return Flow::kNext;
  }
  for (const std::string& line : table_lines(argument, points, columns)) {
    console_.whole_line(line);
    if (output().is_open()) output().line(line);
  }
  return Flow::kNext;
}

}  // namespace vorn
