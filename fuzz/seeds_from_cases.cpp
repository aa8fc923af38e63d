// Writes the inputs of the end-to-end cases as fuzz seeds: every input file,
// the stdin or keys, and arguments that are an equation rather than a switch.
// Usage: vorn_fuzz_seeds CASE_DIR SEED_DIR (SEED_DIR is emptied first).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "main/cli_support.h"

namespace fs = std::filesystem;

namespace {

// After a NUL, the target's byte for the process around the run: a terminal
// case's lines run on a terminal console, as the case's TERM (xterm unless
// it says) and NO_COLOR have it (fuzz/vorn_fuzz.cpp).
std::string terminal_byte(const cli::Case& c) {
  if (!c.terminal) return {};
  std::string term = "xterm", no_color;
  for (const std::string& kv : c.env) {
    if (kv.rfind("TERM=", 0) == 0) term = kv.substr(5);
    if (kv.rfind("NO_COLOR=", 0) == 0) no_color = kv.substr(9);
  }
  bool escapes = !term.empty() && term != "dumb" && term != "unknown";
  bool colour = escapes && no_color.empty();
  char control = static_cast<char>(4 | (escapes ? 0 : 8) | (colour ? 16 : 0));
  return std::string(1, '\0') + control;
}

// The case's inputs, as the lines of an input file would carry them.
std::vector<std::string> inputs_of(const cli::Case& c) {
  std::vector<std::string> out;
  for (const auto& file : c.files) out.push_back(file.second + terminal_byte(c));
  if (!c.stdin_text.empty()) out.push_back(c.stdin_text);
  std::string line;
  for (const std::string& a : c.args)
    if (a.rfind('/', 0) != 0 && a.rfind('-', 0) != 0) line += (line.empty() ? "" : " ") + a;
  if (!line.empty()) out.push_back(line + "\n");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vorn_fuzz_seeds CASE_DIR SEED_DIR\n";
    return 2;
  }
  fs::path seeds = argv[2];
  fs::remove_all(seeds);
  fs::create_directories(seeds);
  int written = 0;
  for (const cli::Case& c : cli::load_cases(argv[1])) {
    if (!c.error.empty()) {
      std::cerr << c.error << "\n";
      return 1;
    }
    std::vector<std::string> inputs = inputs_of(c);
    for (std::size_t i = 0; i < inputs.size(); ++i, ++written)
      std::ofstream(seeds / (c.name + "." + std::to_string(i + 1)), std::ios::binary) << inputs[i];
  }
  std::cout << "wrote " << written << " seeds to " << seeds.string() << "\n";
  return 0;
}
