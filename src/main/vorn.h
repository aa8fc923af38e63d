// The main program: wires every subsystem and runs the command loop.
#pragma once

namespace vorn {

int run_main(int argc, char** argv);

}  // namespace vorn
