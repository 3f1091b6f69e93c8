#include "authorization.hpp"

#include <openssl/sha.h>

#include <array>
#include <sstream>

#include "../lib/uuid.hpp"
#include "../platform/random.hpp"
#include "https_client.hpp"
#include "service_answer.hpp"

namespace ledgora::oauth {
namespace {

constexpr std::string_view kHostIdRecord = "openai-host-id";

Failure refuse(std::string_view message) { return fail(std::string(message)); }

// The installation's agent host id: made once per store, remade when missing or not text.
Result<std::string> host_id(RecordStore& store) {
  auto stored = store.get_record("settings", kHostIdRecord);
  if (!stored) return fail(stored.error());
  if (stored->has_value() && (*stored)->is_string()) return (*stored)->get<std::string>();
  auto uuid = new_uuid_v4();
  if (!uuid) return fail(uuid.error());
  std::string id = "urn:uuid:" + *uuid;
  if (auto put = store.put_record("settings", kHostIdRecord, Json(id)); !put) return fail(put.error());
  return id;
}

}  // namespace

bool has_scope(const std::string& scopes, std::string_view wanted) {
  std::istringstream in(scopes);
  for (std::string part; in >> part;)
    if (part == wanted) return true;
  return false;
}

Result<std::string> random_token() {
  std::array<std::uint8_t, 32> bytes{};
  if (auto r = platform::fill_random(bytes); !r) return fail(r.error());
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string code_challenge(std::string_view verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

Result<Credential> run_authorization(const AuthorizationInput& input, const AuthorizationServices& services) {
  const ProviderKind provider = input.google ? ProviderKind::google : ProviderKind::openai;
  const bool openai = provider == ProviderKind::openai;
  const Endpoints& endpoints = services.endpoints;

  // 1. The listener on 127.0.0.1, on a port the system picks.
  auto listener = LoopbackListener::bind();
  if (!listener) return fail(listener.error());
  const std::string redirect_uri = (*listener)->redirect_uri();

  // 2. state, nonce and the PKCE verifier, each from its own 32 random bytes.
  auto state = random_token();
  auto nonce = random_token();
  auto verifier = random_token();
  if (!state || !nonce || !verifier) return fail(!state ? state.error() : !nonce ? nonce.error() : verifier.error());
  const std::string challenge = code_challenge(*verifier);

  std::string client_id = openai ? (input.existing ? input.existing->clientId : std::string(kPlaceholderClient))
                                 : input.google->id;
  if (openai && client_id.empty()) client_id = kPlaceholderClient;

  // 3. OpenAI: the installation's host id.
  std::string agent_host;
  if (openai) {
    if (!input.store) return fail("Falta el almacén seguro.");
    auto id = host_id(*input.store);
    if (!id) return fail(id.error());
    agent_host = *id;
  }

  // 4. The authorization page's address. It passes through the browser's command line, which
  // other users of this computer can read: it carries nothing that outlives this attempt (no
  // identity token as a hint; the account is checked against the stored one after the exchange).
  FormFields query = {{"client_id", client_id},     {"redirect_uri", redirect_uri},          {"response_type", "code"},
                      {"state", *state},            {"nonce", *nonce},                       {"code_challenge_method", "S256"},
                      {"code_challenge", challenge}};
  if (!openai) {
    query.insert(query.end(), {{"scope", "openid email " + endpoints.drive_file_scope()},
                               {"access_type", "offline"},
                               {"prompt", "consent"}});
  } else {
    query.insert(query.end(), {{"scope", std::string(kOpenaiScopes)},
                               {"resource", endpoints.openai_api_base()},
                               {"ext_agent_host_id", agent_host}});
    if (client_id == kPlaceholderClient) query.emplace_back("agent_name_hint", "Ledgora");
  }
  const std::string url = endpoints.authorization(provider) + "?" + form_encode(query);

  // 5–6. The browser, then the callback within the deadline.
  if (auto opened = services.open_browser(url); !opened) return refuse(messages::kBrowserUnavailable);
  auto callback = (*listener)->wait(*state, services.timings);
  listener->reset();
  if (!callback) return fail(callback.error());
  const CallbackParameters& params = *callback;

  // 7. Declined in the browser.
  if (params.contains("error")) return refuse(messages::kAuthorizationDeclined);

  // 8. The client the tokens will be issued to. Anyone who read the address can call back first,
  // so a registered client is only used for this exchange here; the caller keeps it once the
  // user has recognised the account.
  if (openai) {
    auto given = params.find("client_id");
    if (client_id == kPlaceholderClient) {
      if (given == params.end() || given->second == kPlaceholderClient) return refuse(messages::kNoClientRegistration);
      client_id = given->second;
    } else if (given != params.end() && given->second != client_id) {
      return refuse(messages::kClientChanged);
    }
  }

  // 10. The code for tokens.
  FormFields form = {{"grant_type", "authorization_code"},
                     {"client_id", client_id},
                     {"code", params.at("code")},
                     {"redirect_uri", redirect_uri},
                     {"code_verifier", *verifier}};
  if (!openai && !input.google->secret.empty()) form.emplace_back("client_secret", input.google->secret);
  if (openai) form.emplace_back("resource", endpoints.openai_api_base());
  const HttpsClient client(endpoints.ca_file());
  auto exchanged = client.post_form(endpoints.token(provider), form);
  if (!exchanged) return refuse(messages::kTokenExchangeFailed);
  auto answer = read_service_json(*exchanged);
  if (!answer) return fail(answer.error());
  auto text = [&](const char* name) { return string_member(*answer, name); };

  // 11–12. The identity, verified against the provider's keys.
  const Json* id_token = text("id_token");
  if (!id_token) return refuse(messages::kNoIdentityToken);
  auto claims = verify_identity_token(endpoints, provider, id_token->get<std::string>(), client_id, *nonce, services.now);
  if (!claims) return fail(claims.error());

  // 13. Renewing a connection must not switch accounts.
  if (openai && input.existing && !input.existing->subject.empty() && claims->sub != input.existing->subject)
    return refuse(messages::kOtherAccount);

  // 14. The scopes that make the connection useful.
  const std::string scopes = text("scope") ? text("scope")->get<std::string>() : std::string();
  const std::string needed = openai ? std::string(kPlanScope) : endpoints.drive_file_scope();
  if (!has_scope(scopes, needed))
    return refuse(openai ? messages::kNoChatgptScope : messages::kNoDriveScope);

  // 15–16. The credential.
  const Json* access = text("access_token");
  if (!access) return refuse(messages::kNoAccessToken);
  Credential credential;
  credential.clientId = client_id;
  credential.subject = claims->sub;
  credential.email = claims->email;
  credential.accessToken = access->get<std::string>();
  credential.refreshToken = text("refresh_token") ? text("refresh_token")->get<std::string>() : std::string();
  credential.idToken = id_token->get<std::string>();
  credential.expiresAt = expiry_from(*answer, services.now());
  credential.scopes = scopes;
  credential.clientSecret = openai ? std::string() : input.google->secret;
  return credential;
}

}  // namespace ledgora::oauth
