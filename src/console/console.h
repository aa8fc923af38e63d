// The console: every record VORN shows, rendered for a terminal or a pipe.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "workspace/messages.h"
#include "workspace/report_sink.h"

namespace vorn {

// Characters of the DOS character set that VORN shows.
enum class DosChar : std::uint8_t { kBlock = 219, kBar = 179, kAngle = 175 };
enum class Attr { kBold, kNormal, kBlink };

// Records:
//  - line(): a fixed-layout line. Its first character is line control
//    (blank: new line; '0': one empty line more; '1': new page; '+': back to
//    the start of the current line; anything else acts as blank) and is not
//    shown.
//  - message(): a free-form message line, shown exactly as given.
//  - raw(): bytes that stay on the line (CR, LF, backspace, the editor's echo).
// A record that stays on the line leaves the cursor after its text; before any
// other record a line end is written unless it is the first of the run.
//
// On a terminal the system's own bytes go out as they are (DOS characters as
// UTF-8), and the text of line() and message() records, which may come from
// input files, answers, arguments and file names, shows its control
// characters visibly (ESC as ^[, BEL as ^G, DEL as ^?, as cat -v does). A
// terminal that takes no escape sequences (TERM dumb or unset) gets none:
// erasing is blanks written over the old text, bold is left out. In a
// pipe no escape sequence is written: the console keeps the current line as a
// terminal would show it (CR, backspace, ESC [ K, overwrite) and writes it when
// the line ends, so an in-place rewrite leaves only its final text.
class Console final : public ReportSink {
 public:
  enum class Mode { kTerminal, kPipe };
  using StopHook = void (*)(void* context);
  // Where a failure goes besides the console (the output file, the note
  // on standard error): its text as shown, its bare text, and whether an
  // empty line came before it.
  using FailureHook = void (*)(void* context, std::string_view shown, std::string_view bare, bool spaced);

  // Output to fd. Attributes are left out when color is false; on a
  // terminal without escapes no escape sequence is written at all.
  Console(Mode mode, int fd, bool color, bool escapes = true);
  // Output kept in memory (pipe rendering), for tests: see captured().
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Mode, colour and escapes from the environment for stdout.
  static Console for_stdout();
  // Whether attributes are wanted (NO_COLOR, a terminal without escapes).
  static bool color_from_environment();
  // Whether the terminal takes escape sequences: not when TERM is unset,
  // empty, "dumb" or "unknown".
  static bool escapes_from_environment();

  void line(std::string_view text, bool stay = false);
  // A fixed-layout line that is never cut into pieces, however long (a line
  // to copy whole): in a pipe it does not go through the kept line.
  void whole_line(std::string_view text);
  void message(std::string_view text, bool stay = false) override;
  void message(Msg m) { message(vorn::text(m)); }
  // A message that says a statement failed: shown as message() shows it,
  // after an empty line when spaced; then handed to the failure hook.
  void failure(std::string_view shown, std::string_view bare, bool spaced = false) override;
  void raw(std::string_view bytes);
  void attr(Attr a);
  void dos_char(DosChar c);
  void erase_to_line_end();           // ESC [ K, stays on the line
  void carriage_return_lines(int n);  // CR, then n line feeds
  // Moves the cursor n columns left on the current line (backspaces; on a
  // terminal across the rows of a line that wraps).
  void cursor_back(int n);
  // The program was stopped and continued: the cursor is taken to be at the
  // start of a fresh line, and the current row is cleared.
  void resumed();
  // The answer to a prompt has been read. echoed: the terminal showed it and
  // its line end, so the cursor is at the start of a new line already;
  // otherwise the line is ended here. Either way the next record starts on
  // the new line without a line end of its own.
  void end_input_line(bool echoed);

  // Writes pending text (before waiting for input) and, at the end of the
  // run, one line end when the cursor is not at the start of a line.
  void flush();
  void finish();

  void set_stop_hook(StopHook hook, void* context) {
    hook_ = hook;
    hook_context_ = context;
  }
  // What else must be written out whenever the console is, before the
  // program waits or hands the terminal to a command (the output file).
  void set_flush_hook(StopHook hook, void* context) {
    flush_hook_ = hook;
    flush_hook_context_ = context;
  }

  void set_failure_hook(FailureHook hook, void* context) {
    failure_hook_ = hook;
    failure_hook_context_ = context;
  }

  bool is_terminal() const { return mode_ == Mode::kTerminal; }
  // The terminal's width in columns (80 when it does not say, and in a pipe).
  int width() const { return columns(); }
  // The error of the first write that failed (0: none). From then on the
  // output is dropped. fail() marks an output that cannot be written at all.
  int write_error() const { return write_error_; }
  void fail(int error) { write_error_ = error; }
  // Everything shown so far, for a console made with the default constructor.
  std::string captured();

 private:
  // Ends the program for a state that correct code cannot reach: writes the
  // line (a failure), then "Stop - Program terminated.", runs the stop hook and exits with
  // a non-zero code. Reached only through the error reporter (Errors::stop).
  [[noreturn]] void stop(std::string_view line) override;

  void begin_record(char control);
  void put(std::string_view bytes);  // after line discipline
  void terminal_put(std::string_view bytes);
  void terminal_byte(char c);
  int columns() const;
  bool held(int width) const;
  int cursor_row(int width) const;
  int last_row(int width) const;
  void put_shown(std::string_view text);
  void terminal_shown(std::string_view text);
  void plain_back(int n);
  void raw_repeated(std::string_view sixteen, int n);
  void pipe_byte(char c);
  void pipe_line_end();
  bool pipe_line(char control, std::string_view text, bool stay);
  void emit_cells(std::size_t from, std::size_t to);
  void emit(std::string_view bytes);
  void drain();

  // Member order: link/README.md.
  std::array<char, 1 << 16> out_;  // read only below out_len_
  Mode mode_;
  int fd_;
  bool color_;
  bool escapes_;  // terminal: escape sequences may be written
  bool capture_;
  bool first_ = true;    // no record written yet
  bool stayed_ = false;  // the previous record stayed on the line
  bool at_line_start_ = true;
  bool esc_held_ = false;  // terminal: an ESC waiting for the byte after it
  bool unended_ = false;   // pipe: a whole line went out without its line end
  int write_error_ = 0;
  // Terminal: where the cursor is on the current line, in columns from its
  // start (a line that wraps goes on counting), how far the line has been
  // written, and whether the latest byte was a character (the terminal then
  // holds the cursor in the last column until the next character).
  bool csi_ = false;
  int tpos_ = 0;
  int tmax_ = 0;
  bool tchar_ = false;
  StopHook hook_ = nullptr;
  void* hook_context_ = nullptr;
  StopHook flush_hook_ = nullptr;
  void* flush_hook_context_ = nullptr;
  FailureHook failure_hook_ = nullptr;
  void* failure_hook_context_ = nullptr;

  std::size_t out_len_ = 0;
  std::string captured_;

  // Pipe rendering: the current line as a terminal would show it.
  static constexpr std::size_t kLineMax = 4096;
  std::size_t cur_len_ = 0;
  std::size_t col_ = 0;
  std::size_t emitted_ = 0;     // columns already written out
  int esc_state_ = 0;           // 0 none, 1 after ESC, 2 inside CSI
  std::bitset<kLineMax> cell_;  // which columns hold a DOS character
  // Some column of the current line holds a DOS character; without one,
  // marks left in cell_ from earlier lines lie only under plain bytes.
  bool cells_ = false;
  std::array<char, kLineMax> cur_;  // read only below cur_len_
};

}  // namespace vorn
