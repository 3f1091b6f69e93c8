// The outside account services, by role: OpenAI's authorization server and API, Google's account
// server, token endpoint, APIs host and Sheets API. The paths are fixed here; the origins are a
// `ServiceDirectory`. The program is built with the real providers' origins (`real_services()`)
// and nothing in its environment can change them; the tests build the same code around a
// directory of stand-in providers on the loopback interface.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledgora::oauth {

enum class ProviderKind { openai, google };

// "openai" or "google": the key in record ids and settings names.
std::string_view provider_key(ProviderKind provider);

struct ServiceDirectory {
  std::string openai_auth;      // OpenAI's authorization server, e.g. https://auth.openai.com
  std::string openai_api;       // the OpenAI API
  std::string google_accounts;  // Google's account server (authorization page, discovery)
  std::string google_token;     // Google's OAuth token endpoint's origin
  std::string google_apis;      // Google's APIs host (key set, scope names)
  std::string google_sheets;    // the Google Sheets API
  // Certificate authorities to trust instead of the system's; only the tests set it.
  std::string ca_file;
};

// The providers the program talks to, compiled in.
const ServiceDirectory& real_services();

// Every endpoint by role, with the path the calling operation relies on.
class Endpoints {
 public:
  explicit Endpoints(ServiceDirectory directory) : d_(std::move(directory)) {}

  std::string authorization(ProviderKind provider) const;  // opened in the browser
  std::string token(ProviderKind provider) const;          // code exchange and refresh
  std::string discovery(ProviderKind provider) const;      // OpenID Connect discovery document
  std::string openai_api_base() const;                     // the `resource` of OpenAI's token requests
  std::string openai_models() const;
  std::string openai_responses() const;
  std::string sheets_spreadsheets() const;
  std::string drive_file_scope() const;  // Google's per-file Drive scope

  // Hosts a provider's key set may be served from (compared exactly with the URL's host).
  std::vector<std::string> key_set_hosts(ProviderKind provider) const;
  // Issuers a provider's identity tokens may name. OpenAI's is its authorization server's origin.
  std::vector<std::string> accepted_issuers(ProviderKind provider) const;
  std::string openai_issuer() const { return d_.openai_auth; }
  std::string openai_auth_host() const;

  const std::string& ca_file() const { return d_.ca_file; }

 private:
  ServiceDirectory d_;
};

// The host of an origin such as "https://127.0.0.1:8443" ("127.0.0.1"); without port or scheme.
std::string origin_host(std::string_view origin);

}  // namespace ledgora::oauth
