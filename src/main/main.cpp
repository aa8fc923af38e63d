// The vorn executable: hands the command line to the main program.
#include "main/vorn.h"

int main(int argc, char** argv) { return vorn::run_main(argc, argv); }
