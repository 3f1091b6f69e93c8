/*
 * Keeps connected accounts as `credential` records, one per provider, client id and subject, plus
 * one `settings` record per provider holding the id of the active one. Loading follows that
 * pointer and parses the record, and saving writes the record before the pointer.
 * refresh_connection returns the credential untouched while its access token is good past a
 * margin; otherwise it posts a refresh grant to the provider, merges the answer and saves it.
 * disconnect_chatgpt, under the account lock, drops the pending registration, tries to revoke the
 * OpenAI refresh token and saves a copy with the tokens wiped.
 */
#include "connections.hpp"

#include <limits>
#include <thread>

#include "../lib/json_text.hpp"
#include "https_client.hpp"
#include "service_answer.hpp"
#include "url.hpp"

namespace ledgora::oauth {
namespace {

constexpr std::string_view kCredentialKind = "credential";
constexpr std::string_view kSettingsKind = "settings";
// An access token is treated as expired this long before its stated expiry.
constexpr std::int64_t kExpiryMarginSeconds = 60;
// With the pause of 300 ms times the attempt number, three attempts wait 300 ms and then 600 ms
// between them.
constexpr int kRevocationAttempts = 3;

// There is one pointer per provider, so saving a credential with another id switches the active
// account without deleting the older credential record.
std::string active_id(ProviderKind provider) { return "active-" + std::string(provider_key(provider)); }

Failure refuse(std::string_view message) { return fail(std::string(message)); }

// Client id, subject, e-mail, scopes, secret and model survive, so the account stays identifiable.
// With both tokens empty, a later refresh_connection stops at kAuthorizationExpired without
// calling the provider.
Credential wiped(Credential credential) {
  credential.accessToken.clear();
  credential.refreshToken.clear();
  credential.idToken.clear();
  credential.expiresAt = 0;
  return credential;
}

// Sends the revocation; true only when the provider confirmed it.
bool revoke_refresh_token(const Endpoints& endpoints, const Credential& credential, const Pause& pause) {
  const HttpsClient client(endpoints.ca_file());
  // The revocation endpoint is not fixed here; it is read from the OpenAI discovery document on
  // every disconnect.
  auto fetched = client.get(endpoints.discovery(ProviderKind::openai));
  if (!fetched) return false;
  auto discovery = read_json(fetched->body);  // whatever the status
  if (!discovery || !discovery->is_object()) return false;
  auto endpoint = discovery->find("revocation_endpoint");
  if (endpoint == discovery->end() || !endpoint->is_string()) return false;
  auto url = parse_absolute_url(endpoint->get<std::string>());
  // The refresh token is posted only to an https endpoint on the expected auth host, whatever host
  // the discovery answer names.
  if (!url || url->scheme != "https" || url->host != endpoints.openai_auth_host()) return false;

  const FormFields form = {{"token", credential.refreshToken},
                           {"token_type_hint", "refresh_token"},
                           {"client_id", credential.clientId}};
  for (int attempt = 1; attempt <= kRevocationAttempts; ++attempt) {
    auto answer = client.post_form(endpoint->get<std::string>(), form);
    // Any 2xx counts as confirmed. A transport failure or any other status moves on to the next
    // attempt.
    if (answer && answer->status >= 200 && answer->status <= 299) return true;
    // There is no pause after the last attempt.
    if (attempt < kRevocationAttempts) pause(std::chrono::milliseconds(300 * attempt));
  }
  return false;
}

}  // namespace

// The member names here must match the ones credential_from_json reads back.
Json credential_json(const Credential& c) {
  return Json{{"clientId", c.clientId},         {"subject", c.subject},     {"email", c.email},
              {"accessToken", c.accessToken},   {"refreshToken", c.refreshToken}, {"idToken", c.idToken},
              {"expiresAt", c.expiresAt},       {"scopes", c.scopes},       {"clientSecret", c.clientSecret},
              {"model", c.model}};
}

std::optional<Credential> credential_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  Credential c;
  struct Text {
    const char* name;
    // A pointer to member lets the one loop below fill every string field from its table entry.
    std::string Credential::*field;
    bool required;
  };
  const Text texts[] = {{"clientId", &Credential::clientId, true},         {"subject", &Credential::subject, true},
                        {"email", &Credential::email, true},               {"accessToken", &Credential::accessToken, true},
                        {"refreshToken", &Credential::refreshToken, true}, {"idToken", &Credential::idToken, true},
                        {"scopes", &Credential::scopes, true},             {"clientSecret", &Credential::clientSecret, false},
                        {"model", &Credential::model, false}};
  for (const auto& t : texts) {
    auto it = value.find(t.name);
    if (it == value.end()) {
      if (t.required) return std::nullopt;
      continue;
    }
    // A member that is present with a non-string value rejects the whole record, even an optional
    // one.
    if (!it->is_string()) return std::nullopt;
    c.*t.field = it->get<std::string>();
  }
  auto expires = value.find("expiresAt");
  if (expires == value.end()) return std::nullopt;
  // Only whole numbers are accepted: 3600 stored as unsigned or as a non-negative signed value
  // passes, while -5, 3600.0 or "3600" give nothing.
  if (expires->is_number_unsigned())
    c.expiresAt = expires->get<std::uint64_t>();
  else if (expires->is_number_integer() && expires->get<std::int64_t>() >= 0)
    c.expiresAt = static_cast<std::uint64_t>(expires->get<std::int64_t>());
  else
    return std::nullopt;
  return c;
}

std::string credential_id(ProviderKind provider, const Credential& credential) {
  // For example, provider key "p", client "c" and subject "s" give "p:c:s". The same account under
  // another client therefore gets its own record.
  return std::string(provider_key(provider)) + ":" + credential.clientId + ":" + credential.subject;
}

std::uint64_t expiry_from(const Json& answer, std::int64_t now) {
  // An hour is used when the answer is not an object or `expires_in` is missing, negative or not a
  // whole number.
  std::uint64_t seconds = 3600;
  if (answer.is_object()) {
    auto it = answer.find("expires_in");
    // nlohmann reads a number written with a fraction or an exponent as a double.
    if (it != answer.end() && it->is_number_unsigned())
      seconds = it->get<std::uint64_t>();
    else if (it != answer.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0)
      seconds = static_cast<std::uint64_t>(it->get<std::int64_t>());
  }
  // A negative clock is treated as 0, and the sum saturates instead of wrapping. For example, now
  // 1000 and expires_in 3600 give 4600, while a huge expires_in gives the uint64 maximum.
  const auto base = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0));
  return seconds > std::numeric_limits<std::uint64_t>::max() - base ? std::numeric_limits<std::uint64_t>::max() : base + seconds;
}

Result<std::optional<Credential>> load_connection(RecordStore& store, ProviderKind provider) {
  // A missing or non-string pointer means no connection (an empty optional, not a failure). A
  // pointer to a missing or unparsable record is reported as damage.
  auto pointer = store.get_record(kSettingsKind, active_id(provider));
  if (!pointer) return fail(pointer.error());
  if (!pointer->has_value() || !(*pointer)->is_string()) return std::optional<Credential>();
  auto record = store.get_record(kCredentialKind, (*pointer)->get<std::string>());
  if (!record) return fail(record.error());
  if (!record->has_value()) return refuse(messages::kConnectionDamaged);
  auto credential = credential_from_json(**record);
  if (!credential) return refuse(messages::kConnectionDamaged);
  return std::optional<Credential>(std::move(*credential));
}

Result<void> save_connection(RecordStore& store, ProviderKind provider, const Credential& credential) {
  const std::string id = credential_id(provider, credential);
  // The record is written first, so if that put fails the pointer still names the previous active
  // record.
  if (auto put = store.put_record(kCredentialKind, id, credential_json(credential)); !put) return put;
  return store.put_record(kSettingsKind, active_id(provider), Json(id));
}

Result<Credential> refresh_connection(RecordStore& store, const Endpoints& endpoints, ProviderKind provider,
                                      Credential credential, const Clock& now) {
  const std::int64_t at = now();
  // With expiresAt 1000, now 939 gives 999 < 1000 and the token is reused, while now 940
  // refreshes. An empty access token always refreshes.
  if (!credential.accessToken.empty() && at + kExpiryMarginSeconds < static_cast<std::int64_t>(credential.expiresAt))
    return credential;
  if (credential.refreshToken.empty()) return refuse(messages::kAuthorizationExpired);

  FormFields form = {{"grant_type", "refresh_token"},
                     {"client_id", credential.clientId},
                     {"refresh_token", credential.refreshToken}};
  // Google gets the client secret only when one is stored; OpenAI instead gets the API base as
  // `resource`.
  if (provider == ProviderKind::google && !credential.clientSecret.empty())
    form.emplace_back("client_secret", credential.clientSecret);
  if (provider == ProviderKind::openai) form.emplace_back("resource", endpoints.openai_api_base());

  const HttpsClient client(endpoints.ca_file());
  auto answer = client.post_form(endpoints.token(provider), form);
  // A transport failure leaves the stored credential as it was.
  if (!answer) return refuse(messages::kRefreshUnreachable);
  auto value = read_service_json(*answer);
  if (!value) {
    // Only an invalid grant wipes the stored tokens; any other refusal from the provider keeps
    // them for a later try.
    if (value.error() == messages::kInvalidGrant) {
      // The provider will never honour these tokens again; keep the account, drop the tokens.
      if (auto saved = save_connection(store, provider, wiped(credential)); !saved) return fail(saved.error());
    }
    return fail(value.error());
  }
  auto text = [&](const char* name) { return string_member(*value, name); };
  const Json* access = text("access_token");
  if (!access) return refuse(messages::kNoRenewedSession);

  credential.accessToken = access->get<std::string>();
  // Members the answer leaves out keep their old values; for example, a refresh token that is not
  // rotated stays as stored.
  if (const Json* refresh = text("refresh_token")) credential.refreshToken = refresh->get<std::string>();
  if (const Json* id_token = text("id_token")) credential.idToken = id_token->get<std::string>();
  if (const Json* scope = text("scope")) credential.scopes = scope->get<std::string>();
  // The expiry counts from `at`, the time read before the request, so a slow answer shortens the
  // token's life rather than stretching it.
  credential.expiresAt = expiry_from(*value, at);
  if (auto saved = save_connection(store, provider, credential); !saved) return fail(saved.error());
  return credential;
}

void real_pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

Result<void> disconnect_chatgpt(RecordStore& store, AccountLock& lock, const Endpoints& endpoints, const Pause& pause) {
  // The guard is held through the network revocation, so no other account command interleaves with
  // the wipe.
  AccountLock::Guard held = lock.acquire();
  // The pending registration is deleted before anything is loaded, even when no connection is
  // stored; a failed delete ends the disconnect there.
  if (auto removed = store.delete_record("settings", kPendingRegistrationRecord); !removed) return removed;
  auto loaded = load_connection(store, ProviderKind::openai);
  if (!loaded) return fail(loaded.error());
  if (!loaded->has_value()) return {};
  const Credential& credential = **loaded;

  // With no refresh token there is nothing to revoke, so the revocation counts as confirmed
  // without any request.
  const bool confirmed = credential.refreshToken.empty() || revoke_refresh_token(endpoints, credential, pause);
  // The tokens are wiped here whether or not the revocation was confirmed. A failed save is
  // reported instead of the revocation message.
  if (auto saved = save_connection(store, ProviderKind::openai, wiped(credential)); !saved) return saved;
  if (!confirmed) return refuse(messages::kRevocationUnconfirmed);
  return {};
}

}  // namespace ledgora::oauth
