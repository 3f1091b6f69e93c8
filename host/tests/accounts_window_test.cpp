// The account connections in the real window: the page connects ChatGPT (the stand-in browser
// completes the authorization), asks it a question, disconnects, and opens the accounting
// workbook in Google Sheets, all through its own buttons, against stand-in providers over HTTPS.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "oauth/stand_in_provider.hpp"
#include "support/page_script.hpp"
#include "support/probe_run.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Formats one server-sent event: the JSON follows "data: " and a blank line closes the event, so
// the streaming route hands the page each delta as its own event.
std::string event(const json& value) { return "data: " + value.dump() + "\n\n"; }

// The secrets of this test: none may reach the page's storage, the console or any file in the clear.
const std::vector<std::string> kSecrets = {"acceso-chatgpt-AAA", "renovacion-chatgpt-BBB", "acceso-google-CCC",
                                           "renovacion-google-DDD", "GOCSPX-secreto-de-prueba"};

// Publishes the provider's identity and installs every route the tests use. The fixture calls it
// once, and ConnectedScreensReadWell calls it again before each screen it runs.
void set_up_providers(const test::StandInProvider& provider, std::int64_t now) {
  provider.publish_identity();
  const std::string origin = provider.origin();
  // Builds the ID-token claims a token route mints: issuer and audience per provider, one fixed
  // subject and the account's email; iat is the fixture's start time and exp is one hour later, so
  // a now of 1000 gives an exp of 4600.
  auto claims = [&](const std::string& iss, const std::string& aud, const std::string& email) {
    return json{{"iss", iss}, {"aud", aud}, {"sub", "usuario-1"}, {"email", email}, {"nonce", "$nonce"}, {"iat", now}, {"exp", now + 3600}};
  };
  // The Google client ID the page types or pastes later; it is also the audience of the Google ID
  // token, so the two must stay equal or the token would not match the client.
  const std::string google_client = "1234-abc.apps.googleusercontent.com";
  // The ChatGPT token route answers with the first two secrets, and its responses route streams
  // two deltas with a 0.4 pause between them, then completion. The Google token route answers with
  // the next two secrets and a drive.file scope under the provider's origin. The Sheets route is
  // tied to the Google access token and points at /docs/hoja-1.
  provider.set_routes({
      {"/openai/api/accounts/authorize", {{"kind", "authorize"}, {"redirect", {{"client_id", "cliente-registrado"}}}}},
      {"/openai/api/accounts/oauth/token",
       {{"kind", "token"},
        {"answer", {{"access_token", kSecrets[0]}, {"refresh_token", kSecrets[1]}, {"expires_in", 3600},
                    {"scope", "openid profile email offline_access chatgpt.tokens.use.direct"}}},
        {"mint", {{"claims", claims(origin + "/openai", "cliente-registrado", "contadora@example.mx")}}}}},
      {"/openai/revoke", {{"body", json::object()}}},
      {"/openai-api/v1/models", {{"body", {{"models", {{{"slug", "gpt-prueba"}, {"visibility", "list"}, {"display_name", "GPT de prueba"}}}}}}}},
      {"/openai-api/v1/responses",
       {{"kind", "stream"},
        {"pieces", {event({{"type", "response.output_text.delta"}, {"delta", "La cuenta 102.01 "}}), json{{"pause", 0.4}},
                    event({{"type", "response.output_text.delta"}, {"delta", "registra los bancos."}}),
                    event({{"type", "response.completed"}})}}}},
      {"/google/o/oauth2/v2/auth", {{"kind", "authorize"}, {"redirect", json::object()}}},
      {"/google-token/token",
       {{"kind", "token"},
        {"answer", {{"access_token", kSecrets[2]}, {"refresh_token", kSecrets[3]}, {"expires_in", 3600},
                    {"scope", "openid email " + origin + "/googleapis/auth/drive.file"}}},
        {"mint", {{"claims", claims(origin + "/google", google_client, "ana@example.mx")}}}}},
      {"/sheets/v4/spreadsheets", {{"kind", "sheets"}, {"token", kSecrets[2]}, {"url", origin + "/docs/hoja-1"}}},
      {"/docs/hoja-1", {{"body", "<html>Hoja</html>"}, {"type", "text/html"}}},
  });
}

// Runs a helper program for up to 60 seconds and returns its standard output. A failed start, a
// timeout or a nonzero exit marks the test failed; when the start fails the result is empty, and
// the callers' json::parse throws on it.
std::string run_tool(const std::vector<std::string>& argv) {
  auto child = platform::ChildProcess::start({argv, {}, {}});
  EXPECT_TRUE(child.ok());
  if (!child.ok()) return {};
  auto done = child->wait(60s);
  EXPECT_TRUE(done && done->exited && done->code == 0) << child->stderr_text();
  return child->stdout_text();
}

// Every file under `root` whose bytes hold `secret`.
std::vector<std::string> files_holding(const fs::path& root, const std::string& secret) {
  // Walks the tree, skips folders it may not read and reads each regular file whole, so a secret
  // is found in binary files such as databases as well as in text.
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file() && test::read_bytes(entry.path()).find(secret) != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

// Opens the example project's workspace.
const std::string kOpenExample = R"JS(
const button = (words) => [...document.querySelectorAll('button')].find((b) => text(b).startsWith(words) && !b.disabled);
const notices = () => [...document.querySelectorAll('.notice-text')].map(text);
const nav = (label) => [...document.querySelectorAll('.nav-button')].find((b) => text(b).startsWith(label)).click();
const press = async (words, what) => (await until(what ?? words, () => button(words))).click();
(await until('la pantalla de prácticas', () => button('Otras modalidades'))).click();
(await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
// The first start explores the example; a second one finds it open.
const onOverview = () => text(document.querySelector('.nav-button[aria-current=page]') ?? document.body) === 'Resumen';
const start = await until('el espacio de trabajo', () => button('Explorar un ejemplo') ?? (onOverview() && field('MODALIDAD')));
if (start.tagName === 'BUTTON') start.click();
await until('el resumen', () => onOverview() && field('MODALIDAD'));
)JS";

// The example's workspace, then ChatGPT connected from Configuración.
const std::string kConnect = kOpenExample + R"JS(
// Connect, as in Configuración (a second start finds the account connected).
nav('Configuración');
const row = await until('la fila de ChatGPT', () => button('Continuar con ChatGPT') ?? button('Administrar uso'));
if (text(row).startsWith('Continuar')) {
  row.click();
  // The account that signed in is shown first, and kept only once the user recognises it.
  const asked = await until('la pregunta por la cuenta', () => document.querySelector('dialog[open]'));
  if (!text(asked).includes('Conectado como contadora@example.mx. ¿Es tu cuenta?')) throw new Error('pregunta: ' + text(asked));
  button('Sí, es mi cuenta').click();
}
await until('la cuenta conectada', () => button('Administrar uso') && document.body.textContent.includes('contadora@example.mx'));

)JS";

// Every test: a stand-in provider answering each route, the stand-in browser as the desktop's
// handler, and a folder for the photographed screens.
class Accounts : public testing::Test {
 protected:
  // Each test gets its own provider with every route set, a browser handler for the desktop that
  // trusts the provider's CA file for its HTTPS pages, and the screenshot folder created ahead of
  // the PNGs the probe writes there.
  Accounts() {
    set_up_providers(provider_, now_);
    test::install_stand_in_browser(provider_.ca_file());
    fs::create_directories(shots_);
  }

  test::StandInProvider provider_;
  // Seconds since the epoch when the fixture is built; the minted tokens' iat and exp come from
  // it.
  const std::int64_t now_ = static_cast<std::int64_t>(std::time(nullptr));
  const fs::path shots_ = fs::path(LEDGORA_SCREENSHOTS);
};

TEST_F(Accounts, ChatgptAndGoogleSheetsFromThePage) {
  // The probe saves the exported Excel workbook here (--save-to), so its formulas can be compared
  // later with what the Sheets request carried.
  const fs::path workbook = test::home_dir() / "libro.xlsx";

  // --accounts points the program at the provider's origin and its CA file, so every account call
  // in the page goes to the routes set above.
  auto run = test::run_probe(std::string(test::kPageBasics) + kConnect + R"JS(
// Ask, as in Asistente.
nav('Asistente');
const question = await until('la pregunta', () => document.querySelector('textarea[aria-label="Pregunta a ChatGPT"]') ?? field('Pregunta a ChatGPT'));
type(question, '¿Qué registra la cuenta 102.01?');
await press('Consultar con contexto de revisión');
const answer = text(await until('la respuesta', () => document.querySelector('.chatgpt-answer')));

// Disconnect.
nav('Configuración');
await press('Desconectar');
await until('la desconexión', () => button('Continuar con ChatGPT'));

// Google Sheets, with a pasted desktop-client JSON (its secret must stay in memory).
type(field('Client ID o JSON OAuth de escritorio'),
     '{"installed":{"client_id":"1234-abc.apps.googleusercontent.com","client_secret":"GOCSPX-secreto-de-prueba"}}');
nav('Reportes');
await press('Descargar Excel');
await until('el Excel', () => notices().some((n) => n.includes('Excel generado')));
await press('Abrir en Google Sheets');
// A new Google connection: the account is put to the user before the workbook goes anywhere.
const googleAsked = await until('la pregunta por la cuenta de Google', () => document.querySelector('dialog[open]'));
const googleQuestion = text(googleAsked.querySelector('p'));
button('Sí, es mi cuenta').click();
await until('la hoja creada', () => notices().includes('Hoja creada en tu cuenta de Google.') || notices().find((n) => n !== '' && !n.includes('Excel')));
const stored = { local: { ...localStorage }, session: { ...sessionStorage } };
const databases = indexedDB.databases ? (await indexedDB.databases()).map((d) => d.name) : [];
return { answer, googleQuestion, notices: notices(), stored, databases };
)JS",
                            {"--accounts", provider_.origin(), provider_.ca_file(), "--save-to", workbook.string(), "--timeout", "85"});
  ASSERT_EQ(run.exit.code, 0) << run.stderr_text;
  const json& page = run.report["script"];
  // The page script's result is under report["script"]; an "error" key there counts as the script
  // failing, and the whole report is printed.
  ASSERT_FALSE(page.contains("error")) << run.report.dump(2);
  // Both streamed deltas must appear joined in order, across the pause the route puts between
  // them.
  EXPECT_EQ(page["answer"], "La cuenta 102.01 registra los bancos.");
  EXPECT_EQ(page["googleQuestion"], "Conectado como ana@example.mx. ¿Es tu cuenta?");
  EXPECT_NE(std::find(page["notices"].begin(), page["notices"].end(), "Hoja creada en tu cuenta de Google."), page["notices"].end())
      << page["notices"];

  // The question went out with the review context the page chose.
  const json asked = json::parse(provider_.requests_to("/openai-api/v1/responses")[0]["raw"].get<std::string>());
  const std::string input = asked["input"][0]["content"][0]["text"];
  // rfind with position 0 matches only at the start, so this is a starts-with test: the input must
  // open with the question and then the context heading with its JSON.
  EXPECT_EQ(input.rfind("Pregunta:\n¿Qué registra la cuenta 102.01?\n\nInformación seleccionada por el usuario:\n{\"jurisdiction\":\"MX\",", 0), 0u)
      << input;
  // The disconnect sent exactly one revocation to the provider.
  EXPECT_EQ(provider_.requests_to("/openai/revoke").size(), 1u);
  // The desktop's browser was sent to the new spreadsheet.
  EXPECT_EQ(provider_.requests_to("/docs/hoja-1").size(), 1u);

  // Every formula of the accounting workbook arrived in Google unchanged, where the file has it.
  const json sent = json::parse(provider_.requests_to("/sheets/v4/spreadsheets")[0]["raw"].get<std::string>());
  // The sheets array from the Sheets request is written to a file so the Python helper can compare
  // it with the saved workbook; it reports the number of formulas it checked and a list of
  // differences.
  const fs::path sheets_file = test::home_dir() / "hojas.json";
  test::write_bytes(sheets_file, sent["sheets"].dump());
  const json compared = json::parse(run_tool({"/usr/bin/python3", std::string(LEDGORA_OAUTH_TEST_DIR) + "/sheet_formulas.py",
                                              workbook.string(), sheets_file.string()}));
  // More than 100 formulas keeps an empty comparison from passing with no differences.
  EXPECT_GT(compared["formulas"].get<int>(), 100);
  EXPECT_EQ(compared["differences"], json::array());

  // The store keeps both connections; ChatGPT's without its tokens after the disconnect.
  const json status = json::parse(run_tool({LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "chatgpt_status"}));
  // After the disconnect the store reports not connected but still keeps the email and the chosen
  // model, with an empty model list.
  EXPECT_EQ(status, json::parse(R"({"connected":false,"email":"contadora@example.mx","model":"gpt-prueba","models":[]})"));

  // No token or client secret in the page's storage, in what the program printed, or in any file
  // (but the test's own script, which types the secret in).
  fs::remove(test::home_dir() / "probe-script.js");
  // sessionStorage must be empty outright, while localStorage may hold other values and is only
  // searched for the secrets.
  EXPECT_EQ(page["stored"]["session"], json::object());
  for (const auto& secret : kSecrets) {
    EXPECT_EQ(page["stored"].dump().find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.stderr_text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.report.dump().find(secret), std::string::npos) << secret;
    // Covers every file left under the test's home folder, whatever program wrote it.
    EXPECT_EQ(files_holding(test::home_dir(), secret), std::vector<std::string>()) << secret;
  }
}

// The account that signed in is put to the user before anything is kept: the question at both
// window sizes, photographed and scanned; closing the program with it unanswered, or answering
// "No es mi cuenta", keeps nothing.
TEST_F(Accounts, AnAccountIsKeptOnlyOnceTheUserRecognisesIt) {
  // The accessibility scan script comes from the built web assets; an empty one means it could not
  // be read, so the test stops before any run.
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  ASSERT_FALSE(axe.empty());
  const std::string to_the_question = std::string(test::kPageBasics) + kOpenExample + R"JS(
nav('Configuración');
await press('Continuar con ChatGPT', 'la fila de ChatGPT');
const asked = await until('la pregunta por la cuenta', () => document.querySelector('dialog[open]'));
const question = text(asked.querySelector('p'));
)JS";
  // The store's status command, run after each probe exits, shows whether anything about the
  // account was written.
  const std::string status_tool[] = {LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "chatgpt_status"};
  // What an untouched store reports: no email and no model.
  const json nothing_kept = json::parse(R"({"connected":false,"email":null,"model":null,"models":[]})");
  // Each size is a separate probe run whose script returns while the dialog is still open, so the
  // store must still report nothing after it.
  for (const std::string size : {"1440x940", "1000x680"}) {
    SCOPED_TRACE(size);
    auto run = test::run_probe(axe + to_the_question + "return { question, problems: await serious() };",
                               {"--accounts", provider_.origin(), provider_.ca_file(), "--size", size, "--screen",
                                (shots_ / ("confirmar-cuenta-chatgpt-" + size + ".png")).string(), "--timeout", "85"});
    ASSERT_EQ(run.exit.code, 0) << run.stderr_text;
    EXPECT_EQ(run.report["script"]["question"], "Conectado como contadora@example.mx. ¿Es tu cuenta?") << run.report.dump(2);
    EXPECT_EQ(run.report["script"]["problems"], json::array());
    EXPECT_EQ(run.report["screen"], "ok");
    // Built from the array each time because run_tool takes a vector.
    EXPECT_EQ(json::parse(run_tool({std::begin(status_tool), std::end(status_tool)})), nothing_kept) << "closed unanswered";
  }

  // No scan script here: only the declined answer, its notice and the closed dialog are checked.
  auto declined = test::run_probe(to_the_question + R"JS(
button('No es mi cuenta').click();
const said = await until('el aviso', () => notices().find((n) => n.startsWith('No se guardó')));
await until('la fila sin conexión', () => button('Continuar con ChatGPT'));
return { said, open: document.querySelectorAll('dialog[open]').length };
)JS",
                                  {"--accounts", provider_.origin(), provider_.ca_file(), "--timeout", "85"});
  ASSERT_EQ(declined.exit.code, 0) << declined.stderr_text;
  EXPECT_EQ(declined.report["script"], json({{"said", "No se guardó la conexión. Vuelve a conectar con tu propia cuenta de ChatGPT."}, {"open", 0}}))
      << declined.report.dump(2);
  EXPECT_EQ(json::parse(run_tool({std::begin(status_tool), std::end(status_tool)})), nothing_kept);
  EXPECT_EQ(provider_.requests_to("/openai-api/v1/models").size(), 0u) << "the account's token was never used";
}

// The same question on the way to Google Sheets: nothing reaches Google's Sheets API while it is
// open, at both window sizes, photographed and scanned; "No es mi cuenta" drops the connection
// (the next export asks again) and "Sí, es mi cuenta" creates the spreadsheet and opens it.
TEST_F(Accounts, TheWorkbookGoesOnlyToAGoogleAccountTheUserRecognises) {
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  ASSERT_FALSE(axe.empty());
  // Only a bare client ID is typed, with no JSON or secret, and the page goes straight to the
  // export, so the Google connection starts from Reportes. ask() is defined here so the last run
  // can call it a second time.
  const std::string to_the_question = std::string(test::kPageBasics) + kOpenExample + R"JS(
nav('Configuración');
type(await until('el campo del cliente', () => field('Client ID o JSON OAuth de escritorio')), '1234-abc.apps.googleusercontent.com');
nav('Reportes');
await press('Abrir en Google Sheets');
const ask = async () => {
  const asked = await until('la pregunta por la cuenta', () => document.querySelector('dialog[open]'));
  return { title: text(asked.querySelector('h2')), question: text(asked.querySelector('p')) };
};
const first = await ask();
)JS";
  // The dialog's heading and text, expected for the first question and for the one asked again
  // after declining.
  const json question = {{"title", "Confirma tu cuenta de Google"}, {"question", "Conectado como ana@example.mx. ¿Es tu cuenta?"}};
  for (const std::string size : {"1440x940", "1000x680"}) {
    SCOPED_TRACE(size);
    auto run = test::run_probe(axe + to_the_question + "return { first, problems: await serious() };",
                               {"--accounts", provider_.origin(), provider_.ca_file(), "--size", size, "--screen",
                                (shots_ / ("confirmar-cuenta-google-" + size + ".png")).string(), "--timeout", "85"});
    ASSERT_EQ(run.exit.code, 0) << run.stderr_text;
    EXPECT_EQ(run.report["script"]["first"], question) << run.report.dump(2);
    EXPECT_EQ(run.report["script"]["problems"], json::array());
    EXPECT_EQ(run.report["screen"], "ok");
    // The provider keeps every request across the fixture's runs, so a count of zero after both
    // sizes means no spreadsheet was created while a question was open.
    EXPECT_EQ(provider_.requests_to("/sheets/v4/spreadsheets").size(), 0u) << "closed unanswered";
  }

  auto answered = test::run_probe(to_the_question + R"JS(
button('No es mi cuenta').click();
const declined = await until('el aviso', () => notices().find((n) => n.startsWith('No se guardó')));
await until('la exportación disponible', () => button('Abrir en Google Sheets'));
await press('Abrir en Google Sheets');
const again = await ask();
button('Sí, es mi cuenta').click();
const created = await until('la hoja creada', () => notices().find((n) => n.startsWith('Hoja creada')));
return { declined, again, created, open: document.querySelectorAll('dialog[open]').length };
)JS",
                                  {"--accounts", provider_.origin(), provider_.ca_file(), "--timeout", "85"});
  ASSERT_EQ(answered.exit.code, 0) << answered.stderr_text;
  EXPECT_EQ(answered.report["script"],
            json({{"declined", "No se guardó la conexión ni se creó la hoja. Vuelve a intentarlo con tu propia cuenta de Google."},
                  {"again", question},
                  {"created", "Hoja creada en tu cuenta de Google."},
                  {"open", 0}}))
      << answered.report.dump(2);
  // Two photographed questions, the declined one and the kept one: each a new authorization.
  EXPECT_EQ(provider_.requests_to("/google/o/oauth2/v2/auth").size(), 4u);
  // Only the accepted answer reached the Sheets API, carrying the Google access token as its
  // bearer.
  ASSERT_EQ(provider_.requests_to("/sheets/v4/spreadsheets").size(), 1u);
  EXPECT_EQ(provider_.requests_to("/sheets/v4/spreadsheets")[0]["authorization"], "Bearer " + kSecrets[2]);
  EXPECT_EQ(provider_.requests_to("/docs/hoja-1").size(), 1u) << "the new spreadsheet was opened";
}

// The connected account as the user sees it, at both window sizes: the assistant's answer, a
// refused question's notice over the connected settings row, and the spreadsheet created from
// Reportes; each screen photographed and scanned for accessibility.
TEST_F(Accounts, ConnectedScreensReadWell) {
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  ASSERT_FALSE(axe.empty());
  // The Asistente steps shared by the first two screens.
  const std::string ask = R"JS(
nav('Asistente');
type(await until('la pregunta', () => document.querySelector('textarea[aria-label="Pregunta a ChatGPT"]') ?? field('Pregunta a ChatGPT')),
     '¿Qué registra la cuenta 102.01?');
await press('Consultar con contexto de revisión');
)JS";
  // Each script leaves its text in read; the runner appends the return of read together with the
  // scan's problems.
  struct Screen {
    std::string name;
    std::string script;  // leaves what the user reads in `read`
    std::string expected;
  };
  // The three screens are the streamed answer, the usage-limit notice (after which the page moves
  // to Configuración for the photograph) and the export notice.
  const std::vector<Screen> screens = {
      {"asistente-chatgpt", ask + R"JS(
const box = await until('la respuesta', () => document.querySelector('.chatgpt-answer'));
box.scrollIntoView({ block: 'center' });
const read = text(box);
)JS",
       "La cuenta 102.01 registra los bancos."},
      {"conexiones-chatgpt", ask + R"JS(
const read = await until('la negativa', () => notices().find((n) => n.startsWith('Alcanzaste')));
nav('Configuración');
(await until('la fila conectada', () => button('Administrar uso'))).scrollIntoView({ block: 'center' });
)JS",
       "Alcanzaste el límite de uso de tu plan de ChatGPT. Revisa ChatGPT → Configuración → Uso. Tu contabilidad sigue disponible."},
      {"reportes-google-sheets", R"JS(
type(field('Client ID o JSON OAuth de escritorio'), '1234-abc.apps.googleusercontent.com');
nav('Reportes');
await press('Abrir en Google Sheets');
// The first export connects the account and asks about it; the next ones use it as it is.
const firstTime = await until('la hoja o la pregunta', () => notices().find((n) => n.startsWith('Hoja creada')) || document.querySelector('dialog[open]'));
if (typeof firstTime !== 'string') button('Sí, es mi cuenta').click();
const read = await until('la hoja creada', () => notices().find((n) => n.startsWith('Hoja creada')));
)JS",
       "Hoja creada en tu cuenta de Google."},
  };
  // Two sizes by three screens make six probe runs, each connecting ChatGPT through kConnect,
  // which also accepts an account that is already connected.
  for (const std::string size : {"1440x940", "1000x680"}) {
    for (const auto& screen : screens) {
      SCOPED_TRACE(screen.name + " " + size);
      // The routes are set again before every run because the usage-limit screen replaces the
      // responses route with a 429 answer.
      set_up_providers(provider_, now_);
      // This question is refused by the service.
      if (screen.name == "conexiones-chatgpt")
        provider_.set_routes({{"/openai-api/v1/responses",
                              {{"status", 429}, {"body", {{"error", {{"code", "subscription_sharing_usage_limit_exceeded"}}}}}}}});
      // The scan script, the page helpers, opening the example and connecting come first, then the
      // screen's own steps.
      auto run = test::run_probe(axe + test::kPageBasics + kConnect + screen.script + "return { read, problems: await serious() };",
                                 {"--accounts", provider_.origin(), provider_.ca_file(), "--size", size, "--screen",
                                  (shots_ / (screen.name + "-" + size + ".png")).string(), "--timeout", "85"});
      ASSERT_EQ(run.exit.code, 0) << run.stderr_text;
      EXPECT_EQ(run.report["script"]["read"], screen.expected) << run.report.dump(2);
      EXPECT_EQ(run.report["script"]["problems"], json::array());
      EXPECT_EQ(run.report["screen"], "ok");
    }
  }
}

}  // namespace
}  // namespace ledgora
