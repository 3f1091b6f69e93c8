// Stored connections in a real encrypted store; refresh and revocation against a stand-in
// provider over HTTPS.
#include "oauth/connections.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "stand_in_provider.hpp"
#include "support/fake_key_store.hpp"

namespace ledgora::oauth {
namespace {

using nlohmann::json;
namespace msg = messages;

// Positional fields: client id, subject, e-mail, access, refresh and ID tokens, expiry one hour
// after now, scopes, client secret and model. The store keys the record as
// provider:client:subject, for example "openai:cliente-registrado:usuario-1", and the empty client
// secret and "gpt-5" model are what later checks expect to survive.
Credential sample(std::int64_t now) {
  return {"cliente-registrado", "usuario-1", "contadora@example.mx", "acceso-secreto-AAA", "renovacion-secreta-BBB",
          "identidad-CCC",      static_cast<std::uint64_t>(now + 3600), "openid chatgpt.tokens.use.direct", "", "gpt-5"};
}

class ConnectionsTest : public testing::Test {
 protected:
  ConnectionsTest() {
    // The store is opened with keys_, so whatever it writes into dir_ is encrypted under the fake
    // key store's keys.
    auto opened = RecordStore::open(dir_.path(), keys_);
    EXPECT_TRUE(opened.ok());
    store_ = std::move(*opened);
  }
  Result<Credential> refresh(ProviderKind p, Credential c) {
    // The clock lambda reads now_ when it is called, not when it is created, so a test that moves
    // now_ moves the time the refresh logic sees.
    return refresh_connection(*store_, provider_.endpoints(), p, std::move(c), [this] { return now_; });
  }
  Credential loaded(ProviderKind p) {
    auto c = load_connection(*store_, p);
    // A missing or unreadable connection fails the test here but does not stop it. An empty
    // Credential is returned so later comparisons can still run.
    EXPECT_TRUE(c.ok() && c->has_value()) << (c.ok() ? "no connection" : c.error());
    return c.ok() && c->has_value() ? **c : Credential{};
  }
  json requests_to(const std::string& path) {
    // Filters the provider's log of received requests by path. Callers count the results or read
    // the "raw" form body and "query" of a request.
    json found = json::array();
    for (const auto& r : provider_.log())
      if (r["path"] == path) found.push_back(r);
    return found;
  }
  // Every file the store keeps on disk, whole.
  std::string database_bytes() {
    std::string all;
    // Concatenates every file in the directory, not only the main database file, so a plaintext
    // search covers anything else the store writes beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) all += test::read_bytes(entry.path());
    return all;
  }

  test::TempDir dir_;
  test::FakeKeyStore keys_;
  std::unique_ptr<RecordStore> store_;
  test::StandInProvider provider_;
  std::int64_t now_ = system_unix_time();
};

TEST_F(ConnectionsTest, ASavedConnectionIsTheActiveOneAndOnlyInTheEncryptedStore) {
  // Before any save, loading succeeds but holds no value: "no connection" is not an error.
  EXPECT_FALSE(load_connection(*store_, ProviderKind::openai)->has_value());
  Credential first = sample(now_);
  ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, first).ok());
  EXPECT_EQ(loaded(ProviderKind::openai), first);
  EXPECT_FALSE(load_connection(*store_, ProviderKind::google)->has_value()) << "one pointer per provider";

  // Another account becomes active; the first record stays.
  Credential second = first;
  // A new subject gives a new record key, so this save adds a second credential record and moves
  // the active pointer to it rather than overwriting the first.
  second.subject = "usuario-2";
  ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, second).ok());
  EXPECT_EQ(loaded(ProviderKind::openai), second);
  auto kept = store_->get_record("credential", "openai:cliente-registrado:usuario-1");
  ASSERT_TRUE(kept.ok() && kept->has_value());
  EXPECT_EQ(credential_from_json(**kept), first);
  // The active pointer is a settings record named "active-<provider>" whose value is the
  // credential record's key.
  EXPECT_EQ(*store_->get_record("settings", "active-openai"), json("openai:cliente-registrado:usuario-2"));

  // The tokens and the e-mail must not appear verbatim anywhere in the stored bytes.
  for (const char* secret : {"acceso-secreto-AAA", "renovacion-secreta-BBB", "identidad-CCC", "contadora@example.mx"})
    EXPECT_EQ(database_bytes().find(secret), std::string::npos) << secret << " is written in the clear";
}

TEST_F(ConnectionsTest, PointersAndRecordsThatCannotBeReadAreNoConnectionOrDamaged) {
  const std::string damaged(msg::kConnectionDamaged);
  json full = credential_json(sample(now_));
  json without_optional = full;
  without_optional.erase("clientSecret");
  without_optional.erase("model");
  json no_email = full;
  no_email.erase("email");
  json text_expiry = full;
  text_expiry["expiresAt"] = "1700000000";
  json negative_expiry = full;
  negative_expiry["expiresAt"] = -1;
  struct Case {
    const char* what;
    std::optional<json> pointer;
    std::optional<json> record;  // stored as openai:c:s
    std::string outcome;         // "none", "ok" or the message
  };
  // A pointer that is not a string reads as no connection, while a string pointer to an absent key
  // is damaged. Missing clientSecret and model load as empty, but a missing e-mail, a textual or
  // negative expiry, or a non-object record is damaged.
  const Case cases[] = {
      {"no pointer", std::nullopt, full, "none"},
      {"pointer holding a number", json(5), full, "none"},
      {"pointer to a missing record", json("openai:otro:otro"), full, damaged},
      {"record without the optional members", json("openai:c:s"), without_optional, "ok"},
      {"record without e-mail", json("openai:c:s"), no_email, damaged},
      {"expiry as text", json("openai:c:s"), text_expiry, damaged},
      {"negative expiry", json("openai:c:s"), negative_expiry, damaged},
      {"record that is a list", json("openai:c:s"), json::array(), damaged},
  };
  for (const auto& c : cases) {
    // The pointer is cleared first so the previous case's pointer cannot carry over into a case
    // that sets none.
    ASSERT_TRUE(store_->delete_record("settings", "active-openai").ok());
    if (c.pointer) {
      ASSERT_TRUE(store_->put_record("settings", "active-openai", *c.pointer).ok());
    }
    // The record is written in every case, even when the pointer is absent or names another key,
    // so only the pointer decides what is found.
    ASSERT_TRUE(store_->put_record("credential", "openai:c:s", *c.record).ok());
    auto result = load_connection(*store_, ProviderKind::openai);
    if (c.outcome == "none") {
      ASSERT_TRUE(result.ok()) << c.what;
      EXPECT_FALSE(result->has_value()) << c.what;
    } else if (c.outcome == "ok") {
      ASSERT_TRUE(result.ok() && result->has_value()) << c.what;
      EXPECT_EQ((*result)->clientSecret, "") << c.what;
      EXPECT_EQ((*result)->model, "") << c.what;
    } else {
      ASSERT_FALSE(result.ok()) << c.what;
      EXPECT_EQ(result.error(), c.outcome) << c.what;
    }
  }
}

TEST_F(ConnectionsTest, TokensAreRenewedOnlyWithinAMinuteOfExpiryAndSaved) {
  const std::string token_path = "/openai/api/accounts/oauth/token";
  provider_.set_routes({{token_path, {{"body", {{"access_token", "acceso-nuevo"}, {"expires_in", 1800}}}}}});
  Credential c = sample(now_);

  // 61 seconds before expiry the credential comes back unchanged and no token request is made. 59
  // seconds before expiry it is renewed, so the cut-off lies between the two.
  c.expiresAt = now_ + 61;
  EXPECT_EQ(*refresh(ProviderKind::openai, c), c) << "still good for more than a minute";
  EXPECT_TRUE(requests_to(token_path).empty());

  c.expiresAt = now_ + 59;
  auto renewed = refresh(ProviderKind::openai, c);
  ASSERT_TRUE(renewed.ok()) << renewed.error();
  EXPECT_EQ(renewed->accessToken, "acceso-nuevo");
  EXPECT_EQ(renewed->refreshToken, c.refreshToken) << "kept when the answer has none";
  EXPECT_EQ(renewed->idToken, c.idToken);
  EXPECT_EQ(renewed->scopes, c.scopes);
  // The new expiry is the injected now plus expires_in: now_ + 1800.
  EXPECT_EQ(renewed->expiresAt, static_cast<std::uint64_t>(now_ + 1800));
  EXPECT_EQ(loaded(ProviderKind::openai), *renewed) << "the renewed tokens are saved";
  auto sent = requests_to(token_path);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["raw"], "grant_type=refresh_token&client_id=cliente-registrado&refresh_token=renovacion-secreta-BBB&resource=" +
                                std::string("https%3A%2F%2F127.0.0.1%3A") + provider_.origin().substr(provider_.origin().rfind(':') + 1) +
                                "%2Fopenai-api%2Fv1");

  // An empty access token is renewed whatever the expiry says; new tokens replace the old ones.
  provider_.set_routes({{token_path, {{"body", {{"access_token", "acceso-3"}, {"refresh_token", "renovacion-3"},
                                                 {"id_token", "identidad-3"}, {"scope", "openid"}, {"expires_in", "1800"}}}}}});
  c.accessToken.clear();
  // The expiry is more than a day away, so only the empty access token can trigger this renewal.
  c.expiresAt = now_ + 100000;
  renewed = refresh(ProviderKind::openai, c);
  ASSERT_TRUE(renewed.ok()) << renewed.error();
  EXPECT_EQ((std::vector<std::string>{renewed->accessToken, renewed->refreshToken, renewed->idToken, renewed->scopes}),
            (std::vector<std::string>{"acceso-3", "renovacion-3", "identidad-3", "openid"}));
  // The string "1800" is not used, so the expiry falls back to an hour: now_ + 3600.
  EXPECT_EQ(renewed->expiresAt, static_cast<std::uint64_t>(now_ + 3600)) << "expires_in as text counts as absent";
}

TEST(Expiry, FollowsExpiresInOnlyWhenItIsAWholeNumber) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {R"({"expires_in":1800})", 1800}, {R"({"expires_in":0})", 0},      {R"({"expires_in":"1800"})", 3600},
      {R"({"expires_in":-5})", 3600},   {R"({"expires_in":1800.0})", 3600}, {R"({"expires_in":1.8e3})", 3600},
      {R"({})", 3600},
  };
  // expiry_from adds expires_in to now only for a non-negative integer. Zero gives 1000, while -5,
  // a string, 1800.0, 1.8e3 or a missing member all give the default 1000 + 3600.
  for (const auto& [answer, seconds] : cases) EXPECT_EQ(expiry_from(json::parse(answer), 1000), static_cast<std::uint64_t>(1000 + seconds)) << answer;
  // 1000 + UINT64_MAX would wrap to 999, and the expected value shows the sum saturates instead.
  EXPECT_EQ(expiry_from(json::parse(R"({"expires_in":18446744073709551615})"), 1000), UINT64_MAX);
}

TEST_F(ConnectionsTest, RefreshFailuresSayWhatToDo) {
  Credential c = sample(now_);
  // Expiry equal to now is inside the one-minute window, so every refresh below tries to renew.
  c.expiresAt = now_;
  ASSERT_TRUE(save_connection(*store_, ProviderKind::google, c).ok());

  Credential no_refresh = c;
  no_refresh.refreshToken.clear();
  // With no refresh token the call fails with kAuthorizationExpired and the route table is still
  // empty.
  EXPECT_EQ(refresh(ProviderKind::google, no_refresh).error(), msg::kAuthorizationExpired);

  provider_.set_routes({{"/google-token/token", {{"body", {{"token_type", "Bearer"}}}}}});
  // A token answer without access_token is reported as kNoRenewedSession.
  EXPECT_EQ(refresh(ProviderKind::google, c).error(), msg::kNoRenewedSession);

  auto directory = provider_.directory();
  // Port 1 on loopback has nothing listening, so the token endpoint cannot be reached and the
  // error is kRefreshUnreachable.
  directory.google_token = "https://127.0.0.1:1";
  EXPECT_EQ(refresh_connection(*store_, Endpoints(directory), ProviderKind::google, c, [this] { return now_; }).error(),
            msg::kRefreshUnreachable);

  // Google's form carries the client secret; a refresh token the provider no longer honours is
  // dropped together with the access token, and the account stays known.
  c.clientSecret = "secreto-de-cliente";
  provider_.set_routes({{"/google-token/token", {{"status", 400}, {"body", {{"error", "invalid_grant"}}}}}});
  // After an invalid_grant answer the stored record keeps the account and e-mail but loses all
  // three tokens, and its expiry becomes 0.
  EXPECT_EQ(refresh(ProviderKind::google, c).error(), "La sesión ya no es válida. Vuelve a conectar tu cuenta.");
  Credential after = loaded(ProviderKind::google);
  EXPECT_EQ((std::vector<std::string>{after.accessToken, after.refreshToken, after.idToken}), (std::vector<std::string>(3)));
  EXPECT_EQ(after.expiresAt, 0u);
  EXPECT_EQ(after.email, c.email);
  auto sent = requests_to("/google-token/token");
  // The Google form carries the client secret last, after the refresh token.
  EXPECT_EQ(sent.back()["raw"],
            "grant_type=refresh_token&client_id=cliente-registrado&refresh_token=renovacion-secreta-BBB&client_secret=secreto-de-cliente");
}

TEST_F(ConnectionsTest, DisconnectRevokesAtTheProviderAndWipesTheTokensHere) {
  AccountLock lock;
  std::vector<std::chrono::milliseconds> pauses;
  auto disconnect = [&] {
    // The injected pause records each requested delay instead of sleeping, so the retry schedule
    // can be checked without waiting.
    return disconnect_chatgpt(*store_, lock, provider_.endpoints(), [&](std::chrono::milliseconds d) { pauses.push_back(d); });
  };
  provider_.publish_identity();
  // With no stored connection, disconnecting succeeds and sends nothing.
  EXPECT_TRUE(disconnect().ok()) << "no connection: nothing to do";

  ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, sample(now_)).ok());
  provider_.set_routes({{"/openai/revoke", {{"body", json::object()}}}});
  ASSERT_TRUE(disconnect().ok());
  auto revoked = requests_to("/openai/revoke");
  ASSERT_EQ(revoked.size(), 1u);
  // Revocation sends the refresh token, not the access token, with a matching type hint.
  EXPECT_EQ(revoked[0]["raw"], "token=renovacion-secreta-BBB&token_type_hint=refresh_token&client_id=cliente-registrado");
  Credential after = loaded(ProviderKind::openai);
  EXPECT_EQ(after.accessToken + after.refreshToken + after.idToken, "");
  EXPECT_EQ(after.expiresAt, 0u);
  EXPECT_EQ(after.model, "gpt-5") << "the account, its e-mail and model stay";
  // The account lock is released once disconnect returns.
  EXPECT_FALSE(lock.held());

  // Nothing to revoke: nothing sent.
  ASSERT_TRUE(disconnect().ok());
  // The tokens are already wiped, so no second revocation request is made.
  EXPECT_EQ(requests_to("/openai/revoke").size(), 1u);

  // Three refusals: three attempts, 300 and 600 ms apart, the tokens wiped all the same.
  ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, sample(now_)).ok());
  provider_.set_routes({{"/openai/revoke", {{"status", 500}, {"body", json::object()}}}});
  EXPECT_EQ(disconnect().error(), msg::kRevocationUnconfirmed);
  // Four in total: the one earlier request plus three attempts. Between attempts the pause doubles
  // from 300 ms to 600 ms, and the error still comes back after the tokens are wiped.
  EXPECT_EQ(requests_to("/openai/revoke").size(), 4u);
  EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(300), std::chrono::milliseconds(600)}));
  EXPECT_EQ(loaded(ProviderKind::openai).refreshToken, "");

  // A revocation address on another host is never sent the token.
  ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, sample(now_)).ok());
  // The port is kept with its leading colon, for example ":8443", so it can be appended straight
  // after a host name.
  const std::string port = provider_.origin().substr(provider_.origin().rfind(':'));
  provider_.set_routes({{"/openai/.well-known/openid-configuration",
                         {{"body", {{"revocation_endpoint", "https://localhost" + port + "/openai/revoke"}}}}}});
  EXPECT_EQ(disconnect().error(), msg::kRevocationUnconfirmed);
  EXPECT_EQ(requests_to("/openai/revoke").size(), 4u);
  EXPECT_EQ(loaded(ProviderKind::openai).accessToken, "");
}

}  // namespace
}  // namespace ledgora::oauth
