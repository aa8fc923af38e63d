// The line editor, driven by keys fed through a pipe.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "feed.h"
#include "main/system.h"

namespace vorn {
namespace {

using test::Feed;

// Key bytes as a terminal sends them.
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
// Sent a second time, this switches insert mode off again, so a script has to count how often it
// sends it.
const std::string kIns = "\x1b[2~";
const std::string kDel = "\x1b[3~";
const std::string kUp = "\x1b[A";
const std::string kBs = "\x7f";
const std::string kTab = "\t";
const std::string kEnter = "\r";
// Twenty different letters, so the place of the star shows where Tab went: from column 1 it
// replaces J in column 10, from column 8 it replaces R in column 18.
const std::string k20 = "ABCDEFGHIJKLMNOPQRST";
// Exactly as long as a full line. One character less, as in the cases built on 79, still leaves
// room for a single one-byte character.
const std::string k80(80, 'a');

struct Result {
  std::string text;  // trimmed
  int key;
  std::string shown;
};

Result edit(const std::string& keys, bool prompt_line = false, RecordingInterpreter* commands = nullptr) {
  Console console;
  Feed feed(keys);
  RecordingInterpreter own;
  KeyboardSystem io(console, feed.fd(), commands != nullptr ? *commands : own);
  LineEditor& editor = io.editor;
  int key = 0;
  EditText t = prompt_line ? editor.prompt_line("Name", key) : editor.edit_line("Name", key);
  return {std::string(t.trimmed()), key, console.captured()};
}

// The expected text is compared after trimming, so trailing blanks left by an edit do not show
// here; key is the one that ended the edit.
struct Case {
  const char* name;
  std::string keys;
  std::string text;
  int key;
};

// The table must stay below the key strings: they are built at run time, in the order of
// definition within this file. A literal is split after a hex escape where the next letter is a
// hex digit, since "\xA9B" would read as one escape. In the full-line case with Left, the cursor
// goes to column 80, B is ignored, Backspace blanks column 79, and C is ignored because the length
// is still 80.
const Case kCases[] = {
    {"overwrite", "ABC" + kLeft + kLeft + "X" + kEnter, "AXC", keys::enter},
    {"insert", kIns + "ABC" + kLeft + kLeft + "X" + kEnter, "AXBC", keys::enter},
    {"insert then overwrite again", kIns + kIns + "ABC" + kLeft + kLeft + "X" + kEnter, "AXC", keys::enter},
    // Backspace blanks without shifting; the length stays 4, so End goes to 5.
    {"backspace inside", kIns + "ABC" + kLeft + kLeft + "X" + kBs + kEnd + "Z" + kEnter, "A BCZ",
     keys::enter},
    {"backspace at the end shortens", "ABC" + kBs + "D" + kEnter, "ABD", keys::enter},
    {"backspace at the start does nothing", kBs + "A" + kEnter, "A", keys::enter},
    {"backspace as BS byte", "AB\b" + kEnter, "A", keys::enter},
    {"del shifts left", kIns + "ABC" + kLeft + kLeft + "X" + kDel + kEnd + "Z" + kEnter, "AXCZ", keys::enter},
    {"del past the text does nothing", "AB" + kDel + "C" + kEnter, "ABC", keys::enter},
    {"tab from 1 on 20 characters", k20 + kHome + kTab + "*" + kEnter, "ABCDEFGHI*KLMNOPQRST", keys::enter},
    {"tab from 1 on 5 characters", "ABCDE" + kHome + kTab + "*" + kEnter, "ABCDE*", keys::enter},
    {"tab from 8",
     k20 + kHome + kRight + kRight + kRight + kRight + kRight + kRight + kRight + kTab + "*" + kEnter,
     "ABCDEFGHIJKLMNOPQ*ST", keys::enter},
    {"tab on the last character does nothing", "ABC" + kLeft + kTab + "*" + kEnter, "AB*", keys::enter},
    {"tab at the end does nothing", "ABC" + kTab + "D" + kEnter, "ABCD", keys::enter},
    {"home and right", "ABC" + kHome + kRight + "X" + kEnter, "AXC", keys::enter},
    {"right past the text does nothing", "AB" + kRight + "C" + kEnter, "ABC", keys::enter},
    {"end", "ABC" + kHome + kEnd + "D" + kEnter, "ABCD", keys::enter},
    {"ctrl arrows type brackets",
     "\x1b[1;5D"
     "X"
     "\x1b[1;5C" +
         kEnter,
     "(X)", keys::enter},
    {"ctrl-left in insert mode", kIns + "X" + kHome + "\x1b[1;5D" + kEnter, "(X", keys::enter},
    {"ESC gives a blank line", "ABC\x1b", "", keys::esc},
    {"F1 ends", "AB\x1bOP", "AB", keys::f1},
    {"Alt-H ends", "AB\x1bh", "AB", keys::alt_h},
    {"other extended key ends", "AB" + kUp + "C", "AB", keys::up},
    {"LF from a pipe ends", "AB\nC", "AB", keys::enter},
    {"end of input ends", "AB", "AB", keys::enter},
    {"81st character ignored", k80 + "B" + kEnter, k80, keys::enter},
    {"full: del, right, end, tab, extended ignored",
     k80 + kHome + kDel + kRight + kEnd + kTab + kUp + "B" + kEnter, k80, keys::enter},
    {"full: backspace accepted", k80 + kBs + "B" + kEnter, std::string(79, 'a') + "B", keys::enter},
    // Backspace inside a full line blanks and keeps the length: still full.
    {"full: left accepted, typing not", k80 + kLeft + "B" + kBs + "C" + kEnter, std::string(78, 'a') + " a",
     keys::enter},
    {"full: home accepted", k80 + kHome + "B" + kEnter, k80, keys::enter},
    {"full: ESC still ends", k80 + "\x1b", "", keys::esc},
    {"full: Ins still switches", std::string(79, 'a') + kHome + kIns + "B" + "C" + kEnter,
     "B" + std::string(79, 'a'), keys::enter},
    {"insert at the end appends", kIns + "AB" + kEnter, "AB", keys::enter},
    {"control keys without a meaning are dropped",
     "A\x01\x15\x04\x1a"
     "B\x7f\x02"
     "C" +
         kEnter,
     "AC", keys::enter},
    // A UTF-8 character is one column: it moves, is removed and is
    // overwritten whole.
    {"backspace removes a whole character", "AB\xC3\xA9" + kBs + kBs + kEnter, "A", keys::enter},
    {"backspace inside blanks a whole character",
     "A\xC3\xA9"
     "B" +
         kLeft + kBs + kEnter,
     "A B", keys::enter},
    {"left and del over a character",
     "A\xE2\x82\xAC"
     "B" +
         kLeft + kLeft + kDel + kEnter,
     "AB", keys::enter},
    {"overwrite a character by a letter",
     "A\xC3\xA9"
     "B" +
         kLeft + kLeft + "x" + kEnter,
     "AxB", keys::enter},
    {"overwrite a letter by a character", "ABC" + kHome + "\xC3\xA9" + kEnter,
     "\xC3\xA9"
     "BC",
     keys::enter},
    {"insert a character", kIns + "AB" + kLeft + "\xC3\xA9" + kEnter,
     "A\xC3\xA9"
     "B",
     keys::enter},
    {"a stray continuation byte is dropped",
     "A\xA9"
     "B" +
         kEnter,
     "AB", keys::enter},
    {"a character cut short is dropped",
     "A\xC3"
     "B" +
         kEnter,
     "AB", keys::enter},
    {"a character that does not fit is dropped", std::string(79, 'a') + "\xC3\xA9" + kEnter,
     std::string(79, 'a'), keys::enter},
};

TEST(LineEditor, EditsByTheKeys) {
  for (const Case& c : kCases) {
    Result r = edit(c.keys);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.key, c.key) << c.name;
  }
}

// The in-place echo leaves the final text on the prompt's line.
TEST(LineEditor, EchoStaysOnThePromptLine) {
  struct Shown {
    std::string keys;
    std::string shown;
  };
  // These are whole captured outputs, untrimmed, so blanks left on the screen count. Deleting A
  // from ABC moves BC left and must blank the old third column, which gives "BC ".
  const Shown cases[] = {
      {"ABC" + kLeft + kLeft + "X" + kEnter, "Name? AXC"},
      {kIns + "AB" + kHome + "X" + kEnter, "Name? XAB"},
      // The indicator is taken away with the (blank) character under it.
      {"AB" + kIns + kEnter, "Name? AB "},
      {"ABC" + kHome + kDel + kEnter, "Name? BC "},
      {"ABC\x1b", "Name? ABC <ESC> "},
  };
  // Here edit_line is used, and none of the expected texts ends in a line end, not even after
  // Enter.
  for (const Shown& c : cases) EXPECT_EQ(edit(c.keys).shown, c.shown) << c.keys;
  // With prompt_line the same keys also close the line, hence the line end in the expected text.
  EXPECT_EQ(edit("AB" + kEnter, true).shown, "Name? AB\n");
}

// The indicator is one column: overwriting it leaves no stray bytes.
TEST(LineEditor, InsertIndicatorIsOneColumn) {
  // Left puts the cursor on B, so the indicator covers a letter instead of the blank after the
  // text. B has to come back, and no extra blank may follow it.
  Result r = edit("AB" + kLeft + kIns + kEnter);
  EXPECT_EQ(r.shown, "Name? AB");
}

// The same keys typed at a terminal, where Ctrl-E escapes to a command:
// what the terminal received (without escape sequences) up to the end of
// the input.
Result edit_at_terminal(const std::string& keys, RecordingInterpreter& commands) {
  test::Pty pty;
  Console console(Console::Mode::kTerminal, pty.slave(), false, false);
  KeyboardSystem io(console, pty.slave(), commands);
  Keyboard::KeyMode typed_ahead(io.keyboard);  // keys typed before the editor runs are not echoed
  pty.type(keys);
  int key = 0;
  EditText t = io.editor.edit_line("Name", key);
  console.flush();
  return {std::string(t.trimmed()), key, pty.shown_until("\r")};
}

// Ctrl-E asks for a command; the prompt and the text come back with the
// cursor at the start of the text (the key variable then holds Ctrl-E).
TEST(EditorEscape, CtrlERedrawsWithTheCursorAtTheStart) {
  RecordingInterpreter commands;
  Result r = edit_at_terminal("AB\x05\nC" + kEnter, commands);
  EXPECT_EQ(commands.runs, 0);  // a blank command line runs nothing
  EXPECT_EQ(r.text, "CB");
  EXPECT_EQ(r.key, keys::enter);
  EXPECT_EQ(r.shown,
            "Name? AB\r\n"
            "Enter one shell command.\r\n"
            "  (Hint: for a temporary exit to the shell, enter (recorded),\r\n"
            "       and then enter exit to return to VORN)\r\n"
            "... ? \r\n"
            "Name? AB\b\bC\r");
}

TEST(EditorEscape, InsertModeSurvivesTheEscape) {
  RecordingInterpreter commands;
  // The key after Ins only takes the indicator away.
  Result r = edit_at_terminal(kIns + "-AB\x05\nC" + kEnter, commands);
  EXPECT_EQ(r.text, "CAB");
}

// The command line goes to the wired interpreter without its trailing
// blanks; when it cannot start, that is said and the editing goes on.
TEST(EditorEscape, TheCommandGoesToTheInterpreter) {
  for (bool fails : {false, true}) {
    RecordingInterpreter commands;
    commands.fail_start = fails;
    Result r = edit_at_terminal("AB\x05 dir x \t\nC" + kEnter, commands);
    EXPECT_EQ(commands.runs, 1);
    EXPECT_EQ(commands.last, " dir x");
    EXPECT_EQ(r.text, "CB");
    EXPECT_EQ(r.shown.find(" Can not start the command interpreter: (recorded)\r\n") != std::string::npos,
              fails)
        << r.shown;
  }
}

// Keys from a pipe or a file are no terminal: a Ctrl-E byte among them is a
// control key like the others, which types nothing and runs nothing.
TEST(EditorEscape, CtrlEFromAPipeRunsNothing) {
  RecordingInterpreter commands;
  Result r = edit("AB\x05 dir\nC" + kEnter, false, &commands);
  EXPECT_EQ(commands.runs, 0);
  EXPECT_EQ(r.text, "AB dir");
  EXPECT_EQ(r.shown.find("DOS command"), std::string::npos) << r.shown;
}

}  // namespace
}  // namespace vorn
