// Lines run as the input file of a fresh program, for the tests that look
// at what a whole run shows.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "main/vorn.h"

namespace vorn::testing {

// Runs lines as an input file of a fresh system, keys from /dev/null; gives
// what the console showed.
inline std::string run_lines(const std::string& lines) {
  int null = open("/dev/null", O_RDONLY);
  std::string shown;
  {
    auto p = std::make_unique<Program>(null);
    p->vorn.run_memory(lines.data(), lines.size());
    shown = p->console.captured();
  }
  close(null);
  return shown;
}

}  // namespace vorn::testing
