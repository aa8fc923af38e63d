// The listing of a user function, cut into lines that fit the unit's width.
#include "present/function_listing.h"

#include <algorithm>

#include "workspace/messages.h"

namespace vorn {

namespace {

constexpr std::string_view kHead = " : ";  // line control, then ": "
constexpr std::string_view kOpen = "(";
constexpr std::string_view kClose = ") = ";
constexpr std::string_view kMore = "                            :::  ";  // ":::" at 29, text at 34
static_assert(kHead.size() + 2 * Name::kWidth + kOpen.size() + kClose.size() == 32,
              "the first line's text starts at column 33");
static_assert(kMore.size() == 33, "a further piece starts at column 34");

}  // namespace

FunctionListing::FunctionListing(Workspace& ws, Variables& variables, Functions& functions, TreeString& trees)
    : ws_(ws), variables_(variables), functions_(functions), trees_(trees) {}

// The named function only: other functions may share its root (two
// derivatives of constants are both the node ZERO), and they are not listed.
void FunctionListing::list_functions(LineOut& unit, const ListingLayout& layout, std::string_view name) {
  ws_.errors().clear();
  if (functions_.function_count() == kPermanentCount) {
    unit.line(text(Msg::kNoUserFunctions));
    return;
  }
  int slot = functions_.find_function(name);
  if (slot <= kPermanentCount || functions_.function_root(slot) == NIL) return;
  list_slot(unit, slot, std::max(layout.line_width, 1), layout);
}

// The argument prints under its own name: it is variable slot 1 while the
// text is made.
std::string_view FunctionListing::equation_text(int slot, const ListingLayout& layout) {
  variables_.set_argument_name(functions_.arg_of(slot).view());
  ws_.stack().reset();
  trees_.tree_string(text_.data(), kTextLimit, functions_.function_root(slot), layout.decimals,
                     layout.exp_form, layout.style, layout.option);
  // Beyond what the walk wrote the text is blank.
  return trim_right(
      std::string_view(text_.data(), static_cast<std::size_t>(std::min(trees_.text_end(), kTextLimit))));
}

// The text goes out in pieces of width characters.
void FunctionListing::list_slot(LineOut& unit, int slot, int width, const ListingLayout& layout) {
  std::string_view text = equation_text(slot, layout);
  int length = static_cast<int>(text.size());
  bool cut = trees_.text_cut();

  int piece = std::min(length, width);
  record_.clear();
  record_.add(kHead).add(functions_.name_of(slot).view()).add(kOpen);
  record_.add(functions_.arg_of(slot).view()).add(kClose);
  record_.add(text.substr(0, static_cast<std::size_t>(piece)));
  write(unit, cut && piece == length);
  for (int from = piece; from < length; from += width) {
    piece = std::min(length - from, width);
    record_.clear();
    record_.add(kMore).add(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(piece)));
    write(unit, cut && from + piece == length);
  }
}

void FunctionListing::write(LineOut& unit, bool with_mark) {
  if (with_mark) {
    unit.line_with_cut_mark(record_);
  } else {
    unit.line(record_);
  }
}

}  // namespace vorn
