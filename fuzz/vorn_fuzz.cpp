// Feeds arbitrary lines through the command loop of a fresh system, as the
// lines of an input file, then differentiates and simplifies every function
// the lines defined.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "main/vorn.h"

namespace {

int null_fd() {
  static int fd = [] {
    // Files named by /OUT lines land in a scratch directory (the system is
    // told to keep output files there), never in the tree.
    char dir[] = "/tmp/vorn-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    return open("/dev/null", O_RDWR);
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = null_fd();
  vorn::Console console(vorn::Console::Mode::pipe, fd, false);
  auto v = std::make_unique<vorn::Vorn>(console, fd);
  v->confine_output_files();
  // A stop is a state correct code cannot reach: the fuzzer keeps the input.
  console.set_stop_hook([](void*) { std::abort(); }, nullptr);
  v->run_memory(data, size);
  std::string more;
  vorn::Functions& f = v->functions();
  for (int i = vorn::Functions::kPermanent + 1; i <= f.function_count(); ++i) {
    if (f.function_root(i) == vorn::NIL) continue;
    std::string name(f.name_of(i).trimmed());
    more += "/DERIV " + name + "\n/SIMP 2 " + name + "\n/SIMP 3 " + name + "\n";
  }
  if (!more.empty()) v->run_memory(more.data(), more.size());
  return 0;
}
