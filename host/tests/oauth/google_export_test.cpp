// The Google Sheets export against a stand-in Google over HTTPS that checks the spreadsheet it
// receives against the Sheets API's shape.
#include "oauth/google_export.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "account_fixture.hpp"

namespace ledgora::oauth {
namespace {

using nlohmann::json;
namespace msg = messages;

const std::string kClient = "1234-abc.apps.googleusercontent.com";
const std::string kSheetUrl = "https://docs.example/spreadsheets/d/hoja-1/edit";

// One small sheet as the page converts it: a header row, a formula and a merged title.
json one_sheet() {
  return json::parse(R"json([{"properties":{"sheetId":0,"title":"Balanza","gridProperties":{"rowCount":100,"columnCount":12,"frozenRowCount":1}},
    "merges":[{"sheetId":0,"startRowIndex":0,"endRowIndex":1,"startColumnIndex":0,"endColumnIndex":3}],
    "data":[{"startRow":0,"startColumn":0,"rowData":[
      {"values":[{"userEnteredValue":{"stringValue":"Cuenta"},"userEnteredFormat":{"textFormat":{"bold":true},"backgroundColor":{"red":0.87,"green":0.94,"blue":0.91}}}]},
      {"values":[{},{"userEnteredValue":{"numberValue":1500.5},"userEnteredFormat":{"numberFormat":{"type":"CURRENCY","pattern":"$#,##0.00"}}},
                 {"userEnteredValue":{"formulaValue":"=SUM(B2:B2)"}}]}]}]}])json");
}

class GoogleExportTest : public test::AccountTest {
 protected:
  GoogleExportTest() {
    json claims = {{"iss", provider_.origin() + "/google"}, {"aud", kClient}, {"sub", "cuenta-google"},
                   {"email", "ana@example.mx"}, {"nonce", "$nonce"}, {"iat", now_}, {"exp", now_ + 3600}};
    provider_.set_routes(
        {{"/google/o/oauth2/v2/auth", {{"kind", "authorize"}, {"redirect", json::object()}}},
         {"/google-token/token",
          {{"kind", "token"},
           {"answer", {{"access_token", "acceso-google"}, {"refresh_token", "renovacion-google"}, {"expires_in", 3600},
                       {"scope", "openid email " + provider_.origin() + "/googleapis/auth/drive.file"}}},
           {"mint", {{"claims", claims}}}}},
         {"/sheets/v4/spreadsheets", {{"kind", "sheets"}, {"token", "acceso-google"}, {"url", kSheetUrl}}}});
  }

  Result<json> export_to_google(const std::string& config, const json& sheets, const std::string& title = "Abarrotes · 2026-01 · Ledgora") {
    return google_export(*store_, lock_, awaiting_, services(), config, title, sheets);
  }
  // The user's answer about the account that signed in.
  Result<json> confirm(bool keep) { return google_confirm(*store_, lock_, awaiting_, services(), keep); }
  // An export that connects the account, answered as the user does when the account is theirs.
  Result<json> export_connecting(const std::string& config, const json& sheets) {
    auto asked = export_to_google(config, sheets);
    if (!asked) return asked;
    EXPECT_EQ(*asked, (json{{"confirm", true}, {"email", "ana@example.mx"}}));
    return confirm(true);
  }
  std::optional<Credential> stored() {
    auto loaded = load_connection(*store_, ProviderKind::google);
    EXPECT_TRUE(loaded.ok());
    return loaded.ok() ? *loaded : std::nullopt;
  }

  AwaitingConfirmation awaiting_;
};

TEST(GoogleClientTest, ReadsABareClientIdOrAPastedDesktopClientJson) {
  auto bare = read_google_client("  " + kClient + "\n");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->id, kClient);
  EXPECT_EQ(bare->secret, "");
  auto pasted = read_google_client(R"( {"installed":{"client_id":")" + kClient + R"(","client_secret":"GOCSPX-secreto"}})");
  ASSERT_TRUE(pasted.ok());
  EXPECT_EQ(pasted->secret, "GOCSPX-secreto");

  const std::vector<std::pair<std::string, std::string_view>> refused = {
      {R"({"installed": )", msg::kGoogleJsonInvalid},
      {R"({"web":{"client_id":")" + kClient + R"("}})", msg::kGoogleNotInstalled},
      {R"({"installed":{"client_id":5}})", msg::kGoogleClientId},
      {".apps.googleusercontent.co", msg::kGoogleClientId},
      {"1234-abc.apps.googleusercontent.com.example.org", msg::kGoogleClientId},
      {"", msg::kGoogleClientId},
  };
  for (const auto& [config, message] : refused) EXPECT_EQ(read_google_client(config).error(), message) << config;
}

TEST_F(GoogleExportTest, TheFirstExportConnectsTheAccountAndTheNextOneReusesIt) {
  std::string title;
  for (int i = 0; i < 200; ++i) title += "é";
  // The account that signed in is put to the user first: nothing is kept or sent meanwhile.
  auto asked = export_to_google(" " + kClient + " ", one_sheet(), title);
  ASSERT_TRUE(asked.ok()) << asked.error();
  EXPECT_EQ(asked->dump(), R"({"confirm":true,"email":"ana@example.mx"})");
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(requests_to("/sheets/v4/spreadsheets").empty());
  auto url = confirm(true);
  ASSERT_TRUE(url.ok()) << url.error();
  EXPECT_EQ(*url, json(kSheetUrl));
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(stored()->email, "ana@example.mx");
  EXPECT_EQ(stored()->accessToken, "acceso-google");
  const json sent = json::parse(requests_to("/sheets/v4/spreadsheets")[0]["raw"].get<std::string>());
  std::string cut;
  for (int i = 0; i < 180; ++i) cut += "é";
  EXPECT_EQ(sent["properties"], json({{"title", cut}, {"locale", "es_MX"}, {"timeZone", "America/Mazatlan"}}));
  EXPECT_EQ(sent["sheets"], one_sheet());
  EXPECT_EQ(requests_to("/google/o/oauth2/v2/auth")[0]["query"]["client_id"], kClient);

  // Same client, token still fresh: no authorization, no token request, no question.
  EXPECT_EQ(export_to_google(kClient, one_sheet()).value(), json(kSheetUrl));
  EXPECT_EQ(requests_to("/google/o/oauth2/v2/auth").size(), 1u);
  EXPECT_EQ(requests_to("/google-token/token").size(), 1u);
  EXPECT_EQ(requests_to("/sheets/v4/spreadsheets").size(), 2u);
  EXPECT_FALSE(lock_.held());
}

TEST_F(GoogleExportTest, RefusalsAfterConnecting) {
  // No sheets: the account is connected first all the same.
  EXPECT_EQ(export_connecting(kClient, json::array()).error(), msg::kNoSheets);
  EXPECT_TRUE(stored().has_value());
  EXPECT_EQ(requests_to("/google-token/token").size(), 1u);

  // Too large for one request: refused before anything is sent.
  json big = one_sheet();
  json& rows = big[0]["data"][0]["rowData"];
  big[0]["properties"]["gridProperties"]["rowCount"] = 200000;
  for (int i = 0; i < 160000; ++i) rows.push_back({{"values", {{{"userEnteredValue", {{"stringValue", std::string(80, 'x')}}}}}}});
  const auto before = provider_.log().size();
  EXPECT_EQ(export_to_google(kClient, big).error(), msg::kSpreadsheetTooLarge);
  EXPECT_EQ(provider_.log().size(), before);

  // The stand-in Sheets API refuses a cell it does not know, as Google would.
  json odd = one_sheet();
  odd[0]["data"][0]["rowData"][1]["values"][0] = {{"userEnteredValue", {{"dateValue", 3}}}};
  EXPECT_EQ(export_to_google(kClient, odd).error(),
            "El servicio rechazó la solicitud (400; INVALID_ARGUMENT). Revisa tu cuenta, permisos y conexión.");

  provider_.set_routes({{"/sheets/v4/spreadsheets", {{"body", {{"spreadsheetId", "x"}}}}}});
  EXPECT_EQ(export_to_google(kClient, one_sheet()).error(), msg::kNoSpreadsheetUrl);
  EXPECT_FALSE(lock_.held());
}

// Another local user's process reads the authorization address from the browser's command line
// and signs in with its own Google account before the user's browser (two seconds to start) gets
// there. The account it brings is put to the user, who does not recognise it: its tokens are
// dropped and the workbook goes nowhere. The user's next export asks again, and on their own
// account's confirmation the workbook goes to their Drive.
TEST_F(GoogleExportTest, AnAccountTheUserDoesNotRecogniseReceivesNothing) {
  test::install_stand_in_browser(provider_.ca_file(), 2);
  auto identity = [&](const std::string& sub, const std::string& email) {
    return json{{"claims", {{"iss", provider_.origin() + "/google"}, {"aud", kClient}, {"sub", sub}, {"email", email},
                            {"nonce", "$nonce"}, {"iat", now_}, {"exp", now_ + 3600}}}};
  };
  auto tokens = [&](const std::string& access) {
    return json{{"access_token", access}, {"refresh_token", "renovacion-" + access}, {"expires_in", 3600},
                {"scope", "openid email " + provider_.origin() + "/googleapis/auth/drive.file"}};
  };
  provider_.set_routes({{"/google-token/token",
                         json::array({{{"kind", "token"}, {"answer", tokens("acceso-intruso")}, {"mint", identity("intruso", "intruso@example.com")}},
                                      {{"kind", "token"}, {"answer", tokens("acceso-google")}, {"mint", identity("cuenta-google", "ana@example.mx")}}})}});
  auto intruder = platform::ChildProcess::start(
      {{"/usr/bin/python3", std::string(LEDGORA_OAUTH_TEST_DIR) + "/intruder.py", provider_.ca_file(), "google/o/oauth2/v2/auth"}, {}, {}});
  ASSERT_TRUE(intruder.ok()) << intruder.error();

  auto asked = export_to_google(kClient, one_sheet());
  ASSERT_TRUE(asked.ok()) << asked.error();
  auto read = intruder->read_line(std::chrono::seconds(10));
  ASSERT_TRUE(read) << intruder->stderr_text();
  EXPECT_NE(read->find("state="), std::string::npos) << "the intruder did read the address";
  EXPECT_EQ(intruder->read_line(std::chrono::seconds(10)), std::optional<std::string>("delivered"));
  EXPECT_EQ(*asked, (json{{"confirm", true}, {"email", "intruso@example.com"}}));

  auto declined = confirm(false);
  ASSERT_TRUE(declined.ok()) << declined.error();
  EXPECT_EQ(*declined, json(nullptr));
  EXPECT_TRUE(requests_to("/sheets/v4/spreadsheets").empty()) << "nothing was uploaded";
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(store_->list_records("credential")->empty()) << "the intruder's tokens are not kept";
  EXPECT_EQ(confirm(true).error(), msg::kNoGoogleAccountToConfirm) << "a declined account cannot be confirmed later";

  // The user's own export asks again from scratch.
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the first attempt's late browser is done
  auto own = export_to_google(kClient, one_sheet());
  ASSERT_TRUE(own.ok()) << own.error();
  EXPECT_EQ(*own, (json{{"confirm", true}, {"email", "ana@example.mx"}}));
  EXPECT_EQ(requests_to("/google/o/oauth2/v2/auth").size(), 3u) << "the intruder's, the late browser's and the user's";
  EXPECT_EQ(confirm(true).value(), json(kSheetUrl));
  ASSERT_EQ(requests_to("/sheets/v4/spreadsheets").size(), 1u);
  EXPECT_EQ(requests_to("/sheets/v4/spreadsheets")[0]["authorization"], "Bearer acceso-google");
  EXPECT_EQ(stored()->subject, "cuenta-google");
  EXPECT_FALSE(lock_.held());
}

TEST_F(GoogleExportTest, ADeclinedNewClientLeavesTheStoredConnectionAsItWas) {
  ASSERT_TRUE(export_connecting(kClient, one_sheet()).ok());
  const std::optional<Credential> before = stored();
  const std::string other = "9999-otro.apps.googleusercontent.com";
  provider_.set_routes({{"/google-token/token",
                         {{"kind", "token"},
                          {"answer", {{"access_token", "acceso-otro"}, {"expires_in", 3600},
                                      {"scope", "openid email " + provider_.origin() + "/googleapis/auth/drive.file"}}},
                          {"mint", {{"claims", {{"iss", provider_.origin() + "/google"}, {"aud", other}, {"sub", "otra"},
                                                {"email", "otra@example.com"}, {"nonce", "$nonce"}, {"iat", now_}, {"exp", now_ + 3600}}}}}}}});
  EXPECT_EQ(export_to_google(other, one_sheet()).value(), (json{{"confirm", true}, {"email", "otra@example.com"}}));
  EXPECT_EQ(confirm(false).value(), json(nullptr));
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(store_->list_records("credential")->size(), 1u);
  EXPECT_EQ(requests_to("/sheets/v4/spreadsheets").size(), 1u);
  // And the confirmed one still exports directly.
  EXPECT_EQ(export_to_google(kClient, one_sheet()).value(), json(kSheetUrl));
  EXPECT_EQ(requests_to("/google/o/oauth2/v2/auth").size(), 2u);
}

TEST_F(GoogleExportTest, AConnectionThatCanNoLongerBeRenewedFailsItsClientButNotAnother) {
  ASSERT_TRUE(export_connecting(kClient, one_sheet()).ok());
  now_ += 7200;  // the access token has expired
  provider_.set_routes({{"/google-token/token", {{"status", 400}, {"body", {{"error", "invalid_grant"}}}}}});
  EXPECT_EQ(export_to_google(kClient, one_sheet()).error(), msg::kInvalidGrant);
  EXPECT_EQ(export_to_google(kClient, one_sheet()).error(), msg::kAuthorizationExpired);

  // Another client authorizes anew (its token request is refused here: the point is that it asks).
  const std::string other = "9999-otro.apps.googleusercontent.com";
  export_to_google(other, one_sheet());
  EXPECT_EQ(requests_to("/google/o/oauth2/v2/auth").back()["query"]["client_id"], other);
}

}  // namespace
}  // namespace ledgora::oauth
