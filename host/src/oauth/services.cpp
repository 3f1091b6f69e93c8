/*
 * Builds each provider URL by adding a fixed path to one origin from the ServiceDirectory held in
 * Endpoints, and derives host names from those origins with origin_host. Every member reads only
 * `d_`. A directory of loopback origins therefore moves all endpoints, key-set hosts and issuers
 * together.
 */
#include "services.hpp"

namespace ledgora::oauth {

// Any value other than openai maps to "google".
std::string_view provider_key(ProviderKind provider) { return provider == ProviderKind::openai ? "openai" : "google"; }

const ServiceDirectory& real_services() {
  // The members follow the struct's order: OpenAI auth and API, then Google's accounts, token,
  // APIs and Sheets origins. ca_file is left empty here.
  static const ServiceDirectory directory{
      "https://auth.openai.com",     "https://api.openai.com",        "https://accounts.google.com",
      "https://oauth2.googleapis.com", "https://www.googleapis.com", "https://sheets.googleapis.com",
      "",
  };
  return directory;
}

std::string origin_host(std::string_view origin) {
  if (auto scheme = origin.find("://"); scheme != std::string_view::npos) origin.remove_prefix(scheme + 3);
  origin = origin.substr(0, origin.find('/'));
  if (!origin.empty() && origin.front() == '[') return std::string(origin.substr(0, origin.find(']') + 1));
  return std::string(origin.substr(0, origin.find(':')));
}

std::string Endpoints::authorization(ProviderKind provider) const {
  return provider == ProviderKind::openai ? d_.openai_auth + "/api/accounts/authorize" : d_.google_accounts + "/o/oauth2/v2/auth";
}

std::string Endpoints::token(ProviderKind provider) const {
  return provider == ProviderKind::openai ? d_.openai_auth + "/api/accounts/oauth/token" : d_.google_token + "/token";
}

std::string Endpoints::discovery(ProviderKind provider) const {
  return (provider == ProviderKind::openai ? d_.openai_auth : d_.google_accounts) + "/.well-known/openid-configuration";
}

std::string Endpoints::openai_api_base() const { return d_.openai_api + "/v1"; }
std::string Endpoints::openai_models() const { return openai_api_base() + "/models"; }
std::string Endpoints::openai_responses() const { return openai_api_base() + "/responses"; }
std::string Endpoints::sheets_spreadsheets() const { return d_.google_sheets + "/v4/spreadsheets"; }
std::string Endpoints::drive_file_scope() const { return d_.google_apis + "/auth/drive.file"; }
std::string Endpoints::openai_auth_host() const { return origin_host(d_.openai_auth); }

std::vector<std::string> Endpoints::key_set_hosts(ProviderKind provider) const {
  // OpenAI's key set is expected only on its authorization host. Google's may come from either its
  // accounts host or its APIs host.
  if (provider == ProviderKind::openai) return {origin_host(d_.openai_auth)};
  return {origin_host(d_.google_accounts), origin_host(d_.google_apis)};
}

std::vector<std::string> Endpoints::accepted_issuers(ProviderKind provider) const {
  if (provider == ProviderKind::openai) return {d_.openai_auth};
  // Google names itself either way: with and without the https scheme.
  std::string host = d_.google_accounts.substr(d_.google_accounts.find("://") + 3);
  return {host, "https://" + host};
}

}  // namespace ledgora::oauth
