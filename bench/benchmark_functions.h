// The 21 functions of the derivative and simplification benchmark, in VORN's
// syntax: the benchmarks time them, a property test checks them, and
// bench/compare.sh reads them from here (one quoted function per line).
#pragma once

#include <array>
#include <string_view>

namespace vorn::bench {

inline constexpr std::array<std::string_view, 21> kFunctions = {
    "X^2+3*X-SQRT(X)",
    "X^5-3*X^3+2*X-7",
    "(X^2+1)^10",
    "X^3*SINR(X)",
    "EXP(X)*COSR(X)",
    "SINR(X)/(1+X^2)",
    "(X^2-1)/(X^2+1)",
    "SQRT(1+X^2)",
    "LOG(X^2+1)",
    "EXP(SINR(X))",
    "SINR(COSR(X^2))",
    "X^X",
    "X^2*EXP(-X)*LOG(X)",
    "TANR(X)",
    "ARCTANR(X/(1+X))",
    "SQRT(X)*LOG(X)/(X+1)",
    "(X+1)^3*(X-2)^2/(X^2+3)",
    "EXP(X^2)*SQRT(X^3+1)",
    "1/(1+EXP(-X))",
    "SINR(X)^2+COSR(X)^2",
    "LOG(SQRT((1+X)/(1-X)))",
};

}  // namespace vorn::bench
