// Identity tokens minted by PyJWT on a stand-in provider, checked by verify_identity_token against
// the provider's discovery document and key set over real HTTPS.
#include "oauth/identity_token.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "stand_in_provider.hpp"

namespace ledgora::oauth {
namespace {

using nlohmann::json;
namespace msg = messages;

// The client id every minted token names as its audience, and the one verify passes as expected;
// the cases that change aud, or pass a list without it, test refusal against it.
constexpr const char* kClient = "cliente-ledgora";
constexpr const char* kNonce = "n0nce-de-esta-solicitud-0123456789abcdefghi";

class IdentityTokenTest : public testing::Test {
 protected:
  // Runs before every test, so each test starts from the state publish_identity sets up on
  // provider_; tests that call set_routes change routes on top of that state.
  IdentityTokenTest() { provider_.publish_identity(); }

  // Baseline claims shared by both kinds; only the issuer path differs, the origin plus "/openai"
  // or "/google". With now_ = 1000, iat is 1000 and exp is 1600, ten minutes ahead, which the
  // good-token test reads back.
  json claims(ProviderKind p) const {
    return {{"iss", p == ProviderKind::openai ? provider_.origin() + "/openai" : provider_.origin() + "/google"},
            {"aud", kClient}, {"sub", "usuario-1"}, {"email", "contadora@example.mx"}, {"nonce", kNonce},
            {"iat", now_}, {"exp", now_ + 600}};
  }
  // The clock lambda returns the fixture's fixed now_, so the verifier and the minted claims share
  // one instant. Every timing case is then an exact offset, such as now_ - 30, and not a race with
  // the wall clock.
  Result<Claims> verify(ProviderKind p, const std::string& token, const std::string& nonce = kNonce) const {
    return verify_identity_token(provider_.endpoints(), p, token, kClient, nonce, [this] { return now_; });
  }
  // A token for `p` with `changes` merged into the usual claims (null removes a claim).
  std::string token(ProviderKind p, const json& changes = json::object(), json spec = json::object()) const {
    json c = claims(p);
    // Each change replaces or adds a claim by name, so {{"exp", now_ - 120}} yields the baseline
    // with only exp moved back two minutes.
    for (auto& [name, value] : changes.items()) {
      if (value.is_null()) c.erase(name);
      else c[name] = value;
    }
    // Only the claims key of spec is set here. Its other keys, such as alg, key, header,
    // header_text, payload_text or tamper, pass through to mint unchanged.
    spec["claims"] = c;
    return provider_.mint(spec);
  }
  // Key entries served at /__weak_jwks, read over HTTPS that trusts the provider's CA file. On
  // failure the EXPECT records it and an empty array comes back, so the caller adds no keys.
  json fetch_weak_keys() const {
    auto answer = HttpsClient(provider_.ca_file()).get(provider_.origin() + "/__weak_jwks");
    EXPECT_TRUE(answer.ok());
    return answer.ok() ? json::parse(answer->body)["keys"] : json::array();
  }
  // Counts logged requests whose path mentions jwks or certs; the bool from || adds 0 or 1 per
  // entry. The log is cumulative, so callers compare a count taken before with one taken after.
  int key_set_requests() const {
    int count = 0;
    for (const auto& r : provider_.log()) count += r["path"].get<std::string>().find("jwks") != std::string::npos ||
                                                   r["path"].get<std::string>().find("certs") != std::string::npos;
    return count;
  }

  test::StandInProvider provider_;
  // Read once when the fixture is built and never advanced, so the claims and the clock handed to
  // the verifier agree for the whole test.
  std::int64_t now_ = system_unix_time();
};

TEST_F(IdentityTokenTest, AGoodTokenGivesItsClaims) {
  for (ProviderKind p : {ProviderKind::openai, ProviderKind::google}) {
    auto claims = verify(p, token(p));
    ASSERT_TRUE(claims.ok()) << claims.error();
    EXPECT_EQ(claims->sub, "usuario-1");
    EXPECT_EQ(claims->email, "contadora@example.mx");
    // exp comes back as an unsigned 64-bit value, so the signed now_ + 600 is cast before the
    // comparison.
    EXPECT_EQ(claims->exp, static_cast<std::uint64_t>(now_ + 600));
  }
  // Google names itself with or without the scheme; an audience list that holds us is ours; the
  // e-mail is optional.
  // Far-future expiries compare without overflow; a clock up to five minutes slow still takes a
  // token issued "in the future".
  for (std::uint64_t exp : {std::uint64_t{9223372036854775807u}, std::numeric_limits<std::uint64_t>::max()}) {
    // The two expiries are the largest signed 64-bit value and the largest unsigned one; both must
    // be accepted and echoed back unchanged.
    auto far = verify(ProviderKind::openai, token(ProviderKind::openai, {{"exp", exp}}));
    ASSERT_TRUE(far.ok()) << exp << ": " << far.error();
    EXPECT_EQ(far->exp, exp);
  }
  for (const char* name : {"nbf", "iat"}) {
    // Four minutes ahead of the clock is accepted for both nbf and iat. The refusal cases use six
    // and ten minutes ahead, so the allowed skew lies between the two.
    auto skewed = verify(ProviderKind::openai, token(ProviderKind::openai, {{name, now_ + 240}}));
    EXPECT_TRUE(skewed.ok()) << name << ": " << (skewed.ok() ? "" : skewed.error());
  }
  auto bare_issuer = verify(ProviderKind::google, token(ProviderKind::google, {{"iss", provider_.origin().substr(8) + "/google"},
                                                                               {"aud", {"otro", kClient}}, {"email", nullptr}}));
  ASSERT_TRUE(bare_issuer.ok()) << bare_issuer.error();
  // A missing email claim gives an empty string, not an error.
  EXPECT_EQ(bare_issuer->email, "");
}

// Each case pairs a token with the exact error text it must produce. The messages mark the stage
// that refuses it: algorithm, token structure, key id, key lookup, signature and claim validation
// (kTokenRefused), then the flow's own checks (kIdentityMismatch).
TEST_F(IdentityTokenTest, EveryForgedOrMisaddressedTokenIsRefusedWithItsSentence) {
  const ProviderKind openai = ProviderKind::openai;
  struct Case {
    const char* what;
    std::string token;
    std::string_view message;
    // Defaults to the nonce that the baseline claims carry; only the last case passes a different
    // one to verify.
    std::string nonce = kNonce;
  };
  // Minted once and reused as the source for spliced cases, which keep parts of its header,
  // payload or signature while cutting or replacing others.
  const std::string good = token(openai);
  // The tamper spec asks mint to change sub to another account; the case expects the signature
  // check to refuse the altered payload.
  const std::string tampered = token(openai, json::object(), {{"tamper", {{"sub", "otra-cuenta"}}}});
  const Case cases[] = {
      {"alg none", token(openai, json::object(), {{"alg", "none"}}), msg::kAlgorithmUnsupported},
      {"HS256 keyed with the public key", token(openai, json::object(), {{"alg", "HS256-public"}}), msg::kAlgorithmUnsupported},
      {"header that is not base64url JSON", "e30x!." + good.substr(good.find('.') + 1), msg::kTokenInvalid},
      {"not a token at all", "hola", msg::kTokenInvalid},
      {"no kid", token(openai, json::object(), {{"header", json::object()}}), msg::kNoKeyId},
      {"unknown kid", token(openai, json::object(), {{"header", {{"kid", "k9"}}}}), msg::kKeyNotFound},
      {"signed by another key than it names", token(openai, json::object(), {{"key", "k2"}, {"header", {{"kid", "k1"}}}}),
       msg::kTokenRefused},
      {"tampered payload", tampered, msg::kTokenRefused},
      {"no signature", good.substr(0, good.rfind('.') + 1), msg::kTokenRefused},
      {"other issuer", token(openai, {{"iss", "https://emisor.example"}}), msg::kTokenRefused},
      {"other audience", token(openai, {{"aud", "otro-cliente"}}), msg::kTokenRefused},
      {"audience list without us", token(openai, {{"aud", {"a", "b"}}}), msg::kTokenRefused},
      {"no audience", token(openai, {{"aud", nullptr}}), msg::kTokenRefused},
      {"expired two minutes ago", token(openai, {{"exp", now_ - 120}}), msg::kTokenRefused},
      {"no exp", token(openai, {{"exp", nullptr}}), msg::kTokenRefused},
      {"exp as text", token(openai, {{"exp", std::to_string(now_ + 600)}}), msg::kTokenRefused},
      {"not valid for ten minutes", token(openai, {{"nbf", now_ + 600}}), msg::kTokenRefused},
      {"issued ten minutes from now", token(openai, {{"iat", now_ + 600}}), msg::kTokenRefused},
      {"not valid for six minutes", token(openai, {{"nbf", now_ + 360}}), msg::kTokenRefused},
      // A not-before at the very end of time used to wrap round to the past.
      {"not valid until the end of time", token(openai, {{"nbf", std::numeric_limits<std::uint64_t>::max()}}), msg::kTokenRefused},
      {"issued at the end of time", token(openai, {{"iat", std::numeric_limits<std::uint64_t>::max()}}), msg::kTokenRefused},
      {"a header with a critical extension", token(openai, json::object(), {{"header", {{"kid", "k1"}, {"crit", {"urn:ejemplo:firma"}}, {"urn:ejemplo:firma", true}}}}),
       msg::kTokenInvalid},
      {"a header that names its key twice",
       token(openai, json::object(), {{"header_text", R"({"alg":"RS256","kid":"k2","kid":"k1"})"}}), msg::kTokenInvalid},
      {"a payload that names its subject twice",
       token(openai, json::object(), {{"payload_text", [&] {
                // dump() ends with the object's closing brace. Cutting it and appending ,"sub":...
                // puts a second sub member into the payload text, which must be refused rather
                // than resolved to either value.
                std::string text = claims(openai).dump();
                return text.substr(0, text.size() - 1) + R"(,"sub":"otra-cuenta"})";
              }()}}),
       msg::kTokenRefused},
      {"a duplicate inside a nested member",
       token(openai, {{"extra", json::object()}}, {{"payload_text", [&] {
                // The same splice, but the duplicate key sits inside a nested object, so the
                // duplicate check has to reach below the top level.
                std::string text = claims(openai).dump();
                return text.substr(0, text.size() - 1) + R"(,"extra":{"a":1,"a":2}})";
              }()}}),
       msg::kTokenRefused},
      {"sub of the wrong type", token(openai, {{"sub", 42}}), msg::kTokenRefused},
      {"no sub", token(openai, {{"sub", nullptr}}), msg::kTokenRefused},
      // Past the validation's minute of tolerance, the flow's own checks still hold.
      {"expired 30 seconds ago", token(openai, {{"exp", now_ - 30}}), msg::kIdentityMismatch},
      {"expiring right now", token(openai, {{"exp", now_}}), msg::kIdentityMismatch},
      {"empty sub", token(openai, {{"sub", ""}}), msg::kIdentityMismatch},
      {"no nonce", token(openai, {{"nonce", nullptr}}), msg::kIdentityMismatch},
      {"an earlier attempt's nonce", good, msg::kIdentityMismatch, "nonce-de-un-intento-anterior"},
  };
  // Each case runs with its own nonce. ASSERT_FALSE stops at the first token wrongly accepted, and
  // c.what names it in the failure.
  for (const auto& c : cases) {
    // With exp 120 s in the past the token fails validation. With exp 30 s in the past, or exactly
    // now_, it passes validation and fails the flow's own expiry check, so the leeway lies between
    // 30 and 120 seconds and exp equal to now counts as expired.
    auto claims = verify(openai, c.token, c.nonce);
    ASSERT_FALSE(claims.ok()) << c.what;
    EXPECT_EQ(claims.error(), c.message) << c.what;
  }
}

// The two tokens with a refused algorithm must fail without any key-set request. The good token
// afterwards adds exactly one, so the key set is fetched once per verification.
TEST_F(IdentityTokenTest, OnlyRs256IsTriedAndBeforeAnyKeyIsFetched) {
  const int before = key_set_requests();
  EXPECT_EQ(verify(ProviderKind::openai, token(ProviderKind::openai, json::object(), {{"alg", "HS256-public"}})).error(),
            msg::kAlgorithmUnsupported);
  EXPECT_EQ(verify(ProviderKind::google, token(ProviderKind::google, json::object(), {{"alg", "none"}})).error(),
            msg::kAlgorithmUnsupported);
  // An unchanged count shows the algorithm is checked before the key-set address from discovery is
  // followed.
  EXPECT_EQ(key_set_requests(), before);
  ASSERT_TRUE(verify(ProviderKind::openai, token(ProviderKind::openai)).ok());
  EXPECT_EQ(key_set_requests(), before + 1) << "nothing is cached";
}

TEST_F(IdentityTokenTest, TheDiscoveryDocumentAndKeySetMustBeTheProvidersOwn) {
  const std::string o = provider_.origin();
  const std::string port = o.substr(o.rfind(':'));
  const std::string discovery = "/openai/.well-known/openid-configuration";
  // Replaces only the discovery route, with the given body and status (200 unless given).
  auto with_discovery = [&](json body, int status = 200) { provider_.set_routes({{discovery, {{"status", status}, {"body", body}}}}); };
  struct Case {
    const char* what;
    json routes;  // applied before the call
    std::string_view message;
  };
  const json keys = provider_.key_set();
  // The minimal discovery document that verification needs: an issuer that must match the kind's
  // expected one exactly, and the key-set address.
  const json doc = {{"issuer", o + "/openai"}, {"jwks_uri", o + "/openai/jwks"}};
  // Builds a discovery route map with one member changed or, for null, removed; e.g.
  // doc_with("issuer", nullptr) drops issuer and gives kIssuerUnexpected.
  auto doc_with = [&](const char* name, json value) {
    json d = doc;
    if (value.is_null()) d.erase(name);
    else d[name] = value;
    return json{{discovery, {{"body", d}}}};
  };
  // Expected text for a refused discovery; the 404 status and the body's error member appear
  // inside it.
  const std::string generic404 =
      "El servicio rechazó la solicitud (404; not_found). Revisa tu cuenta, permisos y conexión.";
  const Case cases[] = {
      {"no jwks_uri", doc_with("jwks_uri", nullptr), msg::kNoKeySetAddress},
      {"jwks_uri not text", doc_with("jwks_uri", 7), msg::kNoKeySetAddress},
      {"jwks_uri not a URL", doc_with("jwks_uri", "no es una dirección"), msg::kKeySetAddressInvalid},
      {"plain http", doc_with("jwks_uri", "http://127.0.0.1" + port + "/openai/jwks"), msg::kKeySetAddressUntrusted},
      {"another host", doc_with("jwks_uri", "https://localhost" + port + "/openai/jwks"), msg::kKeySetAddressUntrusted},
      {"nobody serving the key set", doc_with("jwks_uri", "https://127.0.0.1:1/jwks"), msg::kKeySetUnreachable},
      {"issuer with a trailing slash", doc_with("issuer", o + "/openai/"), msg::kIssuerUnexpected},
      {"no issuer", doc_with("issuer", nullptr), msg::kIssuerUnexpected},
      {"discovery refused", json{{discovery, {{"status", 404}, {"body", {{"error", "not_found"}}}}}}, generic404},
      {"discovery in HTML", json{{discovery, {{"body", "<html>hola</html>"}, {"type", "text/html"}}}},
       "El servicio no devolvió una respuesta válida."},
      {"key set in HTML", json{{discovery, {{"body", doc}}}, {"/openai/jwks", {{"body", "<html></html>"}, {"type", "text/html"}}}},
       msg::kKeySetInvalid},
      {"key set without keys", json{{"/openai/jwks", {{"body", {{"claves", json::array()}}}}}}, msg::kKeySetInvalid},
      {"key of another type", json{{"/openai/jwks", {{"body", {{"keys", {{{"kid", "k1"}, {"kty", "EC"}, {"n", "AQAB"}, {"e", "AQAB"}}}}}}}}},
       msg::kKeyInvalid},
      {"key with a broken modulus", json{{"/openai/jwks", {{"body", {{"keys", {{{"kid", "k1"}, {"kty", "RSA"}, {"n", "***"}, {"e", "AQAB"}}}}}}}}},
       msg::kKeyInvalid},
  };
  const std::string good = token(ProviderKind::openai);
  for (const auto& c : cases) {
    // Both routes are reset to the good ones before each case, so nothing carries over from the
    // previous case. The case's routes then go on top, which is why the key-set cases give only
    // the jwks route and rely on the discovery route set here.
    provider_.set_routes({{discovery, {{"body", doc}}}, {"/openai/jwks", {{"body", keys}}}});
    provider_.set_routes(c.routes);
    auto claims = verify(ProviderKind::openai, good);
    ASSERT_FALSE(claims.ok()) << c.what;
    EXPECT_EQ(claims.error(), c.message) << c.what;
  }

  // A key set answered with 500 but a good body is used; the first key with the kid counts.
  json doubled = keys;
  // The new first key has k2's modulus and no kid; lookup must pass over it because it lacks the
  // kid the token names.
  doubled["keys"].insert(doubled["keys"].begin(), json{{"kty", "RSA"}, {"n", keys["keys"][1]["n"]}, {"e", "AQAB"}});  // no kid
  doubled["keys"].push_back(keys["keys"][1]);  // a later k1 with k2's modulus is never reached
  // Renaming the copied k2 to k1 gives two k1 entries; the original k1 comes first, so the token
  // still verifies.
  doubled["keys"].back()["kid"] = "k1";
  with_discovery(doc);
  // A 500 status is not enough to refuse the key set when its body is well formed.
  provider_.set_routes({{"/openai/jwks", {{"status", 500}, {"body", doubled}}}});
  EXPECT_TRUE(verify(ProviderKind::openai, good).ok());

  // Without the test authority the provider's certificate is not trusted.
  auto directory = provider_.directory();
  // With the CA file cleared, the HTTPS client cannot trust the provider's certificate, so the
  // first fetch, discovery, fails. verify_identity_token is called directly because the fixture's
  // verify always uses provider_.endpoints().
  directory.ca_file.clear();
  EXPECT_EQ(verify_identity_token(Endpoints(directory), ProviderKind::openai, good, kClient, kNonce, [this] { return now_; }).error(),
            msg::kDiscoveryUnreachable);
}

TEST_F(IdentityTokenTest, WeakKeysAreNotTrustedEvenWithAGoodSignature) {
  const ProviderKind openai = ProviderKind::openai;
  json keys = provider_.key_set();
  // The normal keys stay in the set, so lookup by kid can find either the usual keys or the added
  // ones.
  for (const json& weak : fetch_weak_keys()) keys["keys"].push_back(weak);
  provider_.set_routes({{"/openai/jwks", {{"body", keys}}}});
  struct Case {
    const char* what;
    std::string token;
  };
  const Case cases[] = {
      {"a 1024-bit key", token(openai, json::object(), {{"key", "weak"}, {"header", {{"kid", "weak"}}}})},
      // With e = 1 the padded digest is its own signature: anyone could sign.
      {"exponent 1", token(openai, json::object(), {{"alg", "e1-forgery"}})},
  };
  // Every case must fail with kKeyInvalid rather than a signature error, so the key is refused
  // even where the signature itself would check out.
  for (const auto& c : cases) {
    auto claims = verify(openai, c.token);
    ASSERT_FALSE(claims.ok()) << c.what;
    EXPECT_EQ(claims.error(), msg::kKeyInvalid) << c.what;
  }
  // Other exponents than 65537 are refused as well, whatever the modulus.
  json three = provider_.key_set();
  // The first key keeps its modulus and only its exponent changes; a token signed as usual must
  // then be refused with kKeyInvalid.
  three["keys"][0]["e"] = "Aw";
  provider_.set_routes({{"/openai/jwks", {{"body", three}}}});
  EXPECT_EQ(verify(openai, token(openai)).error(), msg::kKeyInvalid);
}

TEST(Base64Url, DecodesStrictlyAndRoundTrips) {
  // Uses the URL-safe alphabet, where '_' takes the place of standard base64's '/', with no
  // padding. The empty string decodes to an empty string.
  EXPECT_EQ(base64url_decode("SGVsbG8_"), std::optional<std::string>("Hello?"));
  EXPECT_EQ(base64url_decode(""), std::optional<std::string>(""));
  // '/' and '=' belong only to standard base64, and one lone character cannot form a byte.
  // "SGVsbG9" and "SR" carry nonzero bits past the last whole byte; "SGVsbG8" is the canonical
  // form of Hello.
  for (const char* bad : {"SGVsbG8/", "SGVsbG8=", "S", "SGVsbG9", "SR"}) EXPECT_FALSE(base64url_decode(bad)) << bad;
  std::string all;
  // Every byte value from 0 to 255, so the round trip covers the whole alphabet and bytes that are
  // not text.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 7 hit every remainder modulo 3, so each unpadded tail form is both encoded and
  // decoded.
  for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(base64url_decode(base64url_encode(all.substr(0, n))), all.substr(0, n));
  EXPECT_EQ(*base64url_decode(base64url_encode(all)), all);
}

}  // namespace
}  // namespace ledgora::oauth
