#include "identity_token.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "../lib/json_text.hpp"
#include "https_client.hpp"
#include "service_answer.hpp"
#include "url.hpp"

namespace ledgora::oauth {
namespace {

// A token expired less than a minute ago still passes the signature check (the flow's own check
// then refuses it); one that claims to be not valid yet, or issued in the future, is taken when
// this computer's clock is up to five minutes behind the provider's.
constexpr std::uint64_t kExpiryLeewaySeconds = 60;
constexpr std::uint64_t kClockSkewSeconds = 300;
// Keys weaker than this, or with another public exponent, are not trusted to sign an identity.
constexpr int kMinModulusBits = 2048;
constexpr unsigned long kPublicExponent = 65537;

Failure refuse(std::string_view message) { return fail(std::string(message)); }

int url_digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// A header or payload: base64url of one JSON object in which no object names a member twice
// (parsers disagree on which of the two counts, so neither is trusted).
std::optional<Json> decode_json_part(std::string_view part) {
  auto text = base64url_decode(part);
  if (!text || !check_json_text(*text, kMaxJsonDepth)) return std::nullopt;
  std::vector<std::set<std::string>> names;
  bool repeated = false;
  Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) names.emplace_back();
    else if (event == Json::parse_event_t::object_end && !names.empty()) names.pop_back();
    else if (event == Json::parse_event_t::key && !names.empty() && !names.back().insert(parsed.get<std::string>()).second)
      repeated = true;
    return true;
  };
  Json value = Json::parse(*text, watch, false);
  if (repeated || value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// An RSA public key from a JWK's modulus and exponent.
std::optional<Pkey> rsa_key(const Json& jwk) {
  auto member = [&](const char* name) -> std::optional<std::string> {
    auto it = jwk.find(name);
    if (it == jwk.end() || !it->is_string()) return std::nullopt;
    return base64url_decode(it->get<std::string>());
  };
  auto kty = jwk.find("kty");
  if (kty == jwk.end() || *kty != "RSA") return std::nullopt;
  auto n = member("n"), e = member("e");
  if (!n || !e || n->empty() || e->empty()) return std::nullopt;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn_n(BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()), static_cast<int>(n->size()), nullptr), &BN_free);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn_e(BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()), static_cast<int>(e->size()), nullptr), &BN_free);
  if (!bn_n || !bn_e || BN_num_bits(bn_n.get()) < kMinModulusBits || !BN_is_odd(bn_n.get()) ||
      BN_get_word(bn_e.get()) != kPublicExponent)
    return std::nullopt;
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
  if (!build || !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, bn_n.get()) ||
      !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, bn_e.get()))
    return std::nullopt;
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()), &OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
  EVP_PKEY* key = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0 || !key)
    return std::nullopt;
  return Pkey(key);
}

// RSASSA-PKCS1-v1_5 with SHA-256 over the signing input.
bool rs256_verifies(EVP_PKEY* key, std::string_view signing_input, const std::string& signature) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(signing_input.data()), signing_input.size()) == 1;
}

// Whether `seconds` + `leeway` lies before `now`, without overflow for any 64-bit claim.
bool passed(std::uint64_t seconds, std::int64_t now, std::uint64_t leeway) {
  if (now < 0) return false;
  const auto at = static_cast<std::uint64_t>(now);
  return at > leeway && seconds < at - leeway;
}

std::optional<std::uint64_t> whole_seconds(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return std::nullopt;
}

// The signature, audience, issuer, times and claim types of step 12. Nothing but the verdict
// leaves here: every refusal has the same sentence.
std::optional<Claims> validate(std::string_view token, EVP_PKEY* key, std::string_view client_id,
                               const std::vector<std::string>& issuers, std::int64_t now) {
  if (std::count(token.begin(), token.end(), '.') != 2) return std::nullopt;
  const std::size_t first = token.find('.'), second = token.find('.', first + 1);
  auto signature = base64url_decode(token.substr(second + 1));
  if (!signature || !rs256_verifies(key, token.substr(0, second), *signature)) return std::nullopt;
  auto payload = decode_json_part(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  const Json& p = *payload;

  Claims claims;
  auto exp = p.find("exp");
  if (exp == p.end()) return std::nullopt;
  auto exp_value = whole_seconds(*exp);
  if (!exp_value || passed(*exp_value, now, kExpiryLeewaySeconds)) return std::nullopt;
  claims.exp = *exp_value;
  // A token that is not valid yet, or issued in the future, is refused too (beyond the clock
  // skew); both claims are optional.
  const std::uint64_t latest = static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0)) + kClockSkewSeconds;
  for (const char* name : {"nbf", "iat"}) {
    auto it = p.find(name);
    if (it == p.end()) continue;
    auto seconds = whole_seconds(*it);
    if (!seconds || *seconds > latest) return std::nullopt;
  }

  auto aud = p.find("aud");
  if (aud == p.end()) return std::nullopt;
  bool for_us = false;
  if (aud->is_string()) {
    for_us = *aud == client_id;
  } else if (aud->is_array()) {
    for (const Json& a : *aud) {
      if (!a.is_string()) return std::nullopt;
      for_us = for_us || a == client_id;
    }
  }
  if (!for_us) return std::nullopt;

  auto iss = p.find("iss");
  if (iss == p.end() || !iss->is_string() ||
      std::find(issuers.begin(), issuers.end(), iss->get<std::string>()) == issuers.end())
    return std::nullopt;

  auto sub = p.find("sub");
  if (sub == p.end() || !sub->is_string()) return std::nullopt;
  claims.sub = sub->get<std::string>();
  for (auto [name, field] : {std::pair{"email", &claims.email}, std::pair{"nonce", &claims.nonce}}) {
    auto it = p.find(name);
    if (it == p.end()) continue;
    if (!it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  return claims;
}

}  // namespace

std::int64_t system_unix_time() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> base64url_decode(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int d = url_digit(c);
    if (d < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;  // stray bits
  return out;
}

std::string base64url_encode(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kDigits[(buffer >> bits) & 63];
    }
  }
  if (bits > 0) out += kDigits[(buffer << (6 - bits)) & 63];
  return out;
}

Result<Claims> verify_identity_token(const Endpoints& endpoints, ProviderKind provider, std::string_view token,
                                     std::string_view client_id, std::string_view nonce, const Clock& now) {
  const HttpsClient client(endpoints.ca_file());

  // 1–4. The discovery document and the key set's address, which must be the provider's own.
  auto fetched = client.get(endpoints.discovery(provider));
  if (!fetched) return refuse(messages::kDiscoveryUnreachable);
  auto discovery = read_service_json(*fetched);
  if (!discovery) return fail(discovery.error());
  auto jwks_uri = discovery->is_object() ? discovery->find("jwks_uri") : discovery->end();
  if (!discovery->is_object() || jwks_uri == discovery->end() || !jwks_uri->is_string())
    return refuse(messages::kNoKeySetAddress);
  auto jwks_url = parse_absolute_url(jwks_uri->get<std::string>());
  if (!jwks_url) return refuse(messages::kKeySetAddressInvalid);
  const auto hosts = endpoints.key_set_hosts(provider);
  if (jwks_url->scheme != "https" || std::find(hosts.begin(), hosts.end(), jwks_url->host) == hosts.end())
    return refuse(messages::kKeySetAddressUntrusted);

  // 5–6. The header, read without trusting it; RS256 is the only algorithm, fixed before any key
  // is looked at.
  auto header = decode_json_part(token.substr(0, token.find('.')));
  // No header extension is understood here, so a header that makes one critical is refused
  // (RFC 7515 §4.1.11).
  if (!header || header->contains("crit")) return refuse(messages::kTokenInvalid);
  auto alg = header->find("alg");
  if (alg == header->end() || *alg != "RS256") return refuse(messages::kAlgorithmUnsupported);

  // 7–10. The key set, whatever its status, and the key the header names.
  auto key_answer = client.get(jwks_uri->get<std::string>());
  if (!key_answer) return refuse(messages::kKeySetUnreachable);
  auto key_set = read_json(key_answer->body);
  if (!key_set || !key_set->is_object() || !key_set->contains("keys") || !(*key_set)["keys"].is_array())
    return refuse(messages::kKeySetInvalid);
  auto kid = header->find("kid");
  if (kid == header->end() || !kid->is_string()) return refuse(messages::kNoKeyId);
  const Json* jwk = nullptr;
  for (const Json& candidate : (*key_set)["keys"]) {
    if (candidate.is_object() && candidate.contains("kid") && candidate["kid"] == *kid) {
      jwk = &candidate;
      break;
    }
  }
  if (!jwk) return refuse(messages::kKeyNotFound);
  auto key = rsa_key(*jwk);
  if (!key) return refuse(messages::kKeyInvalid);

  // 11. OpenAI names its issuer in the discovery document; it must be the one we know.
  if (provider == ProviderKind::openai) {
    auto issuer = discovery->find("issuer");
    if (issuer == discovery->end() || *issuer != endpoints.openai_issuer()) return refuse(messages::kIssuerUnexpected);
  }

  // 12. Signature, audience, issuer, times.
  const std::int64_t at = now();
  auto claims = validate(token, key->get(), client_id, endpoints.accepted_issuers(provider), at);
  if (!claims) return refuse(messages::kTokenRefused);

  // 13. This sign-in's nonce, a subject, and not expired at all.
  if (claims->nonce != nonce || claims->sub.empty() || (at >= 0 && static_cast<std::uint64_t>(at) >= claims->exp))
    return refuse(messages::kIdentityMismatch);
  return std::move(*claims);
}

}  // namespace ledgora::oauth
