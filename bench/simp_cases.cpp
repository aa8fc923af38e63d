// Writes .eqn files of random functions for bench/simp_agreement.sh: for
// each function, files that simplify it at every level, and its first and
// second derivative, so that two builds of vorn can be compared on their
// output.
//   simp_cases DIR COUNT
// The files are DIR/case_NNNNN_K.eqn, nine for each of COUNT functions. A quarter of the bodies come from the
// property tests' generator (in radians and in degrees), the rest are long
// sums of like terms and long products of like factors, where the
// collectors gather and cancel most, and sums of n terms i*X^i*SINR(X).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/simplify/random_functions.h"

namespace {

using vorn::testing::RandomFunctions;

class Pick {
 public:
  explicit Pick(std::uint32_t seed) : rng_(seed) {}
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

 private:
  std::mt19937 rng_;
};

std::string factor(Pick& p) {
  static const char* const kFactors[] = {
      "X",        "X^2", "X^3",         "SINR(X)", "COSR(X)",   "A",  "EXP(X)", "(X+1)", "(1-X)",
      "LOG(2+X)", "X^A", "SQRT(1+X^2)", "(X+1)^2", "SINR(2*X)", "-X", "(-X)^3", "2",     "0.5"};
  return kFactors[p.below(sizeof kFactors / sizeof kFactors[0])];
}

std::string product(Pick& p, int factors) {
  std::string t;
  for (int i = 0; i < factors; ++i) {
    if (i > 0) t += p.below(5) == 0 ? "/" : "*";
    t += factor(p);
  }
  return t;
}

// Terms that share factors: coefficients, signs and groups at random.
std::string like_terms(Pick& p, int terms) {
  std::string s;
  for (int i = 0; i < terms; ++i) {
    std::string t = product(p, 1 + p.below(3));
    if (p.below(3) == 0) t = std::to_string(1 + p.below(9)) + "*" + t;
    if (p.below(6) == 0) t = "(" + t + ")";
    if (p.below(8) == 0) t = std::to_string(p.below(5)) + ".5";
    s += i == 0 ? (p.below(4) == 0 ? "-" : "") : (p.below(3) == 0 ? "-" : "+");
    s += t;
    if (p.below(10) == 0 && i + 1 < terms) {
      s += "+(" + like_terms(p, 2 + p.below(3)) + ")";
      ++i;
    }
  }
  return s;
}

std::string like_factors(Pick& p, int factors) {
  std::string s = product(p, factors);
  if (p.below(2) == 0) s += "/(" + product(p, 2 + p.below(factors)) + ")";
  return s;
}

std::string n_terms(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) s += "+";
    s += std::to_string(i) + "*X^" + std::to_string(i) + "*SINR(X)";
  }
  return s;
}

// A line of the file: definitions longer than an input line continue on the
// next ones ("!" at the end, at most 100 characters after the first 200).
void put_definition(std::FILE* f, const std::string& head, const std::string& body) {
  std::string line = head + body;
  std::size_t at = 0;
  std::size_t width = 200;
  while (line.size() - at > width) {
    std::fprintf(f, "%s!\n", line.substr(at, width).c_str());
    at += width;
    width = 90;
  }
  std::fprintf(f, "%s\n", line.substr(at).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: simp_cases DIR COUNT\n");
    return 2;
  }
  std::string dir = argv[1];
  int count = std::atoi(argv[2]);
  RandomFunctions radians(20240601u, "H");
  RandomFunctions degrees(20250317u, "H", true);
  Pick p(977u);
  int written = 0;
  for (int i = 0; written < count; ++i) {
    std::string body;
    switch (i % 8) {
      case 0: body = radians.body(4); break;
      case 1: body = degrees.body(4); break;
      case 2:
      case 3:
      case 4: body = like_terms(p, 6 + p.below(30)); break;
      case 5:
      case 6: body = like_factors(p, 4 + p.below(12)); break;
      default: body = n_terms(1 + (i / 8) % 24); break;
    }
    if (body.size() > 440) continue;
    // One simplification per file, so that what one leaves in the workspace
    // does not decide the room of the next.
    static const char* const kRuns[] = {
        "/SIMP F\n",
        "/SIMP 1 F F1\n",
        "/SIMP 2 F F2\n",
        "/SIMP 3 F F3\n/SIMP 3 F3 F4\n",
        "/DERIV F G\n/SIMP G\n",
        "/DERIV F G\n/SIMP 1 G G1\n",
        "/DERIV F G\n/SIMP 2 G G2\n",
        "/DERIV F G\n/SIMP 3 G G3\n",
        "/DERIV F G\n/DERIV G G'\n/SIMP 3 G' G'3\n",
    };
    int k = 0;
    for (const char* run : kRuns) {
      char name[64];
      std::snprintf(name, sizeof name, "/case_%05d_%d.eqn", written, ++k);
      std::FILE* f = std::fopen((dir + name).c_str(), "w");
      if (f == nullptr) return 1;
      std::fprintf(
          f, "A=1.3\nH(T)=SINR(T)*T+EXP(ARCTANR(T))\nH'(T)=COSR(T)*T+SINR(T)+EXP(ARCTANR(T))/(1+T^2)\n");
      put_definition(f, "F(X)=", body);
      std::fputs(run, f);
      std::fclose(f);
    }
    ++written;
  }
  return 0;
}
