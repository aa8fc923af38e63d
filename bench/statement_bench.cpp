// One statement's whole road (lex, build, evaluate, format, print) and the
// derivative plus simplification of typical functions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "bench/benchmark_functions.h"
#include "main/vorn.h"

// Heap allocations are counted, so a benchmark shows how many a statement makes.
static std::size_t g_allocations = 0;
// Replaces the global operator new for the whole program, so allocations inside the library count
// too, as do arrays, since the default new[] forwards here.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n)) return p;
  throw std::bad_alloc();
}
// Storage comes from malloc above, so both forms of delete must be replaced with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Opened on the first call, then shared by every System as both input and output.
int null_fd() {
  static int fd = open("/dev/null", O_RDWR);
  return fd;
}

struct System {
  std::unique_ptr<vorn::Program> program =
      std::make_unique<vorn::Program>(vorn::Console::Mode::kPipe, null_fd(), false, null_fd());
  // Declared after program because its initializer dereferences it.
  vorn::Vorn* v = &program->vorn;
  System() {
    v->carry_out_line("A=2.5");
    v->carry_out_line("F(X)=X^2+3*X-SQRT(X)");
    v->carry_out_line("G(Y)=F(Y)*SIN(Y)/(1+Y^2)");
  }
};

// The position is the benchmark's argument; the later lines need A, F and G from System.
constexpr std::array<std::string_view, 6> kLines = {
    "2+3*PI", "X1=98 - 2(SIN(45) - .2)", "EXP(2*PI)+20/SIND(45)", "A*3.5-LOG(A)^2", "F(2.5)", "G(A)+F(1)",
};

void BM_Statement(benchmark::State& state) {
  System s;
  std::string_view line = kLines[static_cast<std::size_t>(state.range(0))];
  // Read after System is built, so set-up stays out of the count; 300 allocations over 100
  // iterations show as 3.
  std::size_t before = g_allocations;
  for (auto _ : state) s.v->carry_out_line(line);
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(std::string(line));
}
// DenseRange includes its upper end, hence size() - 1: six lines give 0 to 5.
BENCHMARK(BM_Statement)->DenseRange(0, static_cast<int>(kLines.size()) - 1);

using vorn::bench::kFunctions;

void deriv_simp(benchmark::State& state, const char* level) {
  // Both command strings are built before the loop, so only the commands are timed.
  std::string def = "F(X)=" + std::string(kFunctions[static_cast<std::size_t>(state.range(0))]);
  std::string simp = std::string("/SIMP ") + level + " F' G";
  System s;
  s.v->carry_out_line(def);
  for (auto _ : state) {
    s.v->carry_out_line("/DERIV F");
    s.v->carry_out_line(simp);
  }
  state.SetLabel(std::string(kFunctions[static_cast<std::size_t>(state.range(0))]));
}

void BM_DerivSimp2(benchmark::State& state) { deriv_simp(state, "2"); }
void BM_DerivSimp3(benchmark::State& state) { deriv_simp(state, "3"); }
// The literal 20 is the last index of kFunctions and must follow its size.
BENCHMARK(BM_DerivSimp2)->DenseRange(0, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DerivSimp3)->DenseRange(0, 20)->Unit(benchmark::kMicrosecond);

}  // namespace
