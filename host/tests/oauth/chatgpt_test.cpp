// The ChatGPT commands against a stand-in provider over HTTPS: connecting through the stand-in
// browser, the model catalogue, and questions whose answers arrive as server-sent events with
// pauses, cuts, stalls and refusals.
#include "oauth/chatgpt.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "account_fixture.hpp"

namespace ledgora::oauth {
namespace {

using nlohmann::json;
namespace msg = messages;

// One event of the Responses API stream, as the service writes it.
std::string event(const json& value) { return "data: " + value.dump() + "\n\n"; }
// A text fragment; the answer is the concatenation of the deltas read before the completion event.
std::string delta(const std::string& text) { return event({{"type", "response.output_text.delta"}, {"delta", text}}); }
// Reading ends at this event: anything after it in a stream is ignored.
const std::string kCompleted = event({{"type", "response.completed"}, {"response", {{"status", "completed"}}}});

// A hidden entry, a listed one with a display name, one whose slug is a number, and a listed one
// without a display name. After connecting, only gpt-uno and gpt-dos are offered, gpt-dos under
// "Modelo de tu cuenta", and gpt-uno, the first listed, becomes the model.
const json kCatalogue = {{"models",
                          {{{"slug", "oculto"}, {"visibility", "hide"}, {"display_name", "Oculto"}},
                           {{"slug", "gpt-uno"}, {"visibility", "list"}, {"display_name", "GPT Uno"}},
                           {{"slug", 7}, {"visibility", "list"}},
                           {{"slug", "gpt-dos"}, {"visibility", "list"}}}}};

const json kTokens = {{"access_token", "acceso-AAA"}, {"refresh_token", "renovacion-BBB"}, {"expires_in", 7200},
                      {"scope", "openid profile email offline_access chatgpt.tokens.use.direct"}};

class ChatgptTest : public test::AccountTest {
 protected:
  // The authorization page redirects with `redirect`; the token endpoint answers kTokens and an
  // identity token for the registered client.
  void authorization_answers(json redirect = {{"client_id", "cliente-registrado"}}) {
    // The audience is the registered client, so the minted identity fits the client the redirect
    // hands back.
    json claims = {{"iss", provider_.origin() + "/openai"}, {"aud", "cliente-registrado"}, {"sub", "usuario-1"},
                   {"email", "contadora@example.mx"}, {"nonce", "$nonce"}, {"iat", now_}, {"exp", now_ + 3600}};
    // set_routes merges by path, which is why the authorize, token and models routes set by
    // separate helpers all answer within one connection.
    provider_.set_routes({{"/openai/api/accounts/authorize", {{"kind", "authorize"}, {"redirect", redirect}}},
                          {"/openai/api/accounts/oauth/token", {{"kind", "token"}, {"answer", kTokens}, {"mint", {{"claims", claims}}}}}});
  }
  void catalogue(json route) { provider_.set_routes({{"/openai-api/v1/models", route}}); }
  void responses(json route) { provider_.set_routes({{"/openai-api/v1/responses", route}}); }
  void stream(json pieces, const std::string& end = "end") {
    responses({{"kind", "stream"}, {"pieces", pieces}, {"end", end}});
  }

  // A stored connection, as a finished `chatgpt_connect` leaves it.
  void connected(std::string model = "gpt-uno", std::int64_t expires_in = 3600,
                 std::string scopes = "openid chatgpt.tokens.use.direct") {
    // Positional fields: client, subject, email, access and refresh tokens, identity token,
    // expiry, scopes, an empty secret and the model. A negative `expires_in` stores an access
    // token that has already expired.
    Credential c{"cliente-registrado", "usuario-1", "contadora@example.mx", "acceso-AAA", "renovacion-BBB", "identidad",
                 static_cast<std::uint64_t>(now_ + expires_in), std::move(scopes), "", std::move(model)};
    // Saved straight into the store without any authorization, so question tests need neither the
    // browser nor the token route.
    ASSERT_TRUE(save_connection(*store_, ProviderKind::openai, c).ok());
  }

  // An authorization, which waits for the user to recognise the account...
  Result<ChatgptStatus> authorize(bool new_account = false) {
    // Ends with the account shown and awaiting confirmation; what it learnt stays in awaiting_
    // until confirm() keeps or drops it.
    return chatgpt_connect(*store_, lock_, awaiting_, services(), new_account);
  }
  // ...and the user's answer.
  Result<ChatgptStatus> confirm(bool keep) { return chatgpt_confirm(*store_, lock_, awaiting_, services(), keep); }
  // Connecting as the user does when the account shown is theirs.
  Result<ChatgptStatus> connect(bool new_account = false) {
    auto asked = authorize(new_account);
    if (!asked) return asked;
    EXPECT_TRUE(asked->awaiting_confirmation);
    // Only a confirmed account is stored and has its catalogue fetched.
    return confirm(true);
  }
  bool pending_registration() { return store_->get_record("settings", "pending-openai-registration")->has_value(); }
  Result<std::string> ask(const std::string& text = "¿Qué significa?", const std::string& context = "{}") {
    // Every question goes through the fixture's services, so the stream's idle limit is the
    // default two seconds.
    return chatgpt_ask(*store_, lock_, services(), text, context);
  }
  ChatgptStatus status() {
    auto s = chatgpt_status(*store_);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    // A failed status read is reported and then stands in as an empty status, so comparisons fail
    // visibly instead of crashing.
    return s.ok() ? *s : ChatgptStatus{};
  }
  Credential stored() {
    auto c = load_connection(*store_, ProviderKind::openai);
    EXPECT_TRUE(c.ok() && c->has_value());
    // Returns an empty Credential when nothing is stored, after reporting it.
    return c.ok() && c->has_value() ? **c : Credential{};
  }

  // The state shared between chatgpt_connect and chatgpt_confirm; it must outlive each call, so it
  // is a fixture member and not a local.
  AwaitingConfirmation awaiting_;
};

TEST_F(ChatgptTest, AFirstConnectionRegistersAClientChoosesTheFirstListedModelAndSurvivesADisconnect) {
  // status_json writes null for a missing email or model and an empty list of models.
  EXPECT_EQ(status_json(status()), json::parse(R"({"connected":false,"email":null,"model":null,"models":[]})"));
  authorization_answers();
  catalogue({{"body", kCatalogue}});
  // Nothing is kept until the user says the account is theirs.
  auto asked = authorize();
  ASSERT_TRUE(asked.ok()) << asked.error();
  // The "confirm" key appears only while an account awaits the user's answer.
  EXPECT_EQ(status_json(*asked).dump(),
            R"({"confirm":true,"connected":false,"email":"contadora@example.mx","model":null,"models":[]})");
  EXPECT_EQ(status_json(status()), json::parse(R"({"connected":false,"email":null,"model":null,"models":[]})"));
  EXPECT_FALSE(pending_registration());
  // Nothing leaves for the catalogue before confirmation: the access token is not yet used.
  EXPECT_TRUE(requests_to("/openai-api/v1/models").empty());
  auto connected = confirm(true);
  ASSERT_TRUE(connected.ok()) << connected.error();
  // The catalogue is fetched with the new access token once the account is confirmed, and its
  // models appear only in this answer.
  EXPECT_EQ(status_json(*connected).dump(),
            R"({"connected":true,"email":"contadora@example.mx","model":"gpt-uno","models":[)"
            R"({"display_name":"GPT Uno","slug":"gpt-uno"},{"display_name":"Modelo de tu cuenta","slug":"gpt-dos"}]})");
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize")[0]["query"]["client_id"], "dynamic_agent_client");
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize")[0]["query"]["agent_name_hint"], "Ledgora");
  EXPECT_EQ(requests_to("/openai-api/v1/models")[0]["authorization"], "Bearer acceso-AAA");
  EXPECT_FALSE(store_->get_record("settings", "pending-openai-registration")->has_value());
  // Read from the store, the status lists no models: they are known only in a connection's answer.
  EXPECT_EQ(status_json(status()).dump(), R"({"connected":true,"email":"contadora@example.mx","model":"gpt-uno","models":[]})");

  // Connecting again renews the same account with the same client and the same host id.
  ASSERT_TRUE(connect().ok());
  // The second authorize request in the log is the renewal, asked with the stored client and the
  // same host id.
  const json again = requests_to("/openai/api/accounts/authorize")[1]["query"];
  EXPECT_EQ(again["client_id"], "cliente-registrado");
  // The stored identity token never goes into the address, which other local users can read.
  EXPECT_FALSE(again.contains("id_token_hint"));
  EXPECT_EQ(again["ext_agent_host_id"], requests_to("/openai/api/accounts/authorize")[0]["query"]["ext_agent_host_id"]);

  provider_.set_routes({{"/openai/revoke", {{"body", json::object()}}}});
  ASSERT_TRUE(disconnect_chatgpt(*store_, lock_, provider_.endpoints()).ok());
  // After disconnecting, the email and model are still shown, only connected turns false.
  EXPECT_EQ(status_json(status()).dump(), R"({"connected":false,"email":"contadora@example.mx","model":"gpt-uno","models":[]})");
  // With nothing awaiting, confirming is refused rather than treated as a new connection.
  EXPECT_EQ(confirm(true).error(), msg::kNothingToConfirm);
}

TEST_F(ChatgptTest, AnAccountTheUserDoesNotRecogniseIsForgottenWithItsClient) {
  authorization_answers();
  catalogue({{"body", kCatalogue}});
  auto asked = authorize();
  ASSERT_TRUE(asked.ok()) << asked.error();
  // Declining drops everything the authorization brought: status, pending client and credential.
  auto declined = confirm(false);
  ASSERT_TRUE(declined.ok()) << declined.error();
  EXPECT_EQ(status_json(*declined).dump(), R"({"connected":false,"email":null,"model":null,"models":[]})");
  EXPECT_EQ(status_json(status()).dump(), R"({"connected":false,"email":null,"model":null,"models":[]})");
  EXPECT_FALSE(pending_registration());
  EXPECT_TRUE(store_->list_records("credential")->empty());
  EXPECT_EQ(confirm(true).error(), msg::kNothingToConfirm) << "a declined account cannot be confirmed later";

  // A stored connection stays as it was when a renewal is declined.
  connected();
  const Credential before = stored();
  ASSERT_TRUE(authorize().ok());
  ASSERT_TRUE(confirm(false).ok());
  // A declined renewal leaves the earlier credential exactly as it was.
  EXPECT_EQ(stored(), before);
}

TEST_F(ChatgptTest, AFailedConnectionOrADisconnectForgetsAPendingClient) {
  // A client remembered from elsewhere that the server does not give back.
  ASSERT_TRUE(store_->put_record("settings", "pending-openai-registration", json{{"clientId", "cliente-ajeno"}}).ok());
  authorization_answers();
  // The redirect hands back another client, so the attempt fails with kClientChanged and the
  // pending client is dropped.
  EXPECT_EQ(authorize().error(), msg::kClientChanged);
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize")[0]["query"]["client_id"], "cliente-ajeno");
  EXPECT_FALSE(pending_registration());
  // So the next attempt asks for a registration again, and succeeds.
  catalogue({{"body", kCatalogue}});
  ASSERT_TRUE(connect().ok());
  // With the pending client gone, the next authorize request carries the placeholder again.
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize")[1]["query"]["client_id"], "dynamic_agent_client");
  EXPECT_EQ(stored().clientId, "cliente-registrado");

  ASSERT_TRUE(store_->put_record("settings", "pending-openai-registration", json{{"clientId", "cliente-ajeno"}}).ok());
  provider_.set_routes({{"/openai/revoke", {{"body", json::object()}}}});
  // Disconnecting clears a pending registration too, even one that no connection used.
  ASSERT_TRUE(disconnect_chatgpt(*store_, lock_, provider_.endpoints()).ok());
  EXPECT_FALSE(pending_registration());
}

// Another local user's process reads the authorization address from the browser's command line
// and signs in with its own account before the user's browser (which takes two seconds to start)
// gets there. Its callback is taken, but the account it brings is shown to the user, who does not
// recognise it: nothing of it is kept, and the next connection is the user's own.
TEST_F(ChatgptTest, AnotherUsersCallbackCannotConnectTheirAccount) {
  test::install_stand_in_browser(provider_.ca_file(), 2);
  auto identity = [&](const std::string& client, const std::string& sub, const std::string& email) {
    return json{{"claims", {{"iss", provider_.origin() + "/openai"}, {"aud", client}, {"sub", sub}, {"email", email},
                            {"nonce", "$nonce"}, {"iat", now_}, {"exp", now_ + 3600}}}};
  };
  // An array route gives one answer per visit: the first with the intruder's client and identity,
  // the next with the user's.
  provider_.set_routes({{"/openai/api/accounts/authorize",
                         json::array({{{"kind", "authorize"}, {"redirect", {{"client_id", "cliente-del-intruso"}}}},
                                      {{"kind", "authorize"}, {"redirect", {{"client_id", "cliente-registrado"}}}}})},
                        {"/openai/api/accounts/oauth/token",
                         json::array({{{"kind", "token"}, {"answer", kTokens}, {"mint", identity("cliente-del-intruso", "intruso", "intruso@example.com")}},
                                      {{"kind", "token"}, {"answer", kTokens}, {"mint", identity("cliente-registrado", "usuario-1", "contadora@example.mx")}}})}});
  catalogue({{"body", kCatalogue}});
  // The script is given the provider's CA file and the path fragment it looks for in the
  // authorization address.
  auto intruder = platform::ChildProcess::start(
      {{"/usr/bin/python3", std::string(LEDGORA_OAUTH_TEST_DIR) + "/intruder.py", provider_.ca_file(), "api/accounts/authorize"}, {}, {}});
  ASSERT_TRUE(intruder.ok()) << intruder.error();

  auto asked = authorize();
  ASSERT_TRUE(asked.ok()) << asked.error();
  auto read = intruder->read_line(std::chrono::seconds(10));
  ASSERT_TRUE(read) << intruder->stderr_text();
  EXPECT_NE(read->find("state="), std::string::npos) << "the intruder did read the address";
  // The script prints the address it found, then "delivered" once the callback has been taken.
  EXPECT_EQ(intruder->read_line(std::chrono::seconds(10)), std::optional<std::string>("delivered"));
  // The account awaiting confirmation is the intruder's, which is exactly what the user is asked
  // to recognise.
  EXPECT_EQ(asked->email, std::optional<std::string>("intruso@example.com"));
  EXPECT_TRUE(asked->awaiting_confirmation);
  EXPECT_FALSE(pending_registration()) << "the intruder's client is not remembered before the user confirms";
  EXPECT_TRUE(store_->list_records("credential")->empty());

  // Declining discards the intruder's client along with its tokens.
  ASSERT_TRUE(confirm(false).ok());
  EXPECT_FALSE(status().connected);
  EXPECT_FALSE(pending_registration());

  // The user's own attempt starts from scratch and connects the user's account.
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the first attempt's late browser is done
  auto own = connect();
  ASSERT_TRUE(own.ok()) << own.error();
  EXPECT_EQ(own->email, std::optional<std::string>("contadora@example.mx"));
  EXPECT_EQ(stored().clientId, "cliente-registrado");
  // A fresh registration: the request carries the placeholder client id, since the intruder's
  // client was never kept.
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize").back()["query"]["client_id"], "dynamic_agent_client");
}

TEST_F(ChatgptTest, AConnectionWhoseCatalogueFailsStaysStoredWithoutAModelAndTheNextAttemptReusesItsClient) {
  authorization_answers();
  // A 500 with an HTML body at the catalogue, after the account has been confirmed.
  catalogue({{"status", 500}, {"body", "<html>caído</html>"}, {"type", "text/html"}});
  auto first = connect();
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error(), msg::kServiceAnswerInvalid);
  // The account was confirmed: it stays, and so does its client.
  EXPECT_EQ(status_json(status()).dump(), R"({"connected":true,"email":"contadora@example.mx","model":null,"models":[]})");
  // The pending registration is cleared only once a connection fully succeeds; here it stays, and
  // the next attempt's client_id shows it reused.
  EXPECT_TRUE(store_->get_record("settings", "pending-openai-registration")->has_value());

  // Only hidden models: connected, yet nothing to use.
  catalogue({{"body", {{"models", {{{"slug", "oculto"}, {"visibility", "hide"}}}}}}});
  auto second = connect();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), msg::kNoModelAfterConnecting);
  EXPECT_EQ(requests_to("/openai/api/accounts/authorize")[1]["query"]["client_id"], "cliente-registrado");

  // A body without a "models" list is not a catalogue at all, a different message from an empty
  // list.
  catalogue({{"body", {{"data", json::array()}}}});
  EXPECT_EQ(connect().error(), msg::kNoModelCatalogue);
}

// ---- questions ----------------------------------------------------------------------------------

TEST_F(ChatgptTest, AQuestionIsSentAsTheServiceExpectsAndItsStreamedAnswerIsCollected) {
  // The stored model is not in the catalogue, so the question must pick another one.
  connected("modelo-retirado");
  catalogue({{"body", kCatalogue}});
  // A comment line, an event line with CRLF, a stray "[DONE]" in the middle and pauses of 0.3 s,
  // all below the two-second idle limit, still give the whole answer.
  stream({": comentario\n", "event: response.output_text.delta\r\n", delta("La cuenta "), json{{"pause", 0.3}},
          "data: [DONE]\n", delta("102.01 es "), json{{"pause", 0.3}}, delta("Bancos."), kCompleted});
  // Surrounding spaces are not trimmed: the prompt below carries the question exactly as given.
  auto answer = ask("  ¿Qué es la 102.01? ", R"({"jurisdiction":"MX"})");
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(*answer, "La cuenta 102.01 es Bancos.");

  const json sent = requests_to("/openai-api/v1/responses")[0];
  EXPECT_EQ(sent["authorization"], "Bearer acceso-AAA");
  const json body = json::parse(sent["raw"].get<std::string>());
  EXPECT_EQ(body["model"], "gpt-uno");  // the retired model gave way to the first listed one...
  EXPECT_EQ(stored().model, "gpt-uno");  // ...and the choice was saved
  EXPECT_EQ(body["store"], false);
  EXPECT_EQ(body["stream"], true);
  EXPECT_EQ(body["instructions"], kAssistantInstructions);
  // The input is "Pregunta:\n" + question + "\n\nInformación seleccionada por el usuario:\n" +
  // context, as one text part from the user.
  EXPECT_EQ(body["input"], json::parse(R"([{"role":"user","content":[{"type":"input_text","text":)"
                                       R"("Pregunta:\n  ¿Qué es la 102.01? \n\nInformación seleccionada por el usuario:\n{\"jurisdiction\":\"MX\"}"}]}])"));
  // The account lock is released once the answer is in.
  EXPECT_FALSE(lock_.held());
}

TEST_F(ChatgptTest, EveryFailedQuestionEndsInItsMessageAndReleasesTheLock) {
  connected();
  catalogue({{"body", kCatalogue}});
  // The same error code means the usage limit whether it comes with an HTTP 429 or in an error
  // event.
  const std::string usage_limit = R"({"error":{"code":"subscription_sharing_usage_limit_exceeded","message":"x"}})";
  struct Case {
    const char* name;
    json route;
    std::string_view message;
  };
  // The status and the error code, when the body has one, go into the generic sentence; without a
  // JSON code the sentence says request_failed.
  const std::vector<Case> cases = {
      {"401 with JSON", {{"status", 401}, {"body", {{"error", {{"code", "token_expired"}}}}}},
       "El servicio rechazó la solicitud (401; token_expired). Revisa tu cuenta, permisos y conexión."},
      {"403 without a body", {{"status", 403}, {"body", ""}},
       "El servicio rechazó la solicitud (403; request_failed). Revisa tu cuenta, permisos y conexión."},
      {"429 usage limit", {{"status", 429}, {"body", json::parse(usage_limit)}}, msg::kUsageLimit},
      {"500 with HTML", {{"status", 500}, {"body", "<html>error</html>"}, {"type", "text/html"}},
       "El servicio rechazó la solicitud (500; request_failed). Revisa tu cuenta, permisos y conexión."},
      {"malformed event", {{"kind", "stream"}, {"pieces", {delta("Hola"), "data: {\"type\": \n"}}}, msg::kBadEvent},
      {"cut in the middle", {{"kind", "stream"}, {"pieces", {delta("Hola")}}, {"end", "cut"}}, msg::kStreamBroken},
      {"never ends", {{"kind", "stream"}, {"pieces", {delta("Hola")}}, {"end", "hang"}}, msg::kStreamBroken},
      {"ends without completion", {{"kind", "stream"}, {"pieces", {delta("Hola")}}}, msg::kNoCompletion},
      {"completes without text", {{"kind", "stream"}, {"pieces", {delta(" \n "), kCompleted}}}, msg::kEmptyAnswer},
      {"error event", {{"kind", "stream"}, {"pieces", {"data: {\"type\":\"error\",\"error\":" + json::parse(usage_limit)["error"].dump() + "}\n"}}},
       msg::kUsageLimit},
      {"invalid text", {{"kind", "stream"}, {"pieces", {json{{"hex", "646174613a2022ff220a"}}}}}, msg::kInvalidText},
  };
  // One route per case, each question against the same stored connection.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    responses(c.route);
    const auto started = std::chrono::steady_clock::now();
    auto answer = ask();
    ASSERT_FALSE(answer.ok()) << *answer;
    EXPECT_EQ(answer.error(), c.message);
    // Each failure, including the stalled and cut streams, releases the lock.
    EXPECT_FALSE(lock_.held());
    // The stall ends at the idle limit (2 s here), not when the service gives up (60 s).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  }
}

TEST_F(ChatgptTest, NothingAfterTheCompletionIsWaitedForOrRead) {
  connected();
  catalogue({{"body", kCatalogue}});
  // The stream both hangs and breaks after the completion, and holds more text and a malformed
  // event.
  for (const std::string end : {"hang", "cut"}) {
    SCOPED_TRACE(end);
    stream({delta("Sí."), kCompleted, delta(" Y algo más"), "data: {\"type\": \n"}, end);
    const auto started = std::chrono::steady_clock::now();
    // With a 40 s idle limit, returning within 20 s shows the reader stopped at the completion
    // rather than waiting for the stream to end.
    auto answer = chatgpt_ask(*store_, lock_, services(std::chrono::seconds(40)), "¿Qué significa?", "{}");
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, "Sí.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "not the 40 s idle limit";
  }
}

TEST_F(ChatgptTest, TheAnswerIsReadAsItArrivesAndAnOversizedOneIsRefusedWithoutWaitingForItsEnd) {
  connected();
  catalogue({{"body", kCatalogue}});
  // 600,000 bytes of answer in 60 events, then a stream that stays open for a minute.
  json pieces = json::array();
  // 60 × 10,000 bytes = 600,000 bytes of text.
  for (int i = 0; i < 60; ++i) pieces.push_back(delta(std::string(10000, 'a')));
  responses({{"kind", "stream"}, {"pieces", pieces}, {"end", "hang"}});
  const auto started = std::chrono::steady_clock::now();
  auto answer = chatgpt_ask(*store_, lock_, services(std::chrono::seconds(40)), "¿Qué significa?", "{}");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), msg::kAnswerTooLarge);
  // The stream hangs for longer than the 40 s idle limit, so finishing within 20 s shows the
  // answer was refused while its bytes were arriving.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(ChatgptTest, TheQuestionAndItsContextAreBoundedBeforeAnythingIsSent) {
  connected();
  catalogue({{"body", kCatalogue}});
  stream({delta("Sí."), kCompleted});
  for (const auto& [text, context] : std::vector<std::pair<std::string, std::string>>{
           {" \n\t\u3000", "{}"}, {std::string(20001, 'a'), "{}"}, {"Hola", std::string(160001, 'x')}}) {
    EXPECT_EQ(ask(text, context).error(), msg::kQuestionTooLarge);
  }
  // The bounds are checked before anything is sent: not even the catalogue is requested.
  EXPECT_TRUE(requests_to("/openai-api/v1/models").empty());
  // 20,000 and 160,000 characters are still accepted, so both limits are inclusive.
  EXPECT_TRUE(ask(std::string(20000, 'a'), std::string(160000, 'x')).ok());
}

TEST_F(ChatgptTest, AQuestionNeedsAUsableConnection) {
  EXPECT_EQ(ask().error(), msg::kNotConnected);
  // A connection whose scopes lack chatgpt.tokens.use.direct cannot ask.
  connected("gpt-uno", 3600, "openid email");
  EXPECT_EQ(ask().error(), msg::kNoPlanScope);
  connected();
  catalogue({{"body", {{"models", json::array()}}}});
  // An empty list of models is kNoModels; an object without "models" is kNoModelCatalogue.
  EXPECT_EQ(ask().error(), msg::kNoModels);
  catalogue({{"status", 200}, {"body", json::object()}});
  EXPECT_EQ(ask().error(), msg::kNoModelCatalogue);
}

TEST_F(ChatgptTest, AnExpiredAccessTokenIsRenewedFirstAndARefusedRenewalDisconnects) {
  // The stored access token expired 10 s before now_.
  connected("gpt-uno", -10);
  catalogue({{"body", kCatalogue}});
  stream({delta("Sí."), kCompleted});
  provider_.set_routes({{"/openai/api/accounts/oauth/token",
                         {{"body", {{"access_token", "acceso-NUEVO"}, {"expires_in", 3600}}}}}});
  ASSERT_TRUE(ask().ok());
  // The renewal happens before the question is sent, with a refresh_token grant.
  EXPECT_EQ(requests_to("/openai/api/accounts/oauth/token")[0]["form"]["grant_type"], "refresh_token");
  EXPECT_EQ(requests_to("/openai-api/v1/responses")[0]["authorization"], "Bearer acceso-NUEVO");

  connected("gpt-uno", -10);
  // The second renewal is refused with invalid_grant.
  provider_.set_routes({{"/openai/api/accounts/oauth/token", {{"status", 400}, {"body", {{"error", "invalid_grant"}}}}}});
  EXPECT_EQ(ask().error(), msg::kInvalidGrant);
  EXPECT_FALSE(status().connected);
  // A refused renewal disconnects and forgets the refresh token.
  EXPECT_EQ(stored().refreshToken, "");
  // The count is still one, from the first half: after a refused renewal no question is sent.
  EXPECT_EQ(requests_to("/openai-api/v1/responses").size(), 1u);
}

TEST_F(ChatgptTest, AQuestionWaitsForTheAccountLock) {
  connected();
  catalogue({{"body", kCatalogue}});
  stream({delta("Sí."), kCompleted});
  // Holding the guard in an optional lets the test release the lock in the middle.
  std::optional<AccountLock::Guard> held(lock_.acquire());
  auto pending = std::async(std::launch::async, [this] { return ask(); });
  // The question waits on the lock before any request: not even the catalogue is fetched.
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
  EXPECT_TRUE(requests_to("/openai-api/v1/models").empty());
  held.reset();
  // Released, the question goes on and gives the answer.
  EXPECT_EQ(*pending.get(), "Sí.");
}

// ---- the event reader on its own ---------------------------------------------------------------

Result<std::string> read_stream(const std::vector<std::string>& chunks) {
  // Feeds the chunks in order and stops at the first failure feed() reports; otherwise finish()
  // gives the answer or its own error.
  AnswerStream stream;
  for (const auto& chunk : chunks)
    if (auto failed = stream.feed(chunk)) return fail(*failed);
  return stream.finish();
}

TEST(AnswerStreamTest, ReadsEventsWhateverTheLineEndsAndChunkBoundaries) {
  const std::string text = delta("Año ") + delta("fiscal 🇲🇽") + kCompleted;
  std::string crlf;
  // Every line feed becomes CRLF.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::vector<std::string> bytewise;
  for (char c : crlf) bytewise.emplace_back(1, c);
  std::string cr;  // lone CR line ends, and `data:` without its space
  // Every line feed becomes a lone CR.
  for (char c : text) cr += c == '\n' ? '\r' : c;
  std::string tight = text;
  // at + 5 is the space after "data:"; removing it each time leaves "data:" joined to its value.
  for (std::size_t at; (at = tight.find("data: ")) != std::string::npos;) tight.erase(at + 5, 1);
  for (const std::string& form : {text, crlf, cr, tight}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(*read_stream({form}), "Año fiscal 🇲🇽");
    std::vector<std::string> bytewise;
    for (char c : form) bytewise.emplace_back(1, c);
    EXPECT_EQ(*read_stream(bytewise), "Año fiscal 🇲🇽");
  }
  // A lone CR at the very end of the stream ends its line too.
  EXPECT_EQ(*read_stream({delta("x"), "data: " + json{{"type", "response.completed"}}.dump() + "\r"}), "x");
  // The last line may come without its line feed.
  EXPECT_EQ(*read_stream({delta("¡"), "data: " + json{{"type", "response.output_text.delta"}, {"delta", "!"}}.dump() + "\n" +
                                         "data: " + json{{"type", "response.completed"}}.dump()}),
            "¡!");
  // Nothing after the completion is read: neither more text, nor an error, nor broken bytes.
  EXPECT_EQ(*read_stream({delta("Listo."), kCompleted, delta(" Más"), event({{"type", "error"}}), "data: \xff\n",
                          std::string(5'000'000, 'x')}),
            "Listo.");
}

// A stream fed one byte at a time costs about what it costs whole: the line scan does not start
// over with every byte. A 3 MB line in one-byte chunks would take minutes if it did.
TEST(AnswerStreamTest, ALongLineInOneByteChunksIsReadInOnePass) {
  AnswerStream stream;
  // 400 kB of answer in one event, then a 3 MB comment line, each byte by byte.
  const std::string text = delta(std::string(400'000, 'a')) + ": " + std::string(3'000'000, 'b') + "\n" + kCompleted;
  const auto started = std::chrono::steady_clock::now();
  // feed() reports no failure for any byte; the 20 s bound shows that the partial line is not
  // scanned again from its start on each byte.
  for (char c : text) ASSERT_FALSE(stream.feed(std::string_view(&c, 1)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  auto answer = stream.finish();
  ASSERT_TRUE(answer.ok()) << answer.error();
  // The 3 MB comment line adds nothing to the answer.
  EXPECT_EQ(*answer, std::string(400'000, 'a'));
}

TEST(AnswerStreamTest, ErrorEventsBecomeTheServiceSentence) {
  const std::string generic = "El servicio rechazó la solicitud (400; ";
  struct Case {
    json event;
    std::string message;
  };
  // A response.incomplete whose error is null gives request_failed, one without a response gives
  // incomplete_response; for response.failed the code inside the response wins over the top-level
  // one. The sentence always reports 400.
  const std::vector<Case> cases = {
      {{{"type", "response.incomplete"}, {"response", {{"error", nullptr}}}}, generic + "request_failed). Revisa tu cuenta, permisos y conexión."},
      {{{"type", "response.incomplete"}}, generic + "incomplete_response). Revisa tu cuenta, permisos y conexión."},
      {{{"type", "response.failed"}, {"response", {{"error", {{"code", "server_error"}}}}}, {"error", {{"code", "otro"}}}},
       generic + "server_error). Revisa tu cuenta, permisos y conexión."},
      {{{"type", "error"}, {"error", {{"code", "subscription_sharing_usage_unavailable"}}}}, std::string(msg::kUsageUnavailable)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event.dump());
    // Each event sits between some text and a completion, so the error takes precedence over the
    // text already read.
    EXPECT_EQ(read_stream({delta("Hola"), event(c.event), kCompleted}).error(), c.message);
  }
  // A last line left without its line feed whose bytes are not valid UTF-8 gets its own message,
  // kLastLineInvalid.
  EXPECT_EQ(read_stream({delta("Hola"), "data: \xC3"}).error(), msg::kLastLineInvalid);
  // An event whose type is not text and data that is not an object are skipped rather than
  // refused.
  EXPECT_EQ(*read_stream({"data: {\"type\":7}\ndata: []\n", delta("x"), kCompleted}), "x");
}

}  // namespace
}  // namespace ledgora::oauth
