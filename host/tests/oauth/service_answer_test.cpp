// Service answers become a JSON value or one Spanish sentence; the endpoints sit where each role
// expects them.
#include "oauth/service_answer.hpp"

#include <gtest/gtest.h>

#include "oauth/https_client.hpp"
#include "oauth/services.hpp"

namespace ledgora::oauth {
namespace {

// Builds the fallback sentence for a refusal that has no message of its own: the status and the
// code go inside the parentheses. For example, generic("403", "PERMISSION_DENIED") gives "(403;
// PERMISSION_DENIED)" in the sentence.
std::string generic(const std::string& status, const std::string& code) {
  return "El servicio rechazó la solicitud (" + status + "; " + code + "). Revisa tu cuenta, permisos y conexión.";
}

// The table shows how the code is picked. A string "error" is the code itself. An object "error"
// gives its string "code", and otherwise its "status"; a numeric code such as 403 is passed over.
// A top-level "code" is ignored. JSON without a code gives request_failed. A body that is not JSON
// gives the invalid-answer sentence, even with status 200.
TEST(ServiceAnswer, RefusalsBecomeOneSpanishSentence) {
  // 90 ASCII letters plus 60 "ñ", which take two bytes each in UTF-8: 150 characters in 210 bytes.
  std::string code150(90, 'x');  // 150 characters, 210 bytes
  for (int i = 0; i < 60; ++i) code150 += "ñ";
  // The expected code is the first 100 characters (90 "x" and 10 "ñ"), so the cut keeps whole
  // characters rather than 100 bytes.
  std::string first100(90, 'x');
  for (int i = 0; i < 10; ++i) first100 += "ñ";
  struct Case {
    std::uint16_t status;
    std::string body;
    std::string message;
  };
  // Known codes such as invalid_grant, access_denied and the two subscription codes get their own
  // sentences. Every other code falls back to generic().
  const Case cases[] = {
      {400, R"({"error":"invalid_grant","error_description":"expired"})", "La sesión ya no es válida. Vuelve a conectar tu cuenta."},
      {403, R"({"error":{"code":403,"status":"PERMISSION_DENIED"}})", generic("403", "PERMISSION_DENIED")},
      {429, R"({"error":{"code":"subscription_sharing_usage_limit_exceeded"}})",
       "Alcanzaste el límite de uso de tu plan de ChatGPT. Revisa ChatGPT → Configuración → Uso. Tu contabilidad sigue disponible."},
      {403, R"({"error":{"code":"subscription_sharing_usage_unavailable","status":"x"}})",
       "Tu plan o espacio de trabajo no permite esta consulta. Revisa la conexión y los límites en ChatGPT."},
      {400, R"({"error":"access_denied"})", "No autorizaste la conexión. Ledgora sigue funcionando sin IA."},
      {401, R"({"error":{"status":"UNAUTHENTICATED"},"code":"ignored"})", generic("401", "UNAUTHENTICATED")},
      {400, R"({"error":"Invalid_Grant"})", generic("400", "Invalid_Grant")},  // compared exactly
      {500, "{}", generic("500", "request_failed")},
      {500, "[1,2]", generic("500", "request_failed")},
      {404, R"({"error":{"message":"no code"}})", generic("404", "request_failed")},
      {418, R"({"error":")" + code150 + R"("})", generic("418", first100)},  // characters, not bytes
      {502, "<html><body>Bad gateway</body></html>", "El servicio no devolvió una respuesta válida."},
      {200, "<html></html>", "El servicio no devolvió una respuesta válida."},
      {200, "", "El servicio no devolvió una respuesta válida."},
  };
  // Every answer must fail, and the error must equal the expected sentence exactly; the status and
  // body are printed so a failing case can be identified.
  for (const auto& c : cases) {
    auto read = read_service_json(ServiceAnswer{c.status, c.body});
    ASSERT_FALSE(read.ok()) << c.body;
    EXPECT_EQ(read.error(), c.message) << c.status << " " << c.body;
  }
}

// A success is any status from 200 to 299: 200, 201 and 299 pass, while 199 and 300 fail even with
// a valid JSON body.
TEST(ServiceAnswer, AnyJsonValueWithASuccessStatusIsTheResult) {
  for (std::uint16_t status : {200, 201, 299}) {
    auto read = read_service_json(ServiceAnswer{status, R"({"access_token":"a","expires_in":3600})"});
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ((*read)["expires_in"], 3600);
  }
  // On success any JSON value is the result, including an array, although an array in a refusal
  // only yields request_failed.
  EXPECT_EQ(*read_service_json(ServiceAnswer{200, "[1,\"dos\"]"}), Json::parse("[1,\"dos\"]"));
  EXPECT_FALSE(read_service_json(ServiceAnswer{300, "{}"}).ok());
  EXPECT_FALSE(read_service_json(ServiceAnswer{199, "{}"}).ok());
}

// The pairs keep their given order and are joined with "&". A space becomes "+". Reserved
// characters and each UTF-8 byte are percent-encoded in uppercase hex ("ñ" → %C3%B1). "*", "-",
// "." and "_" stay as they are, while "~" becomes %7E.
TEST(ServiceAnswer, FormsAreEncodedInTheirOrderWithSpacesAsPlus) {
  EXPECT_EQ(form_encode({{"grant_type", "authorization_code"}, {"redirect_uri", "http://127.0.0.1:5555/auth/callback"},
                         {"scope", "openid email"}, {"nota", "año&más=1*-._~"}}),
            "grant_type=authorization_code&redirect_uri=http%3A%2F%2F127.0.0.1%3A5555%2Fauth%2Fcallback&scope=openid+email&"
            "nota=a%C3%B1o%26m%C3%A1s%3D1*-._%7E");
}

// The real directory fixes each endpoint, so a change to any path or host shows up here.
TEST(Services, TheProgramTalksToTheRealProvidersAtTheirFixedPaths) {
  const Endpoints e(real_services());
  EXPECT_EQ(e.authorization(ProviderKind::openai), "https://auth.openai.com/api/accounts/authorize");
  EXPECT_EQ(e.token(ProviderKind::openai), "https://auth.openai.com/api/accounts/oauth/token");
  EXPECT_EQ(e.discovery(ProviderKind::openai), "https://auth.openai.com/.well-known/openid-configuration");
  EXPECT_EQ(e.openai_api_base(), "https://api.openai.com/v1");
  EXPECT_EQ(e.openai_models(), "https://api.openai.com/v1/models");
  EXPECT_EQ(e.openai_responses(), "https://api.openai.com/v1/responses");
  EXPECT_EQ(e.authorization(ProviderKind::google), "https://accounts.google.com/o/oauth2/v2/auth");
  EXPECT_EQ(e.token(ProviderKind::google), "https://oauth2.googleapis.com/token");
  EXPECT_EQ(e.discovery(ProviderKind::google), "https://accounts.google.com/.well-known/openid-configuration");
  EXPECT_EQ(e.sheets_spreadsheets(), "https://sheets.googleapis.com/v4/spreadsheets");
  EXPECT_EQ(e.drive_file_scope(), "https://www.googleapis.com/auth/drive.file");
  // OpenAI keys are fetched from one host only; Google keys may come from either of two hosts.
  EXPECT_EQ(e.key_set_hosts(ProviderKind::openai), std::vector<std::string>{"auth.openai.com"});
  EXPECT_EQ(e.key_set_hosts(ProviderKind::google), (std::vector<std::string>{"accounts.google.com", "www.googleapis.com"}));
  EXPECT_EQ(e.accepted_issuers(ProviderKind::openai), std::vector<std::string>{"https://auth.openai.com"});
  EXPECT_EQ(e.openai_issuer().size(), 23u);
  // Google is accepted both with and without the https scheme; OpenAI only with it.
  EXPECT_EQ(e.accepted_issuers(ProviderKind::google),
            (std::vector<std::string>{"accounts.google.com", "https://accounts.google.com"}));
  // An empty CA file means no extra authority is added.
  EXPECT_TRUE(e.ca_file().empty()) << "the program trusts the system's authorities only";
}

}  // namespace
}  // namespace ledgora::oauth
