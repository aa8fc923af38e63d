// The error reporter.
#include "workspace/errors.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "workspace/messages.h"

namespace vorn {

std::string_view bare_text(std::string_view message) {
  auto blank = [](char c) { return c == ' '; };
  while (!message.empty() && blank(message.front())) message.remove_prefix(1);
  if (!message.empty() && message.front() == '!') message.remove_prefix(1);
  while (!message.empty() && blank(message.front())) message.remove_prefix(1);
  while (!message.empty() && blank(message.back())) message.remove_suffix(1);
  return message;
}

void Errors::report(std::string_view message) {
  if (quiet_) {
    ++count_;
    return;
  }
  std::array<char, 256> buf;
  const std::string_view kHead = text(Msg::kErrorHead);
  std::size_t n = std::min(message.size(), buf.size() - kHead.size());
  std::memcpy(buf.data(), kHead.data(), kHead.size());
  std::memcpy(buf.data() + kHead.size(), message.data(), n);
  std::string_view shown(buf.data(), kHead.size() + n);
  sink_.failure(shown, bare_text(shown.substr(kHead.size())), /*spaced=*/true);
  ++count_;
}

void Errors::report_input_ignored() {
  if (!quiet_ && count_ < 1) sink_.failure(text(Msg::kInputIgnored), bare_text(text(Msg::kInputIgnored)));
  ++count_;
}

void Errors::stop(std::string_view line) {
  sink_.stop(line);
  std::abort();  // the sink never returns
}

}  // namespace vorn
