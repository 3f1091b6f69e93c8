// The store's JSON writer: compact, members sorted by name in byte order, numbers in one fixed form.
//
// Integers (values read without fraction or exponent that fit 64 bits) are written as integers.
// Any other number is a double written with the fewest digits that read back to the same double,
// laid out as JavaScript's Number.prototype.toString does, plus ".0" when that text would read
// back as an integer, so that a double stays a double after a round trip (1.0 → "1.0",
// 1e21 → "1e+21", 1.5e-7 → "1.5e-7", -0.0 → "-0.0").
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "json_text.hpp"
#include "result.hpp"

namespace ledgora {

// Values nested deeper than kMaxJsonDepth are refused with messages::kJsonTooDeep.
Result<std::string> to_canonical_json(const Json& value);

bool is_valid_utf8(std::string_view text);

}  // namespace ledgora
