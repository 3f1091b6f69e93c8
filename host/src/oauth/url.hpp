// Absolute URLs the account core reads: key-set and revocation addresses from discovery
// documents, and the targets of requests to the loopback listener.
#pragma once

#include <string>
#include <string_view>

#include "../lib/result.hpp"

namespace ledgora::oauth {

struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;    // as written, without port
  std::string path;    // normalised (dot segments removed), percent escapes kept
  std::string query;   // without "?", escapes kept
};

// Fails (with the parser's own text) when `text` is not an absolute URL.
Result<ParsedUrl> parse_absolute_url(std::string_view text);

}  // namespace ledgora::oauth
