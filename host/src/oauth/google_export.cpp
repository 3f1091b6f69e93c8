#include "google_export.hpp"

#include "../lib/json_text.hpp"
#include "service_answer.hpp"

namespace ledgora::oauth {
namespace {

Failure refuse(std::string_view message) { return fail(std::string(message)); }

// The stored connection when it belongs to this client, renewed if needed; otherwise a new one.
Result<Credential> google_connection(RecordStore& store, const AccountServices& services, const GoogleClient& client) {
  auto loaded = load_connection(store, ProviderKind::google);
  if (!loaded) return fail(loaded.error());
  if (loaded->has_value() && (*loaded)->clientId == client.id)
    return refresh_connection(store, services.authorization.endpoints, ProviderKind::google, std::move(**loaded),
                              services.authorization.now);
  AuthorizationInput input;
  input.google = client;
  input.store = &store;
  auto authorized = run_authorization(input, services.authorization);
  if (!authorized) return fail(authorized.error());
  if (auto saved = save_connection(store, ProviderKind::google, *authorized); !saved) return fail(saved.error());
  return std::move(*authorized);
}

}  // namespace

Result<GoogleClient> read_google_client(std::string_view config) {
  const std::string_view trimmed = trim_space(config);
  GoogleClient client;
  if (trimmed.starts_with('{')) {
    auto parsed = read_json(trimmed);
    if (!parsed || !parsed->is_object()) return refuse(messages::kGoogleJsonInvalid);
    auto installed = parsed->find("installed");
    if (installed == parsed->end()) return refuse(messages::kGoogleNotInstalled);
    if (const Json* id = string_member(*installed, "client_id")) client.id = id->get<std::string>();
    if (const Json* secret = string_member(*installed, "client_secret")) client.secret = secret->get<std::string>();
  } else {
    client.id = std::string(trimmed);
  }
  if (client.id.size() < kGoogleClientSuffix.size() || !client.id.ends_with(kGoogleClientSuffix))
    return refuse(messages::kGoogleClientId);
  return client;
}

Result<std::string> google_export(RecordStore& store, AccountLock& lock, const AccountServices& services,
                                  std::string_view client_config, const std::string& title, const Json& sheets) {
  AccountLock::Guard held = lock.acquire();
  auto client = read_google_client(client_config);
  if (!client) return fail(client.error());
  auto credential = google_connection(store, services, *client);
  if (!credential) return fail(credential.error());

  if (!sheets.is_array() || sheets.empty()) return refuse(messages::kNoSheets);
  const Json body = {{"properties", {{"title", first_scalars(title, kMaxTitleScalars)}, {"locale", "es_MX"},
                                     {"timeZone", "America/Mazatlan"}}},
                     {"sheets", sheets}};
  const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kMaxSpreadsheetBodyBytes) return refuse(messages::kSpreadsheetTooLarge);

  const Endpoints& endpoints = services.authorization.endpoints;
  auto answer = HttpsClient(endpoints.ca_file()).post_json(endpoints.sheets_spreadsheets(), credential->accessToken, text);
  if (!answer) return refuse(messages::kSpreadsheetUnreachable);
  auto created = read_service_json(*answer);
  if (!created) return fail(created.error());
  const Json* url = string_member(*created, "spreadsheetUrl");
  if (!url) return refuse(messages::kNoSpreadsheetUrl);
  return url->get<std::string>();
}

}  // namespace ledgora::oauth
