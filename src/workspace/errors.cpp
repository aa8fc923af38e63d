// The error reporter.
#include "workspace/errors.h"

#include <array>
#include <cstring>

namespace vorn {

void Errors::report(std::string_view message) {
  if (message == " ") {
    if (count_ < 1) console_.message(" Error :: Input ignored. ");
  } else {
    console_.message("");
    std::array<char, 256> buf;
    constexpr std::string_view kHead = " ERROR==";
    std::size_t n = std::min(message.size(), buf.size() - kHead.size());
    std::memcpy(buf.data(), kHead.data(), kHead.size());
    std::memcpy(buf.data() + kHead.size(), message.data(), n);
    console_.message(std::string_view(buf.data(), kHead.size() + n));
  }
  ++count_;
}

}  // namespace vorn
