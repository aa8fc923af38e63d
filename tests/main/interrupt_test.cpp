// Ctrl-C in a session: the flag its handler sets stops an evaluation at its
// next user-function call, a /SIMP after its pass and a /PLOT before its
// picture; a line that calls no user function runs as always.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "main/vorn.h"
#include "workspace/interrupt.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A fresh program in a scratch directory (a plot file lands there); lines
// after set-up run with the flag raised.
class Interrupted : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorn-interrupt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
    null_ = open("/dev/null", O_RDONLY);
    program_ = std::make_unique<Program>(null_);
    line("F(X)=X*(2+3)+0");
  }
  void TearDown() override {
    interrupt::clear();
    program_.reset();
    close(null_);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void line(const std::string& text) { program_->vorn.carry_out_line(text); }
  // What the lines showed, with the flag raised while they ran.
  std::string interrupted(const std::string& text) {
    std::size_t from = program_->console.captured().size();
    interrupt::request();
    line(text);
    interrupt::clear();
    return program_->console.captured().substr(from);
  }

  fs::path dir_;
  fs::path old_;
  int null_ = -1;
  std::unique_ptr<Program> program_;
};

constexpr std::string_view kStopped = " ERROR== ! Stopped by Ctrl-C ";

bool holds(const std::string& shown, std::string_view part) { return shown.find(part) != std::string::npos; }

TEST_F(Interrupted, EvaluationStopsAtAUserCall) {
  std::string shown = interrupted("F(2)+1");
  EXPECT_TRUE(holds(shown, kStopped)) << shown;
  EXPECT_FALSE(holds(shown, " == ")) << shown;
  EXPECT_TRUE(holds(interrupted("2+3"), "2+3 ==  5"));
  // Nothing stays stopped once the flag is cleared.
  std::size_t from = program_->console.captured().size();
  line("F(2)");
  EXPECT_TRUE(holds(program_->console.captured().substr(from), "F(2) == 10"));
}

TEST_F(Interrupted, SimplificationStopsAfterItsPassAndListsIt) {
  std::string shown = interrupted("/SIMP F");
  EXPECT_TRUE(holds(shown, " Simplification stopped by user.")) << shown;
  EXPECT_FALSE(holds(shown, "Iteration #   2")) << shown;
  EXPECT_TRUE(holds(shown, ": F_S")) << shown;
}

TEST_F(Interrupted, PlotWritesNoPicture) {
  std::string shown = interrupted("/PLOT F");
  EXPECT_TRUE(holds(shown, kStopped)) << shown;
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace vorn
