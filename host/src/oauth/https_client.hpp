// HTTPS requests to the account services: certificate verification always on, https only, no
// redirects followed, the whole answer read into memory. Each operation makes its own client.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../lib/result.hpp"
#include "service_answer.hpp"

namespace ledgora::oauth {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded, fields in the given order; a space becomes "+".
std::string form_encode(const FormFields& fields);

// How long a streamed answer may take: `idle` without a single byte arriving, `total` in all.
struct StreamTimings {
  std::chrono::seconds idle{60};
  std::chrono::seconds total{600};
};

// How a streamed request ended once the service had answered with a status.
struct StreamEnd {
  std::uint16_t status = 0;
  // A refusal's whole body (statuses outside 200–299 are read, not streamed).
  std::string refusal_body;
  // The transfer failed after the status arrived: cut, timed out, or unreadable.
  bool broken = false;
  // The chunk reader asked to stop.
  bool stopped = false;
};

class HttpsClient {
 public:
  // `ca_file` empty: the system's certificate authorities.
  explicit HttpsClient(std::string ca_file = {});

  // A failure is a transport failure (no answer); the caller replaces its text with its own
  // sentence. Any status is an answer.
  Result<ServiceAnswer> get(const std::string& url) const;
  Result<ServiceAnswer> post_form(const std::string& url, const FormFields& fields) const;
  // Requests to the APIs: the access token as a bearer token (RFC 6750).
  Result<ServiceAnswer> get_with_token(const std::string& url, const std::string& token) const;
  Result<ServiceAnswer> post_json(const std::string& url, const std::string& token, const std::string& json) const;

  // POSTs JSON and hands a successful answer's body to `on_chunk` as it arrives; `on_chunk`
  // returns false to stop reading. A failure means no status arrived (the request was not sent or
  // not answered).
  Result<StreamEnd> post_json_stream(const std::string& url, const std::string& token, const std::string& json,
                                     const std::function<bool(std::string_view)>& on_chunk,
                                     const StreamTimings& timings) const;

 private:
  struct Request;
  Result<ServiceAnswer> perform(const Request& request) const;
  std::string ca_file_;
};

}  // namespace ledgora::oauth
