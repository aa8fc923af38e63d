// The vorn executable: hands the command line to the main program, with the
// user's command interpreter for Ctrl-E.
#include "main/vorn.h"

int main(int argc, char** argv) {
  vorn::UserInterpreter shell;
  return vorn::run_main(argc, argv, shell);
}
