// The listing of a user function: name, argument and equation text in lines.
#pragma once

#include <array>
#include <string_view>

#include "console/line_out.h"
#include "present/tree_string.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"
#include "workspace/text_builder.h"

namespace vorn {

// How a listing is laid out: pieces of line_width characters, and the
// equation text with its number of decimals, E form, style and option.
// max_length does not change the listing of a named function.
struct ListingLayout {
  int line_width;
  int max_length;
  int decimals = 6;
  bool exp_form = false;
  int style = 0;
  int option = 1;
};

// Layout of a listing (column 1 is the line control):
//   " : F1'         (X           ) = " followed by the first W characters of
//   the text, then, for each further piece of up to W characters, a line with
//   ":::" at column 29 and the piece at column 34. W is the line width: 40 for
//   the console, 140 for the output file. A text longer than the 4500-character
//   buffer is cut and its last line ends with the cut mark.
class FunctionListing {
 public:
  static constexpr int kTextLimit = 4500;
  static constexpr int kConsoleWidth = 40;
  static constexpr int kFileWidth = 140;
  // The console's listing and the output file's.
  static constexpr ListingLayout kConsole{kConsoleWidth, kConsoleWidth};
  static constexpr ListingLayout kFile{kFileWidth, kTextLimit};

  // Every record goes to the unit given with the call.
  FunctionListing(Workspace& ws, Variables& variables, Functions& functions, TreeString& trees);

  // Lists the user function called name on unit in the layout;
  // " No user functions" when none exists, nothing when name is no user
  // function. Clears the error count first; errors met while the text is made
  // are reported and the text built so far is listed.
  void list_functions(LineOut& unit, const ListingLayout& layout, std::string_view name);

  // The equation text of the user function in slot as the listing shows it
  // (its number layout from layout), without the blanks after it; it holds
  // until the next text is made. Errors met while it is made are reported
  // and the text built so far is given.
  std::string_view equation_text(int slot, const ListingLayout& layout);

 private:
  void list_slot(LineOut& unit, int slot, int width, const ListingLayout& layout);
  void write(LineOut& unit, bool with_mark);

  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  TreeString& trees_;
  std::array<char, kTextLimit> text_;  // filled by the walk before it is read
  TextBuilder<kTextLimit + 64> record_;
};

}  // namespace vorn
