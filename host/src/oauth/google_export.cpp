/*
 * Reads the user's Google client from a bare id or a desktop-client JSON, then exports a workbook
 * to Google Sheets. When the stored Google connection belongs to that same client, it is refreshed
 * if needed and the spreadsheet is created at once. Otherwise an authorization runs and its
 * credential waits with the title and sheets in AwaitingConfirmation, and google_confirm later
 * stores it and creates the spreadsheet. Both commands hold the account lock from start to end.
 * create_spreadsheet posts one JSON body with the access token and answers the `spreadsheetUrl`
 * member.
 */
#include "google_export.hpp"

#include "../lib/json_text.hpp"
#include "service_answer.hpp"

namespace ledgora::oauth {
namespace {

Failure refuse(std::string_view message) { return fail(std::string(message)); }

// The spreadsheet made with `credential`; its address as a JSON string.
Result<Json> create_spreadsheet(const Endpoints& endpoints, const Credential& credential, const std::string& title,
                                const Json& sheets) {
  // A non-array or empty `sheets` is refused before any request is made.
  if (!sheets.is_array() || sheets.empty()) return refuse(messages::kNoSheets);
  const Json body = {{"properties", {{"title", first_scalars(title, kMaxTitleScalars)}, {"locale", "es_MX"},
                                     {"timeZone", "America/Mazatlan"}}},
                     {"sheets", sheets}};
  // The replace handler substitutes invalid UTF-8 in titles or cells instead of letting dump
  // throw.
  const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  // The limit applies to the serialized bytes and is checked before anything is sent.
  if (text.size() > kMaxSpreadsheetBodyBytes) return refuse(messages::kSpreadsheetTooLarge);

  auto answer = HttpsClient(endpoints.ca_file()).post_json(endpoints.sheets_spreadsheets(), credential.accessToken, text);
  if (!answer) return refuse(messages::kSpreadsheetUnreachable);
  auto created = read_service_json(*answer);
  if (!created) return fail(created.error());
  const Json* url = string_member(*created, "spreadsheetUrl");
  if (!url) return refuse(messages::kNoSpreadsheetUrl);
  return *url;
}

}  // namespace

Result<GoogleClient> read_google_client(std::string_view config) {
  const std::string_view trimmed = trim_space(config);
  GoogleClient client;
  // After trimming, a leading '{' selects the JSON form; any other text is taken whole as the
  // client id, with no secret.
  if (trimmed.starts_with('{')) {
    auto parsed = read_json(trimmed);
    if (!parsed || !parsed->is_object()) return refuse(messages::kGoogleJsonInvalid);
    auto installed = parsed->find("installed");
    if (installed == parsed->end()) return refuse(messages::kGoogleNotInstalled);
    // A missing or non-string client_id leaves the id empty, which then fails the suffix check
    // below.
    if (const Json* id = string_member(*installed, "client_id")) client.id = id->get<std::string>();
    if (const Json* secret = string_member(*installed, "client_secret")) client.secret = secret->get<std::string>();
  } else {
    client.id = std::string(trimmed);
  }
  // For example, "abc.apps.googleusercontent.com" passes and "abc" is refused.
  if (client.id.size() < kGoogleClientSuffix.size() || !client.id.ends_with(kGoogleClientSuffix))
    return refuse(messages::kGoogleClientId);
  return client;
}

Result<Json> google_export(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                           const AccountServices& services, std::string_view client_config, const std::string& title,
                           const Json& sheets) {
  AccountLock::Guard held = lock.acquire();
  // Any connection still waiting, of either provider, is forgotten when a new export starts, even
  // if the client configuration below is then refused.
  awaiting.clear();
  auto client = read_google_client(client_config);
  if (!client) return fail(client.error());
  const Endpoints& endpoints = services.authorization.endpoints;

  // The stored connection when it belongs to this client, renewed if needed: the user confirmed it.
  auto loaded = load_connection(store, ProviderKind::google);
  if (!loaded) return fail(loaded.error());
  // A stored connection of another client id is treated as none, so changing the configured client
  // leads to a fresh authorization.
  if (loaded->has_value() && (*loaded)->clientId == client->id) {
    auto credential = refresh_connection(store, endpoints, ProviderKind::google, std::move(**loaded), services.authorization.now);
    if (!credential) return fail(credential.error());
    return create_spreadsheet(endpoints, *credential, title, sheets);
  }

  // A new connection: whoever reads the authorization address can answer it with their own
  // account, and the workbook must not go to someone else's Drive. The export waits for the user.
  AuthorizationInput input;
  input.google = std::move(*client);
  input.store = &store;
  // The errand carries the title and sheets so that google_confirm can make the export later.
  // Passing the store lets a failed authorization drop a pending registration, though that only
  // acts for OpenAI.
  auto email = authorize_for_confirmation(input, services.authorization, awaiting, Json{{"title", title}, {"sheets", sheets}});
  if (!email) return fail(email.error());
  return Json{{"confirm", true}, {"email", std::move(*email)}};
}

Result<Json> google_confirm(RecordStore& store, AccountLock& lock, AwaitingConfirmation& awaiting,
                            const AccountServices& services, bool keep) {
  AccountLock::Guard held = lock.acquire();
  auto settled = settle_confirmation(store, awaiting, ProviderKind::google, keep);
  if (!settled) return fail(settled.error());
  // A declined connection answers null and creates nothing.
  if (!settled->has_value()) return Json(nullptr);
  const AwaitingConnection& confirmed = **settled;
  // The errand built by google_export always has `title` and `sheets`, so these lookups find them.
  return create_spreadsheet(services.authorization.endpoints, confirmed.credential,
                            confirmed.errand.at("title").get<std::string>(), confirmed.errand.at("sheets"));
}

}  // namespace ledgora::oauth
