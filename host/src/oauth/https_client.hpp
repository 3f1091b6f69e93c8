// HTTPS requests to the account services: certificate verification always on, https only, no
// redirects followed, the whole answer read into memory. Each operation makes its own client.
#pragma once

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

class HttpsClient {
 public:
  // `ca_file` empty: the system's certificate authorities.
  explicit HttpsClient(std::string ca_file = {});

  // A failure is a transport failure (no answer); the caller replaces its text with its own
  // sentence. Any status is an answer.
  Result<ServiceAnswer> get(const std::string& url) const;
  Result<ServiceAnswer> post_form(const std::string& url, const FormFields& fields) const;

 private:
  Result<ServiceAnswer> perform(const std::string& url, const std::string* form_body) const;
  std::string ca_file_;
};

}  // namespace ledgora::oauth
