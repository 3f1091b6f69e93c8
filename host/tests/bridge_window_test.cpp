// The command bridge through the real window under Xvfb: the page calls the host as the front end
// does, through window.ledgoraHost, and everything it asks for is checked on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/child_process.hpp"
#include "support/probe_run.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;
using test::home_dir;
using test::run_probe;

// Every test reads report["script"] afterwards, so this first checks that the window process
// exited with code 0 and that the report carries the script's result, printing the host's stderr
// when it did not.
void expect_clean_exit(const test::ProbeRun& run) {
  EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  EXPECT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
}

// The first run saves p1 and p2, deletes p2 and tries two bad calls. The second run is a new host
// process on the same data folder, so finding p1 there shows it was written to disk. The
// command-line tool then reads that same folder.
TEST(Bridge, ThePageSavesListsAndDeletesProjectsThatSurviveARestart) {
  // run_probe starts the host with this script body; whatever the script returns lands in
  // report["script"]. The .catch((e) => e) on the bad calls turns each refusal into that step's
  // value instead of stopping the script.
  auto first = run_probe(R"JS(
    const host = window.ledgoraHost;
    const project = (id, extra) => ({ id, jurisdiction: 'MX', schemaVersion: 1, currency: 'MXN', ...extra });
    const steps = {};
    steps.empty = await host.invoke('projects_load', {});
    steps.saved = await host.invoke('project_save', { project: project('p1', { nombre: 'Abarrotes Lupita', futuro: { a: [1, 2.5] } }) });
    await host.invoke('project_save', { project: project('p2') });
    steps.deleted = await host.invoke('project_delete', { id: 'p2' });
    steps.incompatible = await host.invoke('project_save', { project: { id: 'p3', jurisdiction: 'mx', schemaVersion: 1 } }).catch((e) => e);
    steps.numericId = await host.invoke('project_delete', { id: 5 }).catch((e) => e);
    steps.loaded = await host.invoke('projects_load', {});
    return steps;
  )JS");
  expect_clean_exit(first);
  // Members the host does not use, such as nombre and futuro with its nested array, must come back
  // exactly as saved, with 2.5 still a fraction and 1 still an integer.
  const json p1 = {{"id", "p1"}, {"jurisdiction", "MX"}, {"schemaVersion", 1}, {"currency", "MXN"},
                   {"nombre", "Abarrotes Lupita"}, {"futuro", {{"a", {1, 2.5}}}}};
  const json& steps = first.report["script"];
  EXPECT_EQ(steps["empty"], json::array());
  // Saving and deleting resolve with null when they succeed.
  EXPECT_EQ(steps["saved"], nullptr);
  EXPECT_EQ(steps["deleted"], nullptr);
  // The refusal reaches the page as the plain Spanish text, not wrapped in an object.
  EXPECT_EQ(steps["incompatible"], "Proyecto incompatible con Ledgora México.");
  EXPECT_EQ(steps["numericId"], "invalid args `id` for command `project_delete`: expected a string, found a number");
  // Only p1 remains: p2 was deleted and neither refused call stored anything.
  EXPECT_EQ(steps["loaded"], json::array({p1}));

  // A fresh process with nothing in memory, so p1 can only come from the database on disk.
  auto second = run_probe("return await window.ledgoraHost.invoke('projects_load', {});");
  expect_clean_exit(second);
  EXPECT_EQ(second.report["script"], json::array({p1}));

  // The developer tool reads the same store through the same table.
  auto tool = platform::ChildProcess::start({{LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "projects_load"}, {}, {}});
  // The tool takes --data-dir, a command name and optional JSON arguments. It prints the answer as
  // JSON on stdout; on a refusal it exits with code 1 and writes the page's error text to stderr.
  ASSERT_TRUE(tool.ok());
  auto done = tool->wait(30s);
  ASSERT_TRUE(done && done->exited && done->code == 0) << tool->stderr_text();
  EXPECT_EQ(json::parse(tool->stdout_text()), json::array({p1}));
  // The same argument check as the window's bridge: a numeric id is refused with the same message.
  auto refused = platform::ChildProcess::start(
      {{LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "project_delete", R"({"id":5})"}, {}, {}});
  ASSERT_TRUE(refused.ok());
  done = refused->wait(30s);
  ASSERT_TRUE(done && done->exited);
  EXPECT_EQ(done->code, 1);
  // The tool's stderr is the page's message followed by a single newline.
  EXPECT_EQ(refused->stderr_text(), "invalid args `id` for command `project_delete`: expected a string, found a number\n");
}

// The deep-value and half-character refusals run in order within one window. The last save and the
// load must still work, which shows that a refusal does not take the window down.
TEST(Bridge, DeepProjectsAndHalfCharactersAreRefusedInSpanishWhileTheWindowLivesOn) {
  // The same Spanish text is expected from the window and from the command-line tool for any value
  // past 64 levels.
  const std::string too_deep = "Los datos tienen más de 64 niveles anidados; Ledgora no los acepta y no guardó ni envió nada.";
  // project(id, levels) wraps 'fondo' in levels - 1 arrays under hondo; with the project object
  // that makes `levels` in all. For example, levels 3 gives hondo: [['fondo']], which is object +
  // 2 arrays. So 65 is one past the limit, 64 is the deepest accepted, and 22000 tests a value far
  // deeper than the limit. '😀'.slice(0, 1) leaves only the first UTF-16 unit of the emoji, a lone
  // half character.
  auto first = run_probe(R"JS(
    const host = window.ledgoraHost;
    // `levels` arrays and objects in all, the project itself included.
    const project = (id, levels) => {
      let inner = 'fondo';
      for (let i = 1; i < levels; i++) inner = [inner];
      return { id, jurisdiction: 'MX', schemaVersion: 1, hondo: inner };
    };
    const save = (p) => host.invoke('project_save', { project: p }).catch((e) => e);
    return {
      deep: await save(project('p22000', 22000)),
      justOver: await save(project('p65', 65)),
      half: await save({ ...project('mitad', 1), nombre: 'Café ' + '😀'.slice(0, 1) + ' y pan' }),
      deepest: await save(project('p64', 64)),
      loaded: (await host.invoke('projects_load', {})).map((p) => p.id),
    };
  )JS");
  expect_clean_exit(first);
  const json& r = first.report["script"];
  EXPECT_EQ(r["deep"], too_deep);
  EXPECT_EQ(r["justOver"], too_deep);
  // The message quotes the offending string with the half character shown as U+FFFD, so the user
  // can find which text to correct.
  EXPECT_EQ(r["half"], "El texto «Café \uFFFD y pan» tiene un carácter incompleto (la mitad de un emoji, por ejemplo); "
                       "Ledgora no lo acepta y no guardó ni envió nada. Corrige ese texto y vuelve a intentarlo.");
  EXPECT_EQ(r["deepest"], nullptr);
  // Only p64 was stored: each refused save left nothing behind.
  EXPECT_EQ(r["loaded"], json::array({"p64"})) << "the window kept serving after the refusals";

  // What was accepted comes back whole after a restart.
  auto second = run_probe(R"JS(
    const [p] = await window.ledgoraHost.invoke('projects_load', {});
    let levels = 1;
    for (let v = p.hondo; Array.isArray(v); v = v[0]) levels++;
    return { id: p.id, levels };
  )JS");
  // The restart script counts levels by following hondo[0] while it is an array, starting at 1 for
  // the project object. Getting 64 means no level was lost on the way to disk and back.
  expect_clean_exit(second);
  EXPECT_EQ(second.report["script"], json({{"id", "p64"}, {"levels", 64}}));

  // The developer tool refuses the same value without falling over.
  const std::string deep_args =
      R"({"project":{"id":"t","jurisdiction":"MX","schemaVersion":1,"hondo":)" + std::string(22000, '[') + std::string(22000, ']') + "}}";
  // deep_args puts 22000 opening and 22000 closing brackets under hondo, far past the 64-level
  // limit.
  auto tool = platform::ChildProcess::start({{LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "project_save", deep_args}, {}, {}});
  ASSERT_TRUE(tool.ok());
  auto done = tool->wait(30s);
  // If the tool were killed by a signal, for example by running out of stack while reading the
  // value, it would not report as exited. This check tells that apart from a refusal.
  ASSERT_TRUE(done && done->exited) << "the tool was killed by a signal";
  EXPECT_EQ(done->code, 1);
  EXPECT_EQ(tool->stderr_text(), too_deep + "\n");
  // And a number no double can hold, in Spanish too.
  auto huge = platform::ChildProcess::start({{LEDGORA_COMMANDS, "--data-dir", test::data_dir().string(), "project_save",
                                              R"({"project":{"id":"t","jurisdiction":"MX","schemaVersion":1,"total":1e400}})"},
                                             {},
                                             {}});
  // 1e400 is beyond the largest double (about 1.8e308). The refusal quotes the literal exactly as
  // it was written.
  ASSERT_TRUE(huge.ok());
  done = huge->wait(30s);
  ASSERT_TRUE(done && done->exited);
  EXPECT_EQ(done->code, 1);
  EXPECT_EQ(huge->stderr_text(), "El número «1e400» es demasiado grande para Ledgora; no se guardó ni se envió nada.\n");

  // Only the user may open the data folder and the database.
  EXPECT_EQ(fs::status(test::data_dir()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Masking with perms::all keeps only the read, write and execute bits. The data folder must be
  // owner-only (rwx), and every file in it must be owner read and write only.
  for (const auto& entry : fs::directory_iterator(test::data_dir()))
    EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << entry.path();

  // Nor the web view's profile and cache (local storage, HSTS policies), which the web view
  // would otherwise create open to everyone.
  bool hsts_seen = false;
  // XDG_STATE_HOME and XDG_CACHE_HOME must be set in the test run's environment. Under each one,
  // the application folder and its webview subfolder must be open to the owner only.
  for (const char* base : {"XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
    const fs::path app = fs::path(std::getenv(base)) / "mx.ledgora.desktop";
    for (const fs::path& dir : {app, app / "webview"})
      EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << dir;
    // The walk looks at every depth because the web view places its files in subfolders of its own
    // choosing.
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
      if (entry.path().filename() != "hsts-storage.sqlite") continue;
      hsts_seen = true;
      EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << entry.path();
    }
  }
  // Without this check, the permission test on hsts-storage.sqlite would pass trivially if the
  // file were never created.
  EXPECT_TRUE(hsts_seen);
}

TEST(Bridge, CallsWithAForgedOrMissingTokenAreRefusedAndTheTokenStaysHidden) {
  // The script skips window.ledgoraHost and posts straight to the web view's message channel with
  // a token it chose. It also sends an upload with the wrong token, tries to replace ledgoraHost,
  // and inspects the source of invoke to see whether the session token appears in it.
  auto run = run_probe(R"JS(
    const channel = window.webkit.messageHandlers.ledgora;
    const project = { id: 'intruso', jurisdiction: 'MX', schemaVersion: 1 };
    const call = (t) => channel.postMessage({ t, c: 'project_save', a: JSON.stringify({ project }), n: '', b: '' }).then(JSON.parse);
    const upload = await fetch('/__ledgora/upload', { method: 'POST', body: new Uint8Array(4),
      headers: { 'X-Ledgora-Token': '0'.repeat(64), 'X-Ledgora-Length': '4' } });
    const host = window.ledgoraHost;
    let replaced = 'no';
    try { window.ledgoraHost = { invoke: async () => 'falso' }; replaced = window.ledgoraHost === host ? 'no' : 'yes'; } catch (e) { replaced = 'threw'; }
    return {
      forged: await call('0'.repeat(64)),
      missing: await call(undefined),
      upload: upload.status,
      frozen: Object.isFrozen(host),
      replaced,
      tokenInSource: /[0-9a-f]{64}/.test(String(host.invoke)),
      loaded: await host.invoke('projects_load', {}),
    };
  )JS");
  expect_clean_exit(run);
  const json& r = run.report["script"];
  const std::string refused = "Llamada rechazada: la página no presentó la clave de esta sesión.";
  // Raw channel answers are the bridge's {"err": text} objects, because they bypass invoke, which
  // unwraps them.
  EXPECT_EQ(r["forged"], json({{"err", refused}}));
  EXPECT_EQ(r["missing"], json({{"err", refused}}));
  EXPECT_EQ(r["upload"], 403);
  EXPECT_EQ(r["frozen"], true);
  // An assignment that throws and one that is silently ignored both leave the original object in
  // place, so "threw" and "no" both pass.
  EXPECT_NE(r["replaced"], "yes");
  EXPECT_EQ(r["tokenInSource"], false);
  // The empty list shows that none of the refused calls stored the 'intruso' project.
  EXPECT_EQ(r["loaded"], json::array()) << "nothing was saved";
}

// The same bytes the page builds, for comparing with what was written.
std::string pattern_bytes(std::size_t size) {
  // Byte i is (i * 31 + (i >> 8)) & 255. For example, i = 300 gives (9300 + 1) & 255 = 85. The i
  // >> 8 term shifts each 256-byte block, so the pattern does not repeat every 256 bytes, and a
  // dropped or repeated block would change the result.
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + (i >> 8)) & 255);
  return bytes;
}

// The same formula as pattern_bytes, written in JavaScript; the two must change together or the
// byte comparisons fail.
constexpr const char* kPatternJs = R"JS(
const pattern = (size) => { const b = new Uint8Array(size); for (let i = 0; i < size; i++) b[i] = (i * 31 + (i >> 8)) & 255; return b; };
)JS";

// The target already holds other content, so each export must replace it rather than append or
// give up.
TEST(Bridge, SaveExportWritesTheExactBytesWhereTheDialogSays) {
  const fs::path target = home_dir() / "Informe enero.xlsx";
  test::write_bytes(target, "versión anterior");
  // With --save-to, each save dialog answers with the target path, and each request is listed in
  // report["dialogs"] with its title, default name and filter.
  auto run = run_probe(std::string(kPatternJs) + R"JS(
    const host = window.ledgoraHost;
    return {
      typed: await host.invoke('save_export', { data: pattern(3000000), name: 'reportes/Informe.XLSX' }),
      plain: await host.invoke('save_export', { data: [80, 75, 3, 4], name: 'respaldo.ledgora' }),
      over: await host.invoke('save_export', { data: [0, 300], name: 'a.xlsx' }).catch((e) => e),
      tooLarge: await host.invoke('save_export', { data: new Uint8Array(250000001), name: 'a.xlsx' }).catch((e) => e),
    };
  )JS", {"--save-to", target.string()});
  expect_clean_exit(run);
  const json& r = run.report["script"];
  // Both a 3,000,000-byte Uint8Array and a plain array of numbers are accepted. The folder part of
  // 'reportes/Informe.XLSX' is dropped from the default name, and the upper-case .XLSX extension
  // still gets the Excel filter.
  EXPECT_EQ(r["typed"], target.string());
  EXPECT_EQ(r["plain"], target.string());
  // A value of 300 is refused by the argument check, which names its index, before any dialog
  // opens.
  EXPECT_EQ(r["over"], "invalid args `data` for command `save_export`: expected an array of integers from 0 to 255, found 300 at index 1");
  // 250,000,001 bytes is one byte past the limit, so it is refused before any dialog opens.
  EXPECT_EQ(r["tooLarge"], "El archivo supera el límite de exportación de 250 MB.");
  // The file holds only the second export's four bytes, so the write replaced the earlier, longer
  // content entirely.
  EXPECT_EQ(test::read_bytes(target), std::string("PK\x03\x04", 4)) << "the second export replaced the first";
  EXPECT_EQ(run.report["dialogs"],
            json::array({{{"title", "Guardar copia de Ledgora"}, {"defaultName", "Informe.XLSX"}, {"filter", {"Libro de Excel", "xlsx"}}},
                         {{"title", "Guardar copia de Ledgora"}, {"defaultName", "respaldo.ledgora"}, {"filter", nullptr}}}))
      << "no dialog for the refused calls";
  // No name containing ".ledgora-" is left in the folder after the writes.
  for (const auto& entry : fs::directory_iterator(home_dir()))
    EXPECT_EQ(entry.path().filename().string().find(".ledgora-"), std::string::npos) << entry.path();

  // The first export's bytes, checked on their own run.
  auto again = run_probe(std::string(kPatternJs) + "return await window.ledgoraHost.invoke('save_export', { data: pattern(3000000), name: 'x.xlsx' });",
                         {"--save-to", target.string()});
  // The second export overwrote the first, so the 3 MB pattern is written again on its own run.
  // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print megabytes of
  // bytes.
  expect_clean_exit(again);
  EXPECT_TRUE(test::read_bytes(target) == pattern_bytes(3000000)) << "the written file differs from the page's bytes";
}

TEST(Bridge, AnUploadWhoseBodyDiffersFromItsStatedLengthIsRefusedAndNothingIsWritten) {
  const fs::path target = home_dir() / "Informe.xlsx";
  // defineProperty overrides byteLength on this one array. The page script then states that length
  // for the upload while sending the array's real bytes: 4096 sent with 4000 stated, 4000 sent
  // with 4096 stated, then a matching pair.
  auto run = run_probe(std::string(kPatternJs) + R"JS(
    const host = window.ledgoraHost;
    // The page script states the length the array reports; an array that misreports it sends a
    // body of another length.
    const lying = (size, stated) => {
      const bytes = pattern(size);
      Object.defineProperty(bytes, 'byteLength', { value: stated });
      return host.invoke('save_export', { data: bytes, name: 'Informe.xlsx' }).catch((e) => e);
    };
    return {
      longer: await lying(4096, 4000),
      shorter: await lying(4000, 4096),
      exact: await lying(4096, 4096),
    };
  )JS", {"--save-to", target.string()});
  expect_clean_exit(run);
  const std::string refused =
      "El archivo no llegó completo al programa (su tamaño no coincide con el anunciado); no se guardó nada. Vuelve a intentarlo.";
  const json& r = run.report["script"];
  EXPECT_EQ(r["longer"], refused);
  EXPECT_EQ(r["shorter"], refused);
  EXPECT_EQ(r["exact"], target.string());
  // Only the matching upload reached the dialog; both mismatched ones were refused first.
  EXPECT_EQ(run.report["dialogs"].size(), 1u) << "no dialog for the refused uploads";
  EXPECT_TRUE(test::read_bytes(target) == pattern_bytes(4096));
}

// The accounting workbook as the user exports it: the Reportes button builds it in the page and
// hands it to the save dialog; what lands on disk is opened by a reader we did not write.
TEST(Bridge, TheWorkbookExportedFromReportesIsSavedWhereTheDialogSays) {
  const fs::path target = home_dir() / "Libro contable.xlsx";
  // The script drives the screens the way a user would. until polls every 50 ms up to 600 times
  // (about 30 s) and throws with the name of whatever never appeared. button only matches enabled
  // buttons whose trimmed text is exact.
  auto run = run_probe(R"JS(
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    const until = async (find, what) => {
      for (let i = 0; i < 600; i++) { const found = find(); if (found) return found; await sleep(50); }
      throw new Error('No apareció: ' + what);
    };
    const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text && !b.disabled);
    // The application opens on the practice screen; the workspace is behind "Otras modalidades".
    (await until(() => button('Otras modalidades'), 'el menú')).click();
    (await until(() => [...document.querySelectorAll('[role=menuitem]')].find((m) => m.textContent.trim() === 'Empresa comercial'), 'la modalidad')).click();
    (await until(() => button('Explorar un ejemplo'), 'el ejemplo')).click();
    (await until(() => button('Reportes'), 'Reportes')).click();
    (await until(() => button('Descargar Excel'), 'el botón del libro')).click();
    const notice = await until(() => [...document.querySelectorAll('.notice')].find((n) => n.textContent.includes('Excel generado')), 'el aviso');
    return { notice: notice.textContent.includes('Excel generado con fórmulas vinculadas y pendientes visibles.') };
  )JS", {"--save-to", target.string()});
  expect_clean_exit(run);
  EXPECT_EQ(run.report["script"], json({{"notice", true}})) << run.report.dump();
  // A single dialog was shown, with the Excel filter and a default name built by the page for the
  // example company.
  EXPECT_EQ(run.report["dialogs"], json::array({{{"title", "Guardar copia de Ledgora"},
                                                 {"defaultName", "Comercial del Pacífico Empresa__Ledgora.xlsx"},
                                                 {"filter", {"Libro de Excel", "xlsx"}}}}));
  // "PK\x03\x04" is the start of a zip archive, the container an .xlsx file uses.
  ASSERT_EQ(test::read_bytes(target).substr(0, 4), std::string("PK\x03\x04", 4));

  // openpyxl loads the saved workbook without computing it, so the cells return their formula
  // text. The script prints the sheet names plus two formulas as one JSON array.
  auto reader = platform::ChildProcess::start(
      {{"/usr/bin/python3", "-c",
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "print(json.dumps([wb.sheetnames, wb['Diario']['G8'].value, wb['Balance general']['B10'].value]))\n",
        target.string()},
       {}, {}});
  ASSERT_TRUE(reader.ok());
  auto read = reader->wait(60s);
  ASSERT_TRUE(read && read->exited && read->code == 0) << reader->stderr_text();
  const json found = json::parse(reader->stdout_text());
  // The reader found 16 sheets, with two of them checked by position.
  EXPECT_EQ(found[0].size(), 16u);
  EXPECT_EQ(found[0][2], "Diario");
  EXPECT_EQ(found[0][4], "Balanza de comprobación");
  EXPECT_EQ(found[1], "='Operaciones'!E5");
  EXPECT_EQ(found[2], "=ROUND(B5-B9,2)");
}

// Runs one xdotool command, which must succeed.
void xdotool(std::vector<std::string> args) {
  // A failing ASSERT returns only from this helper; the failure is still recorded on the test.
  // args[1] is the xdotool subcommand, which names the failed step in the message.
  args.insert(args.begin(), "xdotool");
  auto tool = platform::ChildProcess::start({args, {}, {}});
  ASSERT_TRUE(tool.ok());
  auto done = tool->wait(70s);
  ASSERT_TRUE(done && done->exited && done->code == 0) << args[1] << ": " << tool->stderr_text();
}

// The save dialog's window, once it is shown.
std::string find_save_dialog() {
  // The --sync search waits until a visible window with exactly this title exists. timeout 60
  // bounds that wait, and the 70 s wait leaves room for timeout to end it first.
  auto search = platform::ChildProcess::start(
      {{"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Guardar copia de Ledgora$"}, {}, {}});
  EXPECT_TRUE(search.ok());
  // An empty string tells the caller that no window was found; callers assert on it.
  if (!search.ok()) return "";
  auto found = search->wait(70s);
  EXPECT_TRUE(found && found->exited && found->code == 0) << "no save dialog appeared";
  std::this_thread::sleep_for(500ms);  // let the dialog take its focus
  return search->stdout_text().substr(0, search->stdout_text().find('\n'));
}

TEST(Bridge, TheRealSaveDialogCancelsWithEscapeAndTakesThePathTypedIntoIt) {
  const fs::path chosen = home_dir() / "Elegido.xlsx";
  // start_probe returns while the script is still waiting in the real dialog, so xdotool can act
  // on it. finish_probe then collects the report. The first dialog is cancelled with Escape and
  // should resolve with null; the second gets a typed path.
  auto probe = test::start_probe(R"JS(
    const save = () => window.ledgoraHost.invoke('save_export', { data: new Uint8Array([80, 75, 5, 6]), name: 'Informe.xlsx' });
    const cancelled = await save();
    return { cancelled, chosen: await save() };
  )JS");
  ASSERT_TRUE(probe.ok());
  std::string first = find_save_dialog();
  ASSERT_FALSE(first.empty());
  xdotool({"windowfocus", "--sync", first});
  xdotool({"key", "Escape"});
  // Without this pause, the search could find the closing first dialog again instead of the
  // second.
  std::this_thread::sleep_for(1s);  // the first dialog goes away before the second is looked for
  std::string second = find_save_dialog();
  ASSERT_FALSE(second.empty());
  xdotool({"windowfocus", "--sync", second});
  // Ctrl+A selects the name already in the field, so the typed full path replaces it instead of
  // being added to it. --clearmodifiers keeps modifier keys that are still held from changing the
  // keys sent.
  xdotool({"key", "--clearmodifiers", "ctrl+a"});
  xdotool({"type", "--delay", "5", chosen.string()});
  xdotool({"key", "Return"});
  auto run = test::finish_probe(*probe);
  expect_clean_exit(run);
  // The cancelled save resolved with null, and the second save resolved with the typed path, which
  // holds the four bytes sent.
  EXPECT_EQ(run.report["script"], json({{"cancelled", nullptr}, {"chosen", chosen.string()}}));
  EXPECT_EQ(test::read_bytes(chosen), std::string("PK\x05\x06", 4));
}

TEST(Bridge, OpenExternalGivesTheLinkUnchangedToTheDesktopsHandler) {
  // A stand-in browser and mail program, registered the way desktops register theirs.
  const fs::path opened = home_dir() / "abiertos.txt";
  const fs::path handler = home_dir() / "navegador-de-prueba.sh";
  // The handler script appends its first argument as one line of abiertos.txt.
  test::write_bytes(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
  fs::permissions(handler, fs::perms::owner_all);
  // A desktop entry under XDG_DATA_HOME/applications declares the script for the http, https and
  // mailto schemes.
  const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
  fs::create_directories(apps);
  test::write_bytes(apps / "navegador-de-prueba.desktop",
                    "[Desktop Entry]\nType=Application\nName=Navegador de prueba\nExec=" + handler.string() +
                        " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n");
  fs::create_directories(std::getenv("XDG_CONFIG_HOME"));
  // mimeapps.list makes that entry the default for those three schemes.
  test::write_bytes(fs::path(std::getenv("XDG_CONFIG_HOME")) / "mimeapps.list",
                    "[Default Applications]\nx-scheme-handler/http=navegador-de-prueba.desktop\n"
                    "x-scheme-handler/https=navegador-de-prueba.desktop\nx-scheme-handler/mailto=navegador-de-prueba.desktop\n");

  // An upper-case HTTPS link and a mailto link pass through. The javascript: and file: schemes are
  // refused as not allowed, and plain text is refused as not a link at all.
  auto run = run_probe(R"JS(
    const open = (url) => window.ledgoraHost.invoke('open_external', { url }).catch((e) => e);
    return [
      await open('HTTPS://www.sat.gob.mx/Consulta?rfc=XAXX010101000'),
      await open('mailto:contador@example.com?subject=Balanza'),
      await open('javascript:alert(1)'),
      await open('file:///etc/passwd'),
      await open('Visita la página del SAT'),
    ];
  )JS");
  expect_clean_exit(run);
  EXPECT_EQ(run.report["script"], json::array({nullptr, nullptr, "Tipo de enlace no permitido.", "Tipo de enlace no permitido.", "Enlace inválido."}));
  std::string lines;
  // The handler runs on its own, so the file is polled up to 100 times, 100 ms apart (about 10 s),
  // until both links appear.
  for (int i = 0; i < 100; ++i) {  // the handler runs on its own; the host does not wait for it
    lines = test::read_bytes(opened);
    if (std::count(lines.begin(), lines.end(), '\n') >= 2) break;
    std::this_thread::sleep_for(100ms);
  }
  std::vector<std::string> got;
  // Each complete line becomes one entry; text after the last newline is not a finished line and
  // is left out.
  for (std::size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
    got.push_back(lines.substr(start, end - start));
  // The two handler runs may append in either order, so the lines are sorted before comparing.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"HTTPS://www.sat.gob.mx/Consulta?rfc=XAXX010101000",
                                           "mailto:contador@example.com?subject=Balanza"}));
}

}  // namespace
}  // namespace ledgora
