// The real window under Xvfb, each test on a throw-away HOME with its own keyring
// (with-keyring.sh). The page proves it came from the embedded assets by fetching them back and
// comparing with the front end's build output.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "lib/app_config.hpp"
#include "platform/child_process.hpp"
#include "support/probe_run.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;
using test::data_dir;
using test::home_dir;
using test::run_probe;
using test::ProbeRun;

// Both paths come from compile definitions: the front end's build output and the folder that
// receives screenshots.
const fs::path kDist = LEDGORA_WEB_DIST;
const fs::path kScreenshots = LEDGORA_SCREENSHOTS;

// Returns SHA-256 as 64 lowercase hex digits, two per byte. This is the same form the page's `hex`
// helper produces with padStart, so the two strings compare directly.
std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[32];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned i = 0; i < size; ++i) hex += "0123456789abcdef"[digest[i] >> 4], hex += "0123456789abcdef"[digest[i] & 15];
  return hex;
}

// Runs in the page once it has loaded.
constexpr const char* kPageCheck = R"JS(
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const root = document.getElementById('root');
for (let i = 0; i < 200 && !(root && root.childElementCount); i++) await sleep(50);
await document.fonts.ready;
const violations = [];
document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
const hex = async (buffer) =>
  [...new Uint8Array(await crypto.subtle.digest('SHA-256', buffer))].map((b) => b.toString(16).padStart(2, '0')).join('');
const grab = async (path) => {
  const r = await fetch(path);
  const bytes = await r.arrayBuffer();
  return {
    status: r.status,
    type: r.headers.get('content-type'),
    csp: r.headers.get('content-security-policy'),
    text: new TextDecoder().decode(bytes),
    sha256: await hex(bytes),
  };
};
let evalOutcome;
try { eval('1 + 1'); evalOutcome = 'allowed'; } catch (e) { evalOutcome = e.name; }
const inline = document.createElement('script');
inline.textContent = 'window.__inlineRan = true;';
document.head.appendChild(inline);
await sleep(100);
const foreignFetch = await fetch('http://192.0.2.1/').then(() => 'allowed', (e) => e.name);
const moduleSrc = document.querySelector('script[type="module"]')?.getAttribute('src');
const result = {
  href: location.href,
  secure: window.isSecureContext,
  title: document.title,
  lang: document.documentElement.lang,
  rootChildren: root ? root.childElementCount : -1,
  styleSheets: document.styleSheets.length,
  fontsLoaded: [...document.fonts].filter((f) => f.status === 'loaded').length,
  eval: evalOutcome,
  inlineRan: window.__inlineRan === true,
  foreignFetch,
  violations,
  moduleSrc,
  index: await grab('/index.html'),
  root: await grab('/'),
  route: await grab('/proyectos/2026-01/diario'),
  missingScript: await grab('/assets/no-existe-123.js'),
  module: moduleSrc ? await grab(moduleSrc) : null,
};
location.href = 'https://example.invalid/';  // refused: the window only shows the application
await sleep(800);
result.afterNavigation = location.href;
return result;
)JS";

// Runs the probe once with kPageCheck, asking it to save a page snapshot and a screen capture and
// to shrink the window. It then checks the window, the page, the embedded answers and the enforced
// policy.
TEST(Window, ShowsTheEmbeddedPageWithItsPolicyAndKeepsItsSize) {
  fs::create_directories(kScreenshots);
  const fs::path snapshot = kScreenshots / "page.png";
  const fs::path screen = kScreenshots / "window.png";
  // Old images are removed so the size checks below can only pass on files written by this run.
  fs::remove(snapshot);
  fs::remove(screen);
  auto run = run_probe(kPageCheck, {"--snapshot", snapshot.string(), "--screen", screen.string(), "--shrink"});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  const json& r = run.report;
  ASSERT_TRUE(r.is_object()) << run.stderr_text;
  // The object that kPageCheck returns arrives under "script"; the other keys describe the window.
  ASSERT_TRUE(r.contains("script")) << r.dump(2);
  const json& page = r["script"];

  // The window.
  EXPECT_EQ(r["uri"], "ledgora://app/index.html");
  EXPECT_EQ(r["title"], config::kWindowTitle);
  // The reported size must be 1440 × 940, and after --shrink the window must stop at its minimum.
  EXPECT_EQ(r["size"], json::array({1440, 940}));
  EXPECT_EQ(r["shrunk"], json::array({1000, 680})) << "the minimum size is 1000 × 680";
  EXPECT_EQ(r["snapshot"], "ok");
  EXPECT_EQ(r["screen"], "ok");
  // More than 1000 bytes rules out empty or header-only images.
  EXPECT_GT(fs::file_size(snapshot), 1000u);
  EXPECT_GT(fs::file_size(screen), 1000u);

  // The page: loaded, rendered, a secure context.
  const std::string index = test::read_bytes(kDist / "index.html");
  EXPECT_EQ(page["href"], "ledgora://app/index.html");
  EXPECT_EQ(page["secure"], true);
  EXPECT_EQ(page["title"], config::kWindowTitle);
  EXPECT_EQ(page["lang"], "es-MX");
  EXPECT_GT(page["rootChildren"].get<int>(), 0) << "the main module did not render";
  EXPECT_GT(page["styleSheets"].get<int>(), 0);

  // Every answer comes from the embedded table, byte for byte.
  for (const char* name : {"index", "root", "route", "missingScript"}) {
    const json& got = page[name];
    EXPECT_EQ(got["status"], 200) << name;
    EXPECT_EQ(got["text"], index) << name;  // unknown paths open the application page
    EXPECT_EQ(got["type"], "text/html") << name;
    EXPECT_EQ(got["csp"], config::kContentSecurityPolicy) << name;
  }
  ASSERT_TRUE(page["moduleSrc"].is_string());
  const std::string module_path = page["moduleSrc"].get<std::string>();
  // moduleSrc starts with a slash, which substr(1) drops so the path joins kDist: "/assets/x.js"
  // becomes kDist / "assets/x.js". Comparing digests checks the script byte for byte.
  EXPECT_EQ(page["module"]["sha256"], sha256_hex(test::read_bytes(kDist / module_path.substr(1)))) << module_path;
  EXPECT_EQ(page["module"]["type"], "text/javascript");
  // Only the HTML answers carry the policy header. headers.get returns null for the module, and
  // the report keeps it as null.
  EXPECT_TRUE(page["module"]["csp"].is_null());

  // The policy is enforced.
  EXPECT_EQ(page["eval"], "EvalError");
  EXPECT_EQ(page["inlineRan"], false);
  EXPECT_EQ(page["foreignFetch"], "TypeError");
  EXPECT_EQ(page["afterNavigation"], "ledgora://app/index.html");
}

// Two separate probe runs share the test's HOME. The first writes localStorage and an IndexedDB
// record, and the second reads both back, which works only if the origin and the web profile stay
// the same across restarts.
TEST(Window, WebStorageAndTheStoreSurviveARestartOnTheSameOrigin) {
  auto first = run_probe(R"JS(
    localStorage.setItem('ledgora-google-client', 'cliente-de-prueba');
    await new Promise((resolve, reject) => {
      const open = indexedDB.open('ledgora-local-v1', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('projects');
      open.onsuccess = () => {
        const tx = open.result.transaction('projects', 'readwrite');
        tx.objectStore('projects').put({ id: 'p1' }, 'p1');
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    });
    return location.origin;
  )JS");
  ASSERT_TRUE(first.exit.exited && first.exit.code == 0) << first.stderr_text;
  ASSERT_TRUE(first.report.contains("script")) << first.report.dump();

  // This open has no upgrade handler, so the projects store exists only if the first run's
  // database persisted.
  auto second = run_probe(R"JS(
    const stored = await new Promise((resolve, reject) => {
      const open = indexedDB.open('ledgora-local-v1', 1);
      open.onsuccess = () => {
        const get = open.result.transaction('projects').objectStore('projects').get('p1');
        get.onsuccess = () => resolve(get.result);
        get.onerror = () => reject(get.error);
      };
      open.onerror = () => reject(open.error);
    });
    return { local: localStorage.getItem('ledgora-google-client'), indexed: stored };
  )JS");
  ASSERT_TRUE(second.exit.exited && second.exit.code == 0) << second.stderr_text;
  EXPECT_EQ(second.report["script"]["local"], "cliente-de-prueba");
  EXPECT_EQ(second.report["script"]["indexed"], json({{"id", "p1"}}));

  // The data folder holds the store's database and nothing else; the web profile lives apart.
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(data_dir())) names.push_back(f.path().filename().string());
  // Sorting puts the bare ledgora.sqlite name first, ahead of any longer name that starts with it.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.front(), "ledgora.sqlite");
  // rfind(prefix, 0) == 0 is a starts-with test, so companion files of the database may appear but
  // nothing else.
  for (const auto& n : names) EXPECT_EQ(n.rfind("ledgora.sqlite", 0), 0u) << n;
  // The web profile must sit under XDG_STATE_HOME instead, apart from the data folder.
  EXPECT_TRUE(fs::is_directory(fs::path(std::getenv("XDG_STATE_HOME")) / "mx.ledgora.desktop/webview"));
}

// Starts the real program and waits for a visible window with the exact title, then for its
// database file. It then ends the program as a session end would and expects a clean exit.
TEST(Program, OpensItsWindowAndEndsWhenItIsClosed) {
  auto program = platform::ChildProcess::start({{LEDGORA_PROGRAM}, {}, {}});
  ASSERT_TRUE(program.ok());
  // timeout stops xdotool after 60 s, below the 70 s wait, so a missing window shows up as a
  // nonzero exit. --sync makes xdotool wait for the window to appear.
  auto finder = platform::ChildProcess::start(
      {{"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Ledgora · Contabilidad para México$"}, {}, {}});
  ASSERT_TRUE(finder.ok());
  auto found = finder->wait(70s);
  ASSERT_TRUE(found && found->exited && found->code == 0) << "no window: " << program->stderr_text();
  EXPECT_FALSE(finder->stdout_text().empty());

  // The window appears first (start-up step 1); the store opens right after it.
  for (int i = 0; i < 100 && !fs::exists(data_dir() / "ledgora.sqlite"); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(fs::exists(data_dir() / "ledgora.sqlite"));
  program->terminate();  // as when the session ends: the window closes and the process ends
  auto exit = program->wait(20s);
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 0) << program->stderr_text();
}

// A database file that has no key in the fresh keyring must stop start-up with exit 1 and the
// setup fatal message, and the file must be left as it was.
TEST(Program, ADatabaseWithoutItsKeyIsAFatalStartWithTheDataUntouched) {
  fs::create_directories(data_dir());
  test::write_bytes(data_dir() / "ledgora.sqlite", "datos de una instalación anterior");
  auto program = platform::ChildProcess::start({{LEDGORA_PROGRAM}, {}, {}});
  ASSERT_TRUE(program.ok());
  auto exit = program->wait(60s);
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 1);
  EXPECT_NE(program->stderr_text().find(std::string(config::kSetupFatalPrefix) +
                                        "Falta la clave del almacén seguro para la base existente. No se generó una "
                                        "clave nueva ni se modificaron tus datos."),
            std::string::npos)
      << program->stderr_text();
  // The byte-for-byte comparison shows the program neither rewrote nor truncated the file.
  EXPECT_EQ(test::read_bytes(data_dir() / "ledgora.sqlite"), "datos de una instalación anterior");
  // Exactly one entry must remain, so no journal, write-ahead log or other file was created next
  // to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(data_dir()), fs::directory_iterator()), 1);
}

// With no display the program must exit 1 before the store opens. Its stderr must start with the
// shell's fatal message and a space, and no data folder may exist afterwards.
TEST(Program, WithoutADisplayTheShellFailsWithItsMessage) {
  auto program = platform::ChildProcess::start({{LEDGORA_PROGRAM}, {}, {"DISPLAY", "WAYLAND_DISPLAY"}});
  ASSERT_TRUE(program.ok());
  auto exit = program->wait(30s);
  ASSERT_TRUE(exit);
  EXPECT_TRUE(exit->exited);
  EXPECT_EQ(exit->code, 1);
  EXPECT_EQ(program->stderr_text().rfind(std::string(config::kShellFatalMessage) + " ", 0), 0u) << program->stderr_text();
  EXPECT_FALSE(fs::exists(data_dir()));
}

}  // namespace
}  // namespace ledgora
