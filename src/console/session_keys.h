// The keys a terminal's line editor has, for the lines of a session: the
// history, completion of names, moves and cuts by words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/edit_state.h"
#include "console/history.h"

namespace vorn {

// The names a session completes: its owner knows them (the variables, the
// functions, the command words).
class Completer {
 public:
  struct Name {
    std::string text;
    bool call = false;  // a function: completed with its "("
  };
  // Adds each name that starts with prefix (upper case, as names are kept);
  // the command words only for a name at the start of the line, where a
  // line names its command word ("/" elsewhere divides).
  virtual void complete(std::string_view prefix, bool line_start, std::vector<Name>& names) = 0;

 protected:
  Completer() = default;
  ~Completer() = default;
  Completer(const Completer&) = default;
  Completer& operator=(const Completer&) = default;
};

// Asked first for every key of a session line; a key it leaves (kNone) is
// the line editor's, with the meaning it has at every prompt:
//   Up, Down, Ctrl-P, Ctrl-N    the history, newest first; Down past the
//                               newest line gives back the line typed
//   Ctrl-R                      search the history backwards (typed text,
//                               Ctrl-R again for an older line, Backspace;
//                               Enter carries the line out, Ctrl-G gives
//                               back the line before, any other key keeps
//                               the line found and acts on it)
//   Tab                         complete the name before the cursor; a
//                               second Tab lists the names when several fit
//   Ctrl-A, Ctrl-B, Ctrl-F      Home, Left, Right
//   Ctrl-Left, Ctrl-Right,
//   Alt-B, Alt-F                a word left or right
//   Ctrl-K, Ctrl-U, Ctrl-W      cut to the end, to the start, the word
//                               before the cursor (cuts in a row make one);
//                               Ctrl-Y puts the cut back
//   Ctrl-D                      ends the session on an empty line, else Del
//   Backspace                   in insert mode takes the character out
//   other extended keys         nothing (they end no session line)
// Words are runs of letters, digits, "_", "'" and "." (a name, a number).
// Its functions, and the history's, are cold: a person types at them, and
// they leave the inlining of the road of a batch line as it was.
class SessionKeys {
 public:
  enum class Act {
    kNone,            // not a session key: the editor's
    kDone,            // acted on
    kRedraw,          // acted on: the prompt and the text again, on their line
    kRedrawAndAgain,  // as kRedraw, then the same key once more
    kFinish,          // the line is done (Enter after a search, Ctrl-D)
  };

  SessionKeys(History& history, Completer& names) : history_(history), names_(names) {}

  // A new line: the history walk starts after its newest line.
  [[gnu::cold]] void start_line();
  // key may change into the editor's key it stands for (Ctrl-A into Home).
  [[gnu::cold]] Act act(Console& out, EditState& s, int& key);
  // A stop and continue: a search ends with the line it found, which the
  // editor then shows with its prompt.
  [[gnu::cold]] void resumed(EditState& s);

 private:
  [[gnu::cold]] Act act_on_key(Console& out, EditState& s, int& key);
  [[gnu::cold]] Act search(Console& out, EditState& s, int key);
  [[gnu::cold]] void keep_found(EditState& s);
  [[gnu::cold]] void show_search(Console& out) const;
  [[gnu::cold]] bool find(std::size_t from);
  [[gnu::cold]] Act complete(Console& out, EditState& s, bool again);
  [[gnu::cold]] void list(Console& out, EditState& s, const std::vector<Completer::Name>& names);
  [[gnu::cold]] void walk(Console& out, EditState& s, int step);
  [[gnu::cold]] void set_text(Console& out, EditState& s, std::string_view text);
  [[gnu::cold]] void insert_text(Console& out, EditState& s, std::string_view text);
  [[gnu::cold]] void cut(Console& out, EditState& s, int from, int to);
  [[gnu::cold]] void word_left(Console& out, EditState& s);
  [[gnu::cold]] void word_right(Console& out, EditState& s);
  [[gnu::cold]] int word_start(const EditState& s) const;
  [[gnu::cold]] void backspace(Console& out, EditState& s);

  History& history_;
  Completer& names_;
  std::size_t walk_ = 0;    // the history line shown; size(): the line typed
  std::string typed_;       // the line typed, while the history is walked
  std::string cut_;         // the latest cut, for Ctrl-Y
  bool cutting_ = false;    // the latest key cut
  bool cut_again_ = false;  // the key before this one cut: this cut joins it
  bool tab_ = false;        // the latest key was Tab
  // Ctrl-R: the text searched for, the line found (size(): none yet), and
  // the line before the search.
  bool searching_ = false;
  std::string pattern_;
  std::size_t found_ = 0;
  bool failed_ = false;
  std::string before_;
};

}  // namespace vorn
