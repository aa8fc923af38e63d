// The keyboard: key codes decoded from stdin's bytes, and the DOS line input.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/key_reader.h"

namespace vorn {

// Key codes as read_key delivers them: 0 no key, 1..255 a character, and
// scan code * 256 for an extended key.
namespace keys {
inline constexpr int none = 0;
inline constexpr int ctrl_e = 5;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int ctrl_enter = 10;
inline constexpr int enter = 13;
inline constexpr int esc = 27;

inline constexpr int f1 = 0x3B00;
inline constexpr int f2 = 0x3C00;
inline constexpr int f3 = 0x3D00;
inline constexpr int f4 = 0x3E00;
inline constexpr int f5 = 0x3F00;
inline constexpr int f6 = 0x4000;
inline constexpr int f7 = 0x4100;
inline constexpr int f8 = 0x4200;
inline constexpr int f9 = 0x4300;
inline constexpr int f10 = 0x4400;
inline constexpr int f11 = 0x8500;
inline constexpr int f12 = 0x8600;
inline constexpr int alt_b = 0x3000;
inline constexpr int alt_f = 0x2100;
inline constexpr int alt_h = 0x2300;
inline constexpr int home = 0x4700;
inline constexpr int up = 0x4800;
inline constexpr int page_up = 0x4900;
inline constexpr int left = 0x4B00;
inline constexpr int right = 0x4D00;
inline constexpr int end = 0x4F00;
inline constexpr int down = 0x5000;
inline constexpr int page_down = 0x5100;
inline constexpr int ins = 0x5200;
inline constexpr int del = 0x5300;
inline constexpr int ctrl_left = 0x7300;
inline constexpr int ctrl_right = 0x7400;
inline constexpr int ctrl_end = 0x7500;
inline constexpr int ctrl_home = 0x7700;
inline constexpr int ctrl_up = 0x8D00;
inline constexpr int ctrl_down = 0x9100;
// A terminal sequence with no key of its own: still an extended key.
inline constexpr int other_extended = 0xFF00;
// Not a key: the program was stopped (Ctrl-Z) and has been continued, so
// the caller shows its prompt and text again. Only wait_key and poll_key
// give it.
inline constexpr int resumed = -1;
// Not a key: Ctrl-C in a session that catches interrupts (catch_interrupts);
// every wait gives it while the interrupt flag is set.
inline constexpr int interrupt = -2;
}  // namespace keys

// Reads keys and lines from a file descriptor (stdin by default).
//
// Terminal input: while keys are read the terminal is in non-canonical mode
// without echo (Enter arrives as CR, 13; Ctrl-J as Ctrl-Enter, 10; Ctrl-Z
// as its byte, which stops the program when it is read, in order with the
// keys around it); otherwise it is in the mode found at start. The mode
// found is put back on every exit path, also when a signal ends the program
// (ending_signals.h), and before a stop (Ctrl-Z, SIGTSTP from
// outside); when the program is continued the keyboard's mode comes back and
// a waiting read gives keys::resumed. A line is read in canonical mode with
// echo, where Ctrl-Z is the terminal's own.
//
// Other input (a pipe, a file): keys are the bytes, decoded the same way,
// except that a line feed is Enter (13), and a line feed right after a
// carriage return is the second half of one line end, so that answers written
// one per line work for both keys and lines; a line ends at a LF, a CR LF or
// a CR alone.
//
// Decoding, on either kind of input: DEL (127) is Backspace; a NUL byte is
// dropped on a terminal and ends other input, as does a line of more than
// 4096 bytes; ESC [ and ESC O sequences give the keys of the table in
// keyboard.cpp, any other such sequence other_extended; ESC and a printable
// byte is that Alt key (Alt-H: ESC h); an ESC with nothing after it within a
// few milliseconds, or followed by a control byte, is ESC (27).
// At end of input a key read gives Enter and a line read an empty answer.
//
// Bytes are read one at a time, so nothing meant for a later prompt, or for a
// command run from a prompt, is taken away from the descriptor; a byte looked
// at while decoding and not used stays here for the next read.
class Keyboard final : public KeyReader {
 public:
  explicit Keyboard(Console& console, int fd = STDIN_FILENO);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The waiting key, or 0 when there is none; never waits for one.
  int read_key() override;
  // The next key, blocking in poll() until one arrives; when none is waiting
  // the console's pending output is written first (keys already waiting, as
  // from a pipe, leave an in-place echo to be rendered whole). Enter at end
  // of input.
  int wait_key();
  // A key that arrives within timeout_ms (-1: no limit), else 0;
  // keys::resumed when a continue after a stop ends the wait.
  int poll_key(int timeout_ms);

  // One line (the DOS line input): at most cap characters are kept, the rest
  // of the line is dropped, the line end is not part of it. False (len 0) at
  // end of input. The console is told that the input line has ended. With
  // resumed given, a continue after a stop ends the read with it set (and
  // len 0), so the caller can show its prompt again.
  bool read_line(char* buf, int cap, int& len, bool* resumed = nullptr);

  bool is_terminal() const override { return terminal_; }
  // The latest read_line ended with a line end that the terminal echoed.
  bool line_echoed() const { return echoed_; }

  // Where prompts show: the console, or, when the keys come from a terminal
  // and the console is not one, that terminal (the controlling terminal,
  // opened once; the console when there is none).
  Console& screen();

  // Whether the keys come from the file of this device and inode.
  bool reads(dev_t dev, ino_t ino) const;
  // The input file is the stream the keys come from: from now on the keys
  // come from the controlling terminal, or, without one, the keyboard is at
  // its end (every prompt takes its end-of-input answer). No byte of the
  // stream is read as a key after this. A keyboard on a terminal stays.
  void leave_stream();
  // The descriptor the keyboard was made on (standard input in a run).
  int stream_fd() const { return stream_fd_; }
  // The standard input for a command run from a prompt: the controlling
  // terminal once the keys moved there (standard input is then the input
  // file, whose lines are not the command's), else -1: the run's own.
  int command_input_fd() const { return own_fd_; }
  // Never the controlling terminal (fuzzing): leave_stream only ends the
  // keys, and the prompts of a console that is not a terminal show on the
  // keys' own terminal.
  void keep_off_terminal() { tty_allowed_ = false; }
  // Nothing more will come from a pipe or file: its end seen and nothing
  // kept back. (A terminal never ends for good.)
  bool at_end() const { return eof_ && pending_len_ == 0; }

  // Puts the terminal back into the mode found at start (for a stop hook).
  void restore_terminal();

  // An interactive session: SIGINT (Ctrl-C) sets the interrupt flag
  // (workspace/interrupt.h) instead of ending the program, and ends every
  // wait for a key or a line (keys::interrupt; a line read ends empty, with
  // interrupted() true). Off: SIGINT ends the program again.
  void catch_interrupts(bool on);
  // Ctrl-C was pressed while interrupts are caught, and not yet cleared.
  bool interrupted() const;
  // Clears the flag, before the session's next prompt.
  void clear_interrupt();

  // Key mode held by a caller that polls (the simplifier).
  void hold_keys() override { enter_keys(); }
  void release_keys() override { leave_keys(); }

  // Key mode (non-canonical, no echo) for the lifetime of the object, so a
  // caller that reads many keys (the line editor) does not switch the mode
  // for each of them. Nests.
  class KeyMode {
   public:
    explicit KeyMode(Keyboard& k) : k_(k) { k_.enter_keys(); }
    ~KeyMode() { k_.leave_keys(); }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;

   private:
    Keyboard& k_;
  };

  // The normal mode for the lifetime of the object, also inside a KeyMode
  // (a line read, a command run from a prompt). Nests.
  class LineMode {
   public:
    explicit LineMode(Keyboard& k) : k_(k) { k_.enter_line(); }
    ~LineMode() { k_.leave_line(); }
    LineMode(const LineMode&) = delete;
    LineMode& operator=(const LineMode&) = delete;

   private:
    Keyboard& k_;
  };

 private:
  enum class TtyMode { kNormal, kKeys, kLine };

  void enter_keys();
  void leave_keys();
  void enter_line();
  void leave_line();
  void apply_mode();

  bool fetch(int timeout_ms, unsigned char& b);
  bool take_resume();
  bool next(int timeout_ms, unsigned char& b);
  void unget(unsigned char b);
  int decode(unsigned char first);
  int suspend();
  int decode_escape();
  int decode_csi();
  int decode_ss3();

  Console& console_;
  int fd_;
  bool terminal_ = false;
  bool eof_ = false;      // a pipe or file has ended
  bool ended_ = false;    // the latest fetch met end of input
  bool skip_lf_ = false;  // a CR key came from a pipe: a LF after it is its pair
  static constexpr int kLongestAnswer = 4096;
  int run_ = 0;           // bytes from a pipe or file since its last line end
  bool resumed_ = false;  // the latest wait ended with a continue after a stop
  int key_depth_ = 0;
  int line_depth_ = 0;
  TtyMode mode_ = TtyMode::kNormal;
  termios saved_{};

  bool echoed_ = false;
  bool tty_allowed_ = true;
  int stream_fd_;
  int own_fd_ = -1;  // the controlling terminal, opened after leave_stream

  std::array<unsigned char, 16> pending_{};
  std::size_t pending_len_ = 0;

  // The terminal the keys come from, when the console is not one: made only
  // by a run that shows a prompt there, so no other run has its pages.
  int screen_fd_ = -1;
  bool screen_failed_ = false;
  std::unique_ptr<Console> screen_;
};

// A prompt's record: on console and, when the prompts show apart
// (Keyboard::screen()), on the terminal they show on as well, written out
// there at once.
void show_prompt_record(Console& console, Keyboard& keyboard, std::string_view record, bool stay = false);

}  // namespace vorn
