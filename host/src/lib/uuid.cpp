/*
 * Fills 16 bytes from the random source, sets the version and variant bits, then writes 32 hex
 * digits in 8-4-4-4-12 groups.
 */
#include "uuid.hpp"

#include <array>
#include <cstdint>

#include "../platform/random.hpp"

namespace ledgora {

Result<std::string> new_uuid_v4() {
  std::array<std::uint8_t, 16> b{};
  if (auto r = platform::fill_random(b); !r) return fail(r.error());
  // High nibble 4 marks version 4; byte 8 keeps top bits 10.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  std::string text;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += "0123456789abcdef"[b[i] >> 4];
    text += "0123456789abcdef"[b[i] & 15];
  }
  return text;
}

}  // namespace ledgora
