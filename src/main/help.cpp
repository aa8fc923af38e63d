// The program's description, written by HELP and the line "?", and the
// usage summary that --help writes.
#include "main/help.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "main/command_words.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {

// A line of the description that tells a size of one of the tables: the
// text before it, the number in decimal and the text after it, joined when
// the program is built.
template <std::size_t Before, std::size_t After>
class CountLine {
 public:
  constexpr CountLine(const char (&before)[Before], int count, const char (&after)[After]) {
    append({before, Before - 1});
    char digits[12] = {};
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + count % 10);
      count /= 10;
    } while (count > 0);
    while (n > 0) text_[size_++] = digits[--n];
    append({after, After - 1});
  }
  constexpr std::string_view view() const { return {text_.data(), size_}; }

 private:
  constexpr void append(std::string_view s) {
    for (char c : s) text_[size_++] = c;
  }
  std::array<char, Before + After + 10> text_{};
  std::size_t size_ = 0;
};

constexpr CountLine kVariablesLine("         Up to ", Variables::kSlots, " variables may be saved.");
constexpr CountLine kPermanentLine("         ", kPermanentCount,
                                   " intrinsic functions, such as SIN and LOG.");
constexpr CountLine kUserLine("         Up to ", Functions::kUserSlots, " User Definable functions allowed.");
constexpr CountLine kUserSlotsLine("      Up to ", Functions::kUserSlots,
                                   " user functions can be created and saved.");

// Eighty fixed lines; every line's first character is its line control.
constexpr std::array<std::string_view, 80> kDescription = {
    "",
    "",
    " ---------------- VORN Description -------- ",
    "",
    "  Features:",
    kVariablesLine.view(),
    "         Variables can be freely inserted into equations.",
    kPermanentLine.view(),
    kUserLine.view(),
    "         Free Style input of numbers, with PI and E built in.",
    "         Output can be used by WP 5.1 Equation Editor ",
    "         Compute derivative of a user function, and simplify.",
    "   Simple Usage:",
    "          Simply enter the equation you want to analyze; then hit ENTER.",
    "          The equation will be echoed, followed by the answer.",
    "",
    "  Number Entry:",
    "      Numbers can be entered as real, integer or exponential notation",
    "     (integers will be converted to real). Commas may be inserted (if desired)",
    "     without having any effect on the number. Eg: The following have",
    "     the same value:  9000.0  : 9000  :  9.0E+03   : 9,000.00 : 9,000",
    "",
    " Math Operators (listed in order of increasing precedence):",
    "    + and -  ::  *, / and %  ::  ** or ^  ::  Functions  ::  negative sign ",
    "               Notes: -3^2 = 9, % is the MOD operator (15 % 6 = 3 )",
    "  Variables:",
    "         Names: Can be 12 characters long. Alphabetics, digits, the apostrophe,",
    "           ( ' ), and the underscore ( _ ) are allowed characters. Eg: VAR_1'",
    "     Assigning a value:",
    "               VARNAME=EQUATION        eg: X1=98 - 2(SIN(45) - .2)",
    "     Saving most recent value to a variable:",
    "               VARNAME=/S              Eg:   V1=/S",
    "",
    "  Permanent Functions:",
    "         SIND  COSD  TAND     SINR  COSR  TANR   (xxxR functions for radians)",
    "         ARCSIND     ARCCOSD   ARCTAND  (xxxxxxR for radians)",
    "         ABS   EXP   EXP10     LOG (or LN)    LOG10",
    "         INT   SQRT  RADTODEG  DEGTORAD",
    "         SINH  COSH  TANH",
    "         FACT (factorial: works with integers from 0 to 169) ",
    "    Note: trig functions can be called without \"type\" specifier: eg; SIN",
    "          Initial default is DEGREES (this can be changed, see below).",
    "",
    "  User Function Assignation:",
    kUserSlotsLine.view(),
    "      The user function name and the argument name follow the same rules as",
    "      variable names (see above).",
    "      FUNCTIONNAME(ARGUMENTNAME)=EQUATION  eg: F1(X)=ABS(X*33-100)+2",
    "         Note: The \"function equation\" can reference previously defined user",
    "              functions. When you use a user function, the argument can",
    "              consist of any valid equation, including user functions.",
    "",
    "  Parentheses ::",
    "     All 3 types of  parentheses  ( \"(\",\"{\",and \"[\" ) can be freely mixed.",
    "     { and [ will be converted to  ( , ditto for ] and }.",
    "  Implicit Multiplication :: ",
    " If you do not put an \"operator\" between 2 items, then  multiplication",
    " is assumed.  Example: the following are equivalent expressions --",
    "        3*PI == PI*3 == 3 PI  == 3 (PI)  == 3PI  == PI 3 == (PI)3 ",
    " However, PI3 is interpted as \"variable with name of PI3\", and NOT as PI*3.",
    "     CAUTION: Be careful in how you use the letter E, since E can be used",
    "              as a variable (2.71) or to denote scientific notation (0.31E05).",
    "",
    "  Overflow:: VORN uses uses double precision, with a maximum value of 1.0E+300",
    " permitted.  For functions, max args are: SIN,etc=1.0e10, Factorial=170, Exp=750.",
    "",
    "",
    " Certain commands are \"switches\" that set defaults, etc.:",
    "      /RADIANS and  /DEGREES   :: Set default trig argument type",
    "  /DERIV [function] :: Compute derivative of a  user function.",
    "  /SUM  n1 .. nN   :: Sum a list of numbers & terms ",
    "                          Example:  /SUM 4 5 EXP(2*PI) 20/SIND(45) 9.5 ",
    "  /SIMPLIFY [function] :: Simplify a function",
    "",
    "  /DERIV will take a previously defined function and compute its derivative;",
    " saving the result under a seperate function.   This new  function can",
    " be accessed just like an ordinary user defined function. ",
    " NOTE: Simplification of the derivative (using the /SIMP switch) is recommended.",
    "",
    " ----------------------------------------------- "};

// The usage summary of --help: the shapes of a run and the options, then
// the lines, one for each command word, and where to read more.
constexpr std::string_view kUsageHead[] = {
    " Usage: vorn [--strict] EQUATION...    carry out one line: vorn '2+3*PI',",
    "                                       vorn X=5, vorn 'F(X)=X^2' (the arguments",
    "                                       are joined without blanks: quote a line",
    "                                       that holds blanks)",
    "        vorn [--strict] /IN=FILE       carry out every line of FILE in turn",
    "        vorn [--strict] < FILE         standard input that is not a terminal is",
    "                                       the input file, as /IN=-",
    "        vorn [--strict] -i             a session on the terminal (also --interactive):",
    "                                       each line typed is carried out as a line of an",
    "                                       input file; EXIT, QUIT or Ctrl-D on an empty line",
    "                                       ends it (keys, history, Tab: man vorn)",
    "        vorn --help | -h | --version",
    "   An argument /OUT=FILE of its own saves the results to FILE, as /OUT FILE.",
    "",
    " Options:",
    "   --strict    exit status 1 when any statement of the run failed",
    "   -i, --interactive  a session on the terminal",
    "   --help, -h  this summary",
    "   --version   the version",
    "   --          the arguments after it are the line, also one that starts with --",
    "",
    " Lines (in a file one statement each; a line that ends in ! goes on on the next):",
    "   EQUATION                        its value: 2+3*PI",
    "   NAME=EQUATION, NAME=/S          set a variable (/S: to the last value)",
    "   F(X)=EQUATION                   define a user function of one argument",
    " Command words:",
};

constexpr std::string_view kUsageTail[] = {
    "",
    " Simplification levels: /SIMP [level] [function [name]] with level",
    "   1 to 3 applies that many rule sets (no level: every rule, as 3), and",
    "   4 goes on to the normal form: products and powers of sums expanded,",
    "   like terms collected, one denominator with the common factors",
    "   cancelled, SIN^2+COS^2=1 and EXP(A)*EXP(B)=EXP(A+B) (see man vorn).",
    " Exit status: 0 at the end of a run; 1 when output could not be written, or",
    "   with --strict when a statement failed; 2 when a named file did not open or",
    "   could not be read, an argument was refused, or the program stopped.",
    " The message of a statement that failed also goes to standard error, as",
    "   vorn: FILE:LINE: TEXT, unless standard error is where standard output goes.",
    " More: man vorn (the manual page); the line HELP writes the description.",
};

// Where the summary of a command word starts.
constexpr std::size_t kSummaryColumn = 35;

// One line for a command word: the word (with the words after it of the same
// kind, EXIT, QUIT), what may follow it, and what it does; a shape that
// reaches the summary's column puts the summary on a line of its own.
std::size_t write_word(LineOut& unit, std::size_t i) {
  const auto& rows = CommandWords::kRows;
  constexpr std::size_t n = std::size(CommandWords::kRows);
  TextBuilder<> t;
  t.add("   ").add(rows[i].word);
  std::size_t next = i + 1;
  for (; next < n && rows[next].kind == rows[i].kind; ++next) t.add(", ").add(rows[next].word);
  if (!rows[i].shape.empty()) t.add(' ').add(rows[i].shape);
  if (t.size() >= kSummaryColumn) {
    unit.line(t);
    t.clear();
  }
  do t.add(' ');
  while (t.size() < kSummaryColumn);
  t.add(text(rows[i].summary));
  unit.line(t);
  return next;
}

}  // namespace

// The table is plain text that nothing ties to the code it describes, so a change to a command
// word, a limit or an operator has to be carried over by hand. For example, /SIMPLIFY works as
// written because the classifier compares only the characters of /SIMP. The table's size is fixed
// at 80: one entry too many does not compile, but one too few compiles and leaves an empty line at
// the end. The lines go out in table order to whichever unit the caller passes.
void write_description(LineOut& unit) {
  for (std::string_view line : kDescription) unit.line(line);
}

void write_usage(LineOut& unit) {
  for (std::string_view line : kUsageHead) unit.line(line);
  for (std::size_t i = 0; i < std::size(CommandWords::kRows);) i = write_word(unit, i);
  for (std::string_view line : kUsageTail) unit.line(line);
}

}  // namespace vorn
