// The whole authorization: the flow asks the desktop to open the provider's page, a stand-in
// browser registered as the desktop's https handler follows the page's redirect to our loopback
// listener, and the code is exchanged at the stand-in provider for tokens whose identity token
// PyJWT minted.
#include "oauth/authorization.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop.hpp"
#include "stand_in_provider.hpp"
#include "support/fake_key_store.hpp"

namespace ledgora::oauth {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace msg = messages;

// Each test gets its own fixture object, so the store lives in a fresh temporary directory and no
// host id or pending registration written by one test is seen by another.
class AuthorizationTest : public testing::Test {
 protected:
  AuthorizationTest() {
    auto opened = RecordStore::open(dir_.path(), keys_);
    EXPECT_TRUE(opened.ok());
    store_ = std::move(*opened);
    provider_.publish_identity();
    test::install_stand_in_browser(provider_.ca_file());
  }

  std::string openai_issuer() const { return provider_.origin() + "/openai"; }
  std::string google_issuer() const { return provider_.origin() + "/google"; }

  // The provider's authorization page redirects with `redirect` and its token endpoint answers
  // `answer` plus an identity token with `claims` (defaults filled in).
  void provider_answers(ProviderKind p, json redirect, json answer, json claims = json::object()) {
    // Default claims: issuer and audience follow the provider kind, and the token is valid from
    // now_ until now_ + 3600 on the test's clock.
    json base = {{"iss", p == ProviderKind::openai ? openai_issuer() : google_issuer()},
                 {"aud", p == ProviderKind::openai ? "cliente-registrado" : "cliente-google"},
                 {"sub", "usuario-1"}, {"email", "contadora@example.mx"}, {"nonce", "$nonce"},
                 {"iat", now_}, {"exp", now_ + 3600}};
    // A null in `claims` removes that claim instead of setting it to null; for example {{"nonce",
    // nullptr}} mints a token with no nonce at all, which is how the failure table tests a missing
    // nonce.
    for (auto& [k, v] : claims.items()) {
      if (v.is_null()) base.erase(k);
      else base[k] = v;
    }
    const bool openai = p == ProviderKind::openai;
    // Routes are keyed by path, and OpenAI and Google use different paths, so these two routes
    // serve only the chosen provider. The authorize route sends the browser back with `redirect`
    // as its parameters; the token route answers `answer` and mints an identity token from `base`.
    provider_.set_routes({{openai ? "/openai/api/accounts/authorize" : "/google/o/oauth2/v2/auth",
                           {{"kind", "authorize"}, {"redirect", redirect}}},
                          {openai ? "/openai/api/accounts/oauth/token" : "/google-token/token",
                           {{"kind", "token"}, {"answer", answer}, {"mint", {{"claims", base}}}}}});
  }

  Result<Credential> authorize(AuthorizationInput input, std::function<Result<void>(const std::string&)> browser = {}) {
    input.store = store_.get();
    AuthorizationServices services{provider_.endpoints(), browser ? browser : platform::open_with_default_handler,
                                   [this] { return now_; }, {std::chrono::seconds(60), std::chrono::seconds(5)}};
    return run_authorization(input, services);
  }

  // The whole address the browser was asked to open, as the provider received it.
  std::string page_address() {
    // The request is serialised whole, so a search finds a string in any parameter and not only in
    // a named one; the last authorize request seen wins.
    std::string address;
    for (const auto& r : provider_.log())
      if (r["path"].get<std::string>().ends_with("/authorize")) address = r.dump();
    return address;
  }

  json last_request(const std::string& path) {
    // Walks the whole log and keeps the last match, so after several authorizations it shows the
    // latest; a path never requested gives a null json.
    json found;
    for (const auto& r : provider_.log())
      if (r["path"] == path) found = r;
    return found;
  }

  test::TempDir dir_;
  test::FakeKeyStore keys_;
  std::unique_ptr<RecordStore> store_;
  test::StandInProvider provider_;
  // Read once per test, so every minted iat and exp and every expected expiresAt refer to the same
  // instant.
  std::int64_t now_ = system_unix_time();
};

// The granted scope need not equal the requested one: it lacks resource.invoke and still succeeds,
// while a scope without chatgpt.tokens.use.direct fails in the failure table.
const json kChatgptTokens = {{"access_token", "acceso-AAA"}, {"refresh_token", "renovacion-BBB"}, {"expires_in", 7200},
                             {"scope", "openid profile email offline_access chatgpt.tokens.use.direct"}};

TEST_F(AuthorizationTest, AFirstChatgptConnectionRegistersAClientAndVerifiesTheIdentity) {
  // No stored credential: the page is asked with the placeholder client id, and the registered
  // client comes back in the redirect, matching the default aud claim.
  provider_answers(ProviderKind::openai, {{"client_id", "cliente-registrado"}}, kChatgptTokens);
  auto credential = authorize({});
  ASSERT_TRUE(credential.ok()) << credential.error();
  EXPECT_EQ(credential->clientId, "cliente-registrado");
  EXPECT_EQ(credential->subject, "usuario-1");
  EXPECT_EQ(credential->email, "contadora@example.mx");
  EXPECT_EQ(credential->accessToken, "acceso-AAA");
  EXPECT_EQ(credential->refreshToken, "renovacion-BBB");
  // expiresAt is the test clock plus expires_in, so now_ + 7200 here.
  EXPECT_EQ(credential->expiresAt, static_cast<std::uint64_t>(now_ + 7200));
  EXPECT_EQ(credential->scopes, kChatgptTokens["scope"]);
  // An OpenAI authorization carries no client secret and leaves the model empty.
  EXPECT_EQ(credential->clientSecret, "");
  EXPECT_EQ(credential->model, "");
  EXPECT_EQ(credential->idToken.substr(0, 3), "eyJ");

  // The authorization page was asked for exactly these parameters, in this order.
  json page = last_request("/openai/api/accounts/authorize");
  const json& q = page["query"];
  EXPECT_EQ(q["client_id"], "dynamic_agent_client");
  // rfind(prefix, 0) == 0 is a prefix test: the redirect goes to the loopback listener on whatever
  // port it bound.
  EXPECT_EQ(q["redirect_uri"].get<std::string>().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(q["redirect_uri"].get<std::string>().substr(q["redirect_uri"].get<std::string>().rfind('/')), "/callback");
  EXPECT_EQ(q["response_type"], "code");
  // State, nonce and challenge are each 43 characters; for the S256 challenge that is the unpadded
  // base64url length of a 32-byte SHA-256 digest.
  EXPECT_EQ(q["state"].get<std::string>().size(), 43u);
  EXPECT_EQ(q["nonce"].get<std::string>().size(), 43u);
  EXPECT_NE(q["state"], q["nonce"]);
  EXPECT_EQ(q["code_challenge_method"], "S256");
  EXPECT_EQ(q["code_challenge"].get<std::string>().size(), 43u);
  EXPECT_EQ(q["scope"], "openid profile email offline_access resource.invoke chatgpt.tokens.use.direct");
  EXPECT_EQ(q["resource"], provider_.origin() + "/openai-api/v1");
  EXPECT_EQ(q["agent_name_hint"], "Ledgora");
  EXPECT_FALSE(q.contains("id_token_hint"));
  // The first authorization writes the host id into the store's settings, where the second one
  // finds it again.
  auto host_id = store_->get_record("settings", "openai-host-id");
  ASSERT_TRUE(host_id.ok() && host_id->has_value());
  EXPECT_EQ(q["ext_agent_host_id"], **host_id);
  EXPECT_EQ((**host_id).get<std::string>().size(), 45u);
  // The registered client is the caller's to keep, once the user has recognised the account.
  EXPECT_FALSE(store_->get_record("settings", "pending-openai-registration")->has_value());

  // The code went back with the verifier (the stand-in provider checked it against the
  // challenge) and the same redirect address.
  json token = last_request("/openai/api/accounts/oauth/token");
  EXPECT_EQ(token["form"]["grant_type"], "authorization_code");
  EXPECT_EQ(token["form"]["client_id"], "cliente-registrado");
  EXPECT_EQ(token["form"]["code"], "codigo-de-prueba");
  EXPECT_EQ(token["form"]["redirect_uri"], q["redirect_uri"]);
  EXPECT_EQ(token["form"]["code_verifier"].get<std::string>().size(), 43u);
  EXPECT_EQ(token["form"]["resource"], provider_.origin() + "/openai-api/v1");
  // Recomputing the challenge from the verifier that was sent ties the two requests together: a
  // verifier from another attempt would give a different challenge.
  EXPECT_EQ(code_challenge(token["form"]["code_verifier"].get<std::string>()), q["code_challenge"]);

  // A second authorization keeps the host id and draws new secrets.
  ASSERT_TRUE(authorize({}).ok());
  // last_request keeps the most recent match, so this is the second authorization's query.
  json again = last_request("/openai/api/accounts/authorize")["query"];
  EXPECT_EQ(again["ext_agent_host_id"], q["ext_agent_host_id"]);
  EXPECT_NE(again["state"], q["state"]);
  EXPECT_NE(again["code_challenge"], q["code_challenge"]);
}

TEST_F(AuthorizationTest, AStoredConnectionKeepsItsClientAndMustComeBackAsTheSameAccount) {
  Credential stored;
  stored.clientId = "cliente-registrado";
  stored.subject = "usuario-1";
  stored.idToken = "identidad-previa";
  // The redirect names no client, so the client id comes from the stored credential; without one
  // the same redirect fails with kNoClientRegistration.
  provider_answers(ProviderKind::openai, json::object(), kChatgptTokens);
  // Positional fields: no Google client, the stored credential, and a null store that authorize()
  // fills in.
  ASSERT_TRUE(authorize({std::nullopt, stored, nullptr}).ok());
  json q = last_request("/openai/api/accounts/authorize")["query"];
  EXPECT_EQ(q["client_id"], "cliente-registrado");
  // The address passes through the browser's command line, which every local user can read: the
  // stored identity token stays out of it.
  EXPECT_FALSE(q.contains("id_token_hint"));
  EXPECT_EQ(page_address().find("identidad-previa"), std::string::npos);
  // The name hint goes only with a first registration, not with a stored client.
  EXPECT_FALSE(q.contains("agent_name_hint"));

  // A bare record that only remembers the client sends neither hint.
  Credential bare;
  bare.clientId = "cliente-registrado";
  ASSERT_TRUE(authorize({std::nullopt, bare, nullptr}).ok());
  q = last_request("/openai/api/accounts/authorize")["query"];
  EXPECT_FALSE(q.contains("id_token_hint"));
  EXPECT_FALSE(q.contains("agent_name_hint"));

  // Same client, but the identity names another subject: refused as another account.
  provider_answers(ProviderKind::openai, json::object(), kChatgptTokens, {{"sub", "usuario-2"}});
  EXPECT_EQ(authorize({std::nullopt, stored, nullptr}).error(), msg::kOtherAccount);
  // The redirect names a client other than the stored one, so the connection is refused rather
  // than switched over.
  provider_answers(ProviderKind::openai, {{"client_id", "otro-cliente"}}, kChatgptTokens);
  EXPECT_EQ(authorize({std::nullopt, stored, nullptr}).error(), msg::kClientChanged);
}

TEST_F(AuthorizationTest, EachFailureEndsWithItsSentence) {
  const ProviderKind openai = ProviderKind::openai;
  json no_scope = kChatgptTokens;
  no_scope.erase("scope");
  json other_scope = kChatgptTokens;
  other_scope["scope"] = "openid chatgpt.tokens.use";
  json no_access = kChatgptTokens;
  no_access.erase("access_token");
  json text_expiry = kChatgptTokens;
  // A textual expires_in does not fail the flow; the expected expiry is then now_ + 3600, the same
  // as in the Google case, whose answer has no expires_in at all.
  text_expiry["expires_in"] = "7200";
  struct Case {
    const char* what;
    json redirect;
    json answer;
    json claims;
    std::string outcome;  // the message, or "" for success
  };
  const std::string registered = "cliente-registrado";
  const Case cases[] = {
      {"declined in the browser", {{"code", nullptr}, {"error", "access_denied"}}, kChatgptTokens, json::object(),
       std::string(msg::kAuthorizationDeclined)},
      {"no client registered", json::object(), kChatgptTokens, json::object(), std::string(msg::kNoClientRegistration)},
      {"the placeholder given back", {{"client_id", "dynamic_agent_client"}}, kChatgptTokens, json::object(),
       std::string(msg::kNoClientRegistration)},
      {"no ChatGPT scope", {{"client_id", registered}}, other_scope, json::object(), std::string(msg::kNoChatgptScope)},
      {"no scope at all", {{"client_id", registered}}, no_scope, json::object(), std::string(msg::kNoChatgptScope)},
      {"no access token", {{"client_id", registered}}, no_access, json::object(), std::string(msg::kNoAccessToken)},
      {"identity for another client", {{"client_id", registered}}, kChatgptTokens, {{"aud", "otro"}}, std::string(msg::kTokenRefused)},
      {"identity without the nonce", {{"client_id", registered}}, kChatgptTokens, {{"nonce", nullptr}}, std::string(msg::kIdentityMismatch)},
      {"expires_in as text", {{"client_id", registered}}, text_expiry, json::object(), ""},
  };
  for (const auto& c : cases) {
    // Each case sets its routes again, so a case's redirect, answer or claims never carry over to
    // the next.
    provider_answers(openai, c.redirect, c.answer, c.claims);
    auto result = authorize({});
    if (c.outcome.empty()) {
      ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
      EXPECT_EQ(result->expiresAt, static_cast<std::uint64_t>(now_ + 3600)) << c.what;
    } else {
      ASSERT_FALSE(result.ok()) << c.what;
      EXPECT_EQ(result.error(), c.outcome) << c.what;
    }
  }

  // No identity token in the answer; a refused exchange; nobody at the token endpoint.
  provider_.set_routes({{"/openai/api/accounts/oauth/token", {{"body", kChatgptTokens}}}});
  // set_routes replaces only the paths it names, so the authorize route from the last case still
  // answers; a plain body with no mint leaves the answer without an identity token.
  EXPECT_EQ(authorize({}).error(), msg::kNoIdentityToken);
  provider_.set_routes({{"/openai/api/accounts/oauth/token", {{"status", 400}, {"body", {{"error", "invalid_grant"}}}}}});
  // A 400 with invalid_grant at the exchange gives the session sentence, written out here rather
  // than through a constant.
  EXPECT_EQ(authorize({}).error(), "La sesión ya no es válida. Vuelve a conectar tu cuenta.");

  // Without a browser, or without an answer in time.
  EXPECT_EQ(authorize({}, [](const std::string&) -> Result<void> { return fail("sin navegador"); }).error(),
            msg::kBrowserUnavailable);
  AuthorizationInput input;
  input.store = store_.get();
  // A browser that reports success but never visits the page leaves the listener waiting; with the
  // first duration cut to 800 ms the flow ends with the timeout message instead of waiting a
  // minute.
  AuthorizationServices silent{provider_.endpoints(), [](const std::string&) -> Result<void> { return {}; },
                               [this] { return now_; }, {std::chrono::milliseconds(800), std::chrono::seconds(5)}};
  EXPECT_EQ(run_authorization(input, silent).error(), msg::kAuthorizationTimedOut);
}

TEST_F(AuthorizationTest, AGoogleConnectionAsksForTheDriveFileScopeAndKeepsItsSecret) {
  const std::string drive = provider_.origin() + "/googleapis/auth/drive.file";
  json tokens = {{"access_token", "acceso-G"}, {"refresh_token", "renovacion-G"}, {"scope", "openid email " + drive}};
  provider_answers(ProviderKind::google, {{"client_id", "ignorado"}}, tokens, {{"iss", provider_.origin().substr(8) + "/google"}});
  AuthorizationInput input{GoogleClient{"cliente-google", "secreto-google"}, std::nullopt, nullptr};
  auto credential = authorize(input);
  ASSERT_TRUE(credential.ok()) << credential.error();
  EXPECT_EQ(credential->clientId, "cliente-google");
  EXPECT_EQ(credential->clientSecret, "secreto-google");
  // The answer has no expires_in, and the expiry is still now_ + 3600.
  EXPECT_EQ(credential->expiresAt, static_cast<std::uint64_t>(now_ + 3600));
  json q = last_request("/google/o/oauth2/v2/auth")["query"];
  EXPECT_EQ(q["scope"], "openid email " + drive);
  EXPECT_EQ(q["access_type"], "offline");
  EXPECT_EQ(q["prompt"], "consent");
  EXPECT_FALSE(q.contains("resource"));
  EXPECT_FALSE(q.contains("ext_agent_host_id"));
  json token = last_request("/google-token/token");
  EXPECT_EQ(token["form"]["client_secret"], "secreto-google");
  EXPECT_FALSE(token["form"].contains("resource"));
  // Only OpenAI authorizations create the host id record.
  EXPECT_FALSE(store_->get_record("settings", "openai-host-id")->has_value()) << "Google needs no host id";

  // The drive.file scope is required: an answer granting only openid and email is refused with
  // kNoDriveScope.
  tokens["scope"] = "openid email";
  provider_answers(ProviderKind::google, json::object(), tokens);
  EXPECT_EQ(authorize(input).error(), msg::kNoDriveScope);
}

}  // namespace
}  // namespace ledgora::oauth
