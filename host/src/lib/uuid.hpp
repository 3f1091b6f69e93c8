// Random version-4 UUIDs in lower-case text, from the system's cryptographic random source.
#pragma once

#include <string>

#include "result.hpp"

namespace ledgora {

Result<std::string> new_uuid_v4();

}  // namespace ledgora
