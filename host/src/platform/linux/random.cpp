/*
 * Fills the whole buffer from the kernel's random source, looping because getrandom may return
 * fewer bytes than asked or be interrupted. An empty span succeeds without any call.
 */
#include "../random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ledgora::platform {

Result<void> fill_random(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace ledgora::platform
