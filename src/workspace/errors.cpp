// The error reporter.
#include "workspace/errors.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "workspace/messages.h"

namespace vorn {

void Errors::report(std::string_view message) {
  if (quiet_) {
    ++count_;
    return;
  }
  sink_.message("");
  std::array<char, 256> buf;
  const std::string_view kHead = text(Msg::kErrorHead);
  std::size_t n = std::min(message.size(), buf.size() - kHead.size());
  std::memcpy(buf.data(), kHead.data(), kHead.size());
  std::memcpy(buf.data() + kHead.size(), message.data(), n);
  sink_.message(std::string_view(buf.data(), kHead.size() + n));
  ++count_;
}

void Errors::report_input_ignored() {
  if (!quiet_ && count_ < 1) sink_.message(text(Msg::kInputIgnored));
  ++count_;
}

void Errors::stop(std::string_view line) {
  sink_.stop(line);
  std::abort();  // the sink never returns
}

}  // namespace vorn
