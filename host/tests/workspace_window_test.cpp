// The accounting workspace in the real window (WebKitGTK) under Xvfb: the page is worked the way a
// user works it, through its buttons, fields and drop-downs, and a restart is a second start of
// the program on the same data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/probe_run.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using test::run_probe;

const fs::path kDist = LEDGORA_WEB_DIST;
const fs::path kScreenshots = LEDGORA_SCREENSHOTS;

// What every script below uses: find controls by their visible text or label, and change them as
// typing and choosing would (React listens to the input and change events).
constexpr const char* kHelpers = R"JS(
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (what, test, ms = 20000) => {
  const end = Date.now() + ms;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > end) throw new Error('no llegó a tiempo: ' + what);
    await sleep(50);
  }
};
const text = (element) => element.textContent.replace(/\s+/g, ' ').trim();
// Inside an open dialog only its own buttons count, as only they can be reached.
const button = (words) => [...(document.querySelector('dialog[open]') ?? document).querySelectorAll('button')]
  .find((b) => text(b).includes(words) || b.getAttribute('aria-label') === words);
const field = (label) => {
  const tag = [...document.querySelectorAll('label')].find((l) => text(l) === label);
  return tag ? document.getElementById(tag.htmlFor) : null;
};
const type = (input, value) => {
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value').set.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
};
const choose = (select, value) => {
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, value);
  select.dispatchEvent(new Event('change', { bubbles: true }));
};
const saved = () => until('Guardado', () => [...document.querySelectorAll('[role=status]')].some((s) => text(s) === 'Guardado'));
const mode = () => field('MODALIDAD')?.value;
const listed = () => [...field('ESPACIO DE TRABAJO').options].map((o) => o.textContent);
const inMode = (wanted) => until('la modalidad ' + wanted, () => mode() === wanted && field('Nombre'));
// The application opens on the practice screen; the workspace is behind "Otras modalidades".
const openMenu = await until('la pantalla de prácticas', () => {
  const b = button('Otras modalidades');
  return b && !b.disabled ? b : null;
});
openMenu.click();
(await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
await until('la página', () => field('MODALIDAD'));
)JS";

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void expect_ran(const test::ProbeRun& run) {
  EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  EXPECT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
}

TEST(Workspace, ProjectsOfEveryModeAreReachableAfterARestart) {
  auto first = run_probe(std::string(kHelpers) + R"JS(
    // A persona física project created from the companies' welcome.
    button('Persona física').click();
    const name = await until('el diálogo', () => field('Nombre del proyecto'));
    type(name, 'Consultoría Ruiz');
    await until('el botón', () => !button('Crear proyecto').disabled);
    button('Crear proyecto').click();
    await inMode('individual');
    const afterCreate = listed();
    await saved();

    // The companies' example from the persona física workspace.
    button('Crear otro proyecto').click();
    await until('el diálogo', () => field('Nombre del proyecto'));
    const radio = [...document.querySelectorAll('[role=radio]')].find((r) => text(r).includes('Empresa comercial'));
    radio.click();
    await until('la modalidad elegida', () => radio.getAttribute('aria-checked') === 'true');
    button('Ver ejemplo de esta modalidad').click();
    await inMode('business');
    const afterDemo = listed();
    await saved();

    // A practice backup, restored through the workspace's file picker.
    const practice = {
      schemaVersion: 1, id: 'practica-1', name: 'Práctica de inventarios', mode: 'student', period: '2026-02', rfc: '',
      regime: 'school', inventorySystem: 'analytical', valuation: 'fifo', currency: 'MXN', jurisdiction: 'MX',
      ruleSetId: 'mx-2026-v1', accounts: [], documents: [], operations: [], manualEntries: [], inventoryInitial: [],
      bankTransactions: [], assets: [], chat: [], revisions: [], notes: [], closed: false,
      taxConfig: { coefficient: '', previousIsr: '', priorTaxableIncome: '', priorDeductions: '', priorRetentions: '',
        openingBalancesConfirmed: false, finalInventory: '' },
      createdAt: '2026-02-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z',
    };
    const picker = document.querySelector('input[type=file]');
    const files = new DataTransfer();
    files.items.add(new File([JSON.stringify({ format: 'Ledgora', version: 1, project: practice })], 'practica.ledgora'));
    picker.files = files.files;
    picker.dispatchEvent(new Event('change', { bubbles: true }));
    await inMode('student');
    const afterRestore = listed();
    await saved();
    return { afterCreate, afterDemo, afterRestore };
  )JS");
  expect_ran(first);
  ASSERT_TRUE(first.report["script"].is_object()) << first.report.dump();
  EXPECT_EQ(first.report["script"], json({{"afterCreate", {"Consultoría Ruiz"}},
                                          {"afterDemo", {"Comercial del Pacífico · Empresa"}},
                                          {"afterRestore", {"Práctica de inventarios · respaldo"}}}));

  auto second = run_probe(std::string(kHelpers) + R"JS(
    await until('un proyecto abierto', () => field('Nombre'));
    const opened = mode();
    const lists = {};
    for (const wanted of ['business', 'individual', 'student']) {
      choose(field('MODALIDAD'), wanted);
      await inMode(wanted);
      lists[wanted] = listed();
    }
    return { opened, lists };
  )JS");
  expect_ran(second);
  EXPECT_EQ(second.report["script"],
            // The practice keeps its backup's older date: the example was worked on last.
            json({{"opened", "business"},
                  {"lists", {{"business", {"Comercial del Pacífico · Empresa"}},
                             {"individual", {"Consultoría Ruiz"}},
                             {"student", {"Práctica de inventarios · respaldo"}}}}}));
}

// The welcome and the settings with their refusals, scanned for accessibility and photographed at
// one window size, on a store of its own.
void check_settings_at(const std::string& size) {
  fs::create_directories(kScreenshots);
  const std::string axe = read_text(kDist / ".." / "node_modules" / "axe-core" / "axe.min.js");
  ASSERT_FALSE(axe.empty()) << "axe-core is installed with the front end's packages";
  const std::string script = axe + "\n" + kHelpers + R"JS(
    const serious = async () => (await axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
    const problems = { welcome: await serious() };
    button('Explorar un ejemplo').click();
    const name = await until('la configuración', () => field('Nombre'));
    await saved();

    const looks = [...document.querySelectorAll('select')].map((s) => {
      const style = getComputedStyle(s);
      return [style.webkitAppearance || style.appearance, style.color, style.backgroundColor];
    });

    type(name, '  ');
    type(field('Periodo'), '2024-05');
    await sleep(600);
    const held = {
      reasons: [...document.querySelectorAll('.refused')].map(text),
      status: [...document.querySelectorAll('[role=status]')].map(text),
      listed: listed(),
    };
    problems.settings = await serious();
    return { problems, looks, held };
  )JS";
  const fs::path screen = kScreenshots / ("escritorio-configuracion-" + size + ".png");
  auto run = run_probe(script, {"--size", size, "--screen", screen.string()});
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  EXPECT_EQ(r["problems"], json({{"welcome", json::array()}, {"settings", json::array()}}));
  for (const auto& look : r["looks"]) {
    EXPECT_EQ(look[0], "none") << look.dump();
    EXPECT_NE(look[2], "rgba(0, 0, 0, 0)") << look.dump();
  }
  EXPECT_EQ(r["held"]["reasons"],
            json({"Escribe un nombre; mientras tanto se conserva «Comercial del Pacífico · Empresa».",
                  "Elige un mes de enero de 2025 a diciembre de 2026; se conserva 2026-01."}));
  EXPECT_EQ(r["held"]["status"], json({"Hay un cambio sin guardar"}));
  EXPECT_EQ(r["held"]["listed"], json({"Comercial del Pacífico · Empresa"}));
  EXPECT_EQ(run.report["screen"], "ok");
}

TEST(Workspace, SettingsReadWellAndRefuseClearlyAt1440x940) { check_settings_at("1440x940"); }
TEST(Workspace, SettingsReadWellAndRefuseClearlyAt1000x680) { check_settings_at("1000x680"); }

// However a dialog closes, focus goes back to what opened it; a disabled button says why.
TEST(Workspace, DialogsGiveFocusBack) {
  auto focus = run_probe(std::string(kHelpers) + R"JS(
    button('Explorar un ejemplo').click();
    await until('la configuración', () => field('Nombre'));
    const focused = () => document.activeElement?.getAttribute('aria-label') || text(document.activeElement);
    const open = async (opener, title) => {
      opener.focus();
      opener.click();
      return until('el diálogo ' + title, () => [...document.querySelectorAll('dialog[open]')].find((d) => text(d).includes(title)));
    };
    const after = {};
    // Escape makes the dialog ask to be cancelled.
    let dialog = await open(button('Crear otro proyecto'), 'Un proyecto nuevo');
    const why = text(document.getElementById(button('Crear proyecto').getAttribute('aria-describedby')));
    dialog.dispatchEvent(new Event('cancel', { cancelable: true }));
    await until('cerrar', () => !dialog.isConnected);
    after.escape = focused();
    dialog = await open(button('Agregar cuenta'), 'La naturaleza y clasificación');
    dialog.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
    await until('cerrar', () => !dialog.isConnected);
    after.backdrop = focused();
    dialog = await open(button('Historial de revisiones'), 'Restaura un estado anterior');
    dialog.querySelector('button[aria-label=Cerrar]').click();
    await until('cerrar', () => !dialog.isConnected);
    after.closeButton = focused();
    return { why, after };
  )JS");
  expect_ran(focus);
  EXPECT_EQ(focus.report["script"],
            json({{"why", "Escribe el nombre del proyecto para crearlo."},
                  {"after", {{"escape", "Crear otro proyecto"}, {"backdrop", "Agregar cuenta"}, {"closeButton", "Historial de revisiones"}}}}));
}

}  // namespace
}  // namespace ledgora
