/*
 * Turns a provider's HTTP answer into either a JSON value or one Spanish sentence for the user.
 * read_service_json parses the body before it looks at the status, so a body that is not JSON gets
 * the generic invalid-answer message even when the status is a refusal. service_error_message
 * pulls an error code out of a refusal's JSON and maps the codes it knows to fixed hints.
 */
#include "service_answer.hpp"

#include "../lib/json_text.hpp"

namespace ledgora::oauth {

const Json* string_member(const Json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it != value.end() && it->is_string() ? &*it : nullptr;
}

// Each step moves past one leading byte and then past any continuation bytes (10xxxxxx). For "añb"
// (61 C3 B1 62) with count 2, `at` goes to 1 and then to 3, past C3 B1, so "añ" is kept. A count
// beyond the text's length returns the whole text.
std::string first_scalars(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

namespace {

// A JSON pointer such as "/error/code" walks nested objects. `contains` runs first so that `at` is
// never reached for a missing path; a member that exists but is not a string also gives nullptr.
const Json* string_at(const Json& body, const char* pointer) {
  const Json::json_pointer path(pointer);
  if (!body.contains(path)) return nullptr;
  const Json& value = body.at(path);
  return value.is_string() ? &value : nullptr;
}

}  // namespace

Result<Json> read_service_json(const ServiceAnswer& answer) {
  // The same reader as the page's and the store's: a service cannot make the host recurse
  // without bound either.
  auto value = read_json(answer.body);
  if (!value) return fail(std::string(messages::kServiceAnswerInvalid));
  if (answer.status < 200 || answer.status > 299) return fail(service_error_message(answer.status, *value));
  return std::move(*value);
}

std::string service_error_message(std::uint16_t status, const Json& body) {
  // Checked in order: a nested error.code, then error.status, then a top-level string `error`.
  // With none of these the code stays "request_failed".
  std::string code = "request_failed";
  if (const Json* found = string_at(body, "/error/code"))
    code = found->get<std::string>();
  else if (const Json* status_text = string_at(body, "/error/status"))
    code = status_text->get<std::string>();
  else if (body.is_object() && body.contains("error") && body["error"].is_string())
    code = body["error"].get<std::string>();

  if (code == "access_denied") return std::string(messages::kAccessDenied);
  if (code == "invalid_grant") return std::string(messages::kInvalidGrant);
  if (code == "subscription_sharing_usage_unavailable") return std::string(messages::kUsageUnavailable);
  if (code == "subscription_sharing_usage_limit_exceeded") return std::string(messages::kUsageLimit);
  // The code is cut to 100 scalar values so that a long code from the service cannot swell the
  // sentence. Cutting on scalar boundaries keeps the text valid UTF-8.
  return "El servicio rechazó la solicitud (" + std::to_string(status) + "; " + first_scalars(code, 100) +
         "). Revisa tu cuenta, permisos y conexión.";
}

}  // namespace ledgora::oauth
