// Standard base64 (RFC 4648 alphabet, "=" padding), strict on decoding: the padding is required
// and stray bits in the last character are rejected, so each byte string has exactly one text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ledgora::base64 {

std::string encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> decode_strict(std::string_view text);

}  // namespace ledgora::base64
