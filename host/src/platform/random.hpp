// The operating system's cryptographic random source.
#pragma once

#include <cstdint>
#include <span>

#include "../lib/result.hpp"

namespace ledgora::platform {

// Fills every byte or fails with the system's error text.
Result<void> fill_random(std::span<std::uint8_t> out);

}  // namespace ledgora::platform
