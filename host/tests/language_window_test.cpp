// The window speaks Spanish under a session that does not: started with a "C" or English locale,
// the page formats dates the Mexican way, the file dialog a click opens is in Spanish, the chosen
// file reaches the page, and GTK prints no warning on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.hpp"
#include "support/page_script.hpp"
#include "support/probe_run.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs one xdotool command for at most `seconds` and hands back the first line it printed; unless
// `may_fail`, the command must succeed.
std::string xdotool(std::vector<std::string> args, int seconds = 60, bool may_fail = false) {
  args.insert(args.begin(), {"timeout", std::to_string(seconds), "xdotool"});
  auto tool = platform::ChildProcess::start({args, {}, {}});
  EXPECT_TRUE(tool.ok());
  if (!tool.ok()) return "";
  auto done = tool->wait(std::chrono::seconds(seconds + 10));
  const bool ok = done && done->exited && done->code == 0;
  if (!may_fail) EXPECT_TRUE(ok) << args[3] << ": " << tool->stderr_text();
  if (!ok) return "";
  const std::string out = tool->stdout_text();
  return out.substr(0, out.find('\n'));
}

// Where the upload button of the practice screen is, in the window.
constexpr const char* kWhereIsUpload = R"JS(
const upload = await until('la pantalla de prácticas', () => [...document.querySelectorAll('button')].find((b) => text(b) === 'Subir mi práctica' && !b.disabled));
const box = upload.getBoundingClientRect();
return [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
)JS";

// The page reports its language and which practice was chosen once the test presses F9; the test
// clicks the upload button with the mouse (a script cannot open a file dialog) and chooses a file.
constexpr const char* kScript = R"JS(
await until('la pantalla de prácticas', () => [...document.querySelectorAll('button')].find((b) => text(b) === 'Subir mi práctica' && !b.disabled));
await new Promise((resolve) => addEventListener('keydown', (event) => event.key === 'F9' && resolve()));
return {
  language: navigator.language,
  intl: new Intl.DateTimeFormat().resolvedOptions().locale,
  date: new Date(2026, 0, 31).toLocaleDateString(),
  month: new Date(2026, 0, 31).toLocaleDateString(undefined, { month: 'long', year: 'numeric' }),
  chosen: [...document.querySelectorAll('[aria-label="Prácticas seleccionadas"] li')].map(text),
};
)JS";

struct Session {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
};

TEST(Language, TheWindowSpeaksSpanishWhateverTheSessionsLocale) {
  auto where = test::run_probe(std::string(test::kPageBasics) + kWhereIsUpload);
  ASSERT_TRUE(where.report["script"].is_array()) << where.report.dump() << where.stderr_text;
  const std::string x = where.report["script"][0].dump(), y = where.report["script"][1].dump();
  const std::filesystem::path practice = test::home_dir() / "Practica de enero.xlsx";
  test::write_bytes(practice, "PK");

  const std::vector<Session> sessions = {
      {"C", {{"LANG", "C"}, {"LC_ALL", "C"}, {"LANGUAGE", "en_US:en"}}},
      {"en_US", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en_US:en"}}},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    test::write_bytes(test::home_dir() / "language.js", std::string(test::kPageBasics) + kScript);
    platform::ChildSpec spec{{LEDGORA_PROBE, "--script", (test::home_dir() / "language.js").string()}, session.env, {}};
    auto probe = platform::ChildProcess::start(spec);
    ASSERT_TRUE(probe.ok());

    const std::string window = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Ledgora · Contabilidad para México$"});
    ASSERT_FALSE(window.empty());
    // A click opens the dialog once the page has loaded.
    std::string dialog;
    for (int attempt = 0; attempt < 20 && dialog.empty(); ++attempt) {
      std::this_thread::sleep_for(1s);
      xdotool({"mousemove", "--window", window, x, y});
      xdotool({"click", "1"});
      dialog = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Seleccionar archivos$"}, 3, true);
    }
    ASSERT_FALSE(dialog.empty()) << "no file dialog with a Spanish title";
    std::this_thread::sleep_for(500ms);
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"key", "ctrl+l"});
    xdotool({"type", "--delay", "5", practice.string()});
    xdotool({"key", "Return"});
    std::this_thread::sleep_for(1s);
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "F9"});

    auto run = test::finish_probe(*probe);
    EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
    EXPECT_EQ(run.report["script"], json({{"language", "es-MX"},
                                          {"intl", "es-MX"},
                                          {"date", "31/1/2026"},
                                          {"month", "enero de 2026"},
                                          {"chosen", {"Practica de enero.xlsx"}}}))
        << run.report.dump();
    EXPECT_EQ(run.stderr_text.find("CRITICAL"), std::string::npos) << run.stderr_text;
    EXPECT_EQ(run.stderr_text.find("WARNING"), std::string::npos) << run.stderr_text;
  }
}

}  // namespace
}  // namespace ledgora
