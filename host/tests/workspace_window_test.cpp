// The accounting workspace in the real window (WebKitGTK) under Xvfb: the page is worked the way a
// user works it, through its buttons, fields and drop-downs, and a restart is a second start of
// the program on the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/page_script.hpp"
#include "support/probe_run.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using test::run_probe;

// Build-time location of the front end's built files; axe_scan_script searches it for axe-core,
// and an empty script from it stops each accessibility check before the page is opened.
const fs::path kDist = LEDGORA_WEB_DIST;
// Directory the probe writes its screenshots into; each photographed test creates it first, so the
// first run on a clean build does not fail for a missing folder.
const fs::path kScreenshots = LEDGORA_SCREENSHOTS;

// What every script below uses: find controls by their visible text or label, and change them as
// typing and choosing would (React listens to the input and change events).
constexpr const char* kHelpers = R"JS(
// Inside an open dialog only its own buttons count, as only they can be reached.
const button = (words) => [...(document.querySelector('dialog[open]') ?? document).querySelectorAll('button')]
  .find((b) => text(b).includes(words) || b.getAttribute('aria-label') === words);
const choose = (select, value) => {
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, value);
  select.dispatchEvent(new Event('change', { bubbles: true }));
};
const saved = () => until('Guardado', () => [...document.querySelectorAll('[role=status]')].some((s) => text(s) === 'Guardado'));
const mode = () => field('MODALIDAD')?.value;
const listed = () => [...field('ESPACIO DE TRABAJO').options].map((o) => o.textContent);
const current = () => text(document.querySelector('.nav-button[aria-current=page]') ?? document.body);
// An open project lands on its overview.
const onOverview = () => until('el resumen', () => current() === 'Resumen');
const inMode = (wanted) => until('la modalidad ' + wanted, () => mode() === wanted && current() === 'Resumen');
const openSettings = async () => {
  [...document.querySelectorAll('.nav-button')].find((b) => text(b) === 'Configuración').click();
  return until('la configuración', () => field('Nombre'));
};
const openView = async (label) => {
  [...document.querySelectorAll('.nav-button')].find((b) => text(b).startsWith(label)).click();
  return until('la vista ' + label, () => current().startsWith(label));
};
// A CFDI 4.0 invoice with 16 % IVA, stamped as a supplier's system stamps it.
const invoiceXml = ({ folio, uuid, subtotal, vat, total, issuer, receiver, concept }) => `<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="4.0" TipoDeComprobante="I" Fecha="2026-01-12T10:00:00" Folio="${folio}" SubTotal="${subtotal}" Total="${total}" Moneda="MXN" MetodoPago="PUE">
  <cfdi:Emisor Rfc="MNO010101AB1" Nombre="${issuer}"/>
  <cfdi:Receptor Rfc="${receiver}"/>
  <cfdi:Conceptos><cfdi:Concepto Descripcion="${concept}"/></cfdi:Conceptos>
  <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="${vat}"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento><tfd:TimbreFiscalDigital Version="1.1" UUID="${uuid}"/></cfdi:Complemento>
</cfdi:Comprobante>`;
// Files chosen through the workspace's file picker.
const chooseFiles = (files) => {
  const list = new DataTransfer();
  for (const file of files) list.items.add(file);
  const picker = document.querySelector('input[type=file]');
  picker.files = list.files;
  picker.dispatchEvent(new Event('change', { bubbles: true }));
};
// The application opens on the practice screen; the workspace is behind "Otras modalidades".
const openMenu = await until('la pantalla de prácticas', () => {
  const b = button('Otras modalidades');
  return b && !b.disabled ? b : null;
});
openMenu.click();
(await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
await until('la página', () => field('MODALIDAD'));
)JS";

// Shared first check for every probe run: the program must have exited normally with status 0 and
// its report must carry a "script" entry. Both are EXPECT rather than ASSERT, so a failed run
// still lets the caller's ASSERT on the script's shape print the whole report, and the probe's
// standard error is attached to each failure for diagnosis.
void expect_ran(const test::ProbeRun& run) {
  EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  EXPECT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
}

// Two probe runs on the same data: the first creates a project in each of three modes, and the
// second, standing for the restart, only reads what the store kept. That is why the first script
// waits for saved() after each step; without it the second start could find a project missing.
TEST(Workspace, ProjectsOfEveryModeAreReachableAfterARestart) {
  // Each listed() call captures the workspace drop-down right after a mode switch. So a list
  // holding only the newest project shows that the drop-down lists the current mode's projects and
  // no others. The backup is built by hand with a full project object and passed through the same
  // file picker a user would use.
  auto first = run_probe(std::string(test::kPageBasics) + kHelpers + R"JS(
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
  // Checked before reading the report, so a crashed first run is reported here rather than as a
  // confusing mismatch below.
  expect_ran(first);
  // ASSERT stops the test when "script" is missing or not an object, so the comparison below never
  // indexes into a null or an array.
  ASSERT_TRUE(first.report["script"].is_object()) << first.report.dump();
  // One name per list: the demo is suffixed with its kind ("· Empresa") and the restored backup
  // with "· respaldo", while the created project keeps exactly the typed name.
  EXPECT_EQ(first.report["script"], json({{"afterCreate", {"Consultoría Ruiz"}},
                                          {"afterDemo", {"Comercial del Pacífico · Empresa"}},
                                          {"afterRestore", {"Práctica de inventarios · respaldo"}}}));

  // The restarted program is not steered to any project: the script waits for the overview,
  // records which mode it opened in, and then switches MODALIDAD through choose() so that React
  // sees a change event, waiting for both the mode and the overview before it reads each list.
  auto second = run_probe(std::string(test::kPageBasics) + kHelpers + R"JS(
    await onOverview();
    const opened = mode();
    const lists = {};
    for (const wanted of ['business', 'individual', 'student']) {
      choose(field('MODALIDAD'), wanted);
      await inMode(wanted);
      lists[wanted] = listed();
    }
    return { opened, lists };
  )JS");
  // Only expect_ran guards this run; a missing "script" just makes the comparison below fail with
  // the whole expected object shown.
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
  // create_directories does nothing when the folder already exists, so both window sizes can call
  // this in any order.
  fs::create_directories(kScreenshots);
  // The scanner script is prepended to the page helpers, and serious() is called only in scripts
  // that carry it.
  const std::string axe = test::axe_scan_script(kDist);
  ASSERT_FALSE(axe.empty()) << "axe-core is installed with the front end's packages";
  // The welcome is scanned before anything is clicked. The example is then opened and saved, and
  // the selects' computed look is captured. Two invalid edits follow: a name of only spaces and a
  // period outside the allowed months. The 600 ms sleep leaves time for any save to happen before
  // the refusals, the status and the drop-down are read, and the settings are then scanned with
  // the refusals showing.
  const std::string script = axe + test::kPageBasics + kHelpers + R"JS(
    const problems = { welcome: await serious() };
    button('Explorar un ejemplo').click();
    await onOverview();
    const name = await openSettings();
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
  // The size is part of the file name, so the two sizes keep separate pictures instead of
  // overwriting one.
  const fs::path screen = kScreenshots / ("escritorio-configuracion-" + size + ".png");
  // --size sets the window to the given width and height, and --screen names where the probe saves
  // its picture; the report's "screen" entry says whether that worked.
  auto run = run_probe(script, {"--size", size, "--screen", screen.string()});
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // serious() was called twice, so both the welcome and the settings with refusals showing must
  // report no problems.
  EXPECT_EQ(r["problems"], json({{"welcome", json::array()}, {"settings", json::array()}}));
  // Every select on the settings page is checked: an appearance of "none" means the native
  // drop-down look was replaced, and a background other than fully transparent black means the
  // replacement draws its own background.
  for (const auto& look : r["looks"]) {
    EXPECT_EQ(look[0], "none") << look.dump();
    EXPECT_NE(look[2], "rgba(0, 0, 0, 0)") << look.dump();
  }
  // Each refusal names the value that is kept. The blank name keeps the example's name, and
  // 2024-05 falls before January 2025, so the period stays 2026-01. The order follows the page's
  // order of .refused elements.
  EXPECT_EQ(r["held"]["reasons"],
            json({"Escribe un nombre; mientras tanto se conserva «Comercial del Pacífico · Empresa».",
                  "Elige un mes de enero de 2025 a diciembre de 2026; se conserva 2026-01."}));
  // Only one status is shown and it is the unsaved one: the refused edits are not stored, and
  // nothing else claims to be saved.
  EXPECT_EQ(r["held"]["status"], json({"Hay un cambio sin guardar"}));
  // The drop-down still shows the old name, so the blank name never reached the project list.
  EXPECT_EQ(r["held"]["listed"], json({"Comercial del Pacífico · Empresa"}));
  // Screenshots are checked last, after the content checks, so a failed picture does not hide a
  // content failure.
  EXPECT_EQ(run.report["screen"], "ok");
}

// Same check at the larger desktop size.
TEST(Workspace, SettingsReadWellAndRefuseClearlyAt1440x940) { check_settings_at("1440x940"); }
// Same check at the smaller size, where the refusal texts have less width to fit in.
TEST(Workspace, SettingsReadWellAndRefuseClearlyAt1000x680) { check_settings_at("1000x680"); }

// However a dialog closes, focus goes back to what opened it; a disabled button says why.
TEST(Workspace, DialogsGiveFocusBack) {
  // open() focuses its opener before clicking it, so the element that focus must return to is
  // known. The three dialogs close three ways: a cancelable cancel event, which is what the
  // browser fires on Escape; a mousedown whose target is the dialog element itself, as a click on
  // the backdrop gives; and the dialog's own Cerrar button. focused() prefers aria-label because
  // icon-only buttons have no text. why is read while the new project's name is still empty,
  // through the disabled button's aria-describedby.
  auto focus = run_probe(std::string(test::kPageBasics) + kHelpers + R"JS(
    button('Explorar un ejemplo').click();
    await onOverview();
    await openSettings();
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
  // Each closing path must hand focus back to its own opener, named as focused() reads it.
  EXPECT_EQ(focus.report["script"],
            json({{"why", "Escribe el nombre del proyecto para crearlo."},
                  {"after", {{"escape", "Crear otro proyecto"}, {"backdrop", "Agregar cuenta"}, {"closeButton", "Historial de revisiones"}}}}));
}

// A refused closing lists what keeps the period open; each item's link leads to where it is
// resolved: an imported invoice waiting for confirmation to Documentos, its proposed operation to
// its own dialog.
void check_refused_closing_at(const std::string& size) {
  // Same preparation as the settings check: screenshot folder, then the accessibility scanner,
  // which must be present.
  fs::create_directories(kScreenshots);
  const std::string axe = test::axe_scan_script(kDist);
  ASSERT_FALSE(axe.empty()) << "axe-core is installed with the front end's packages";
  const fs::path screen = kScreenshots / ("escritorio-cierre-rechazado-" + size + ".png");
  // A freshly imported invoice leaves both a document and an operation unconfirmed, so the closing
  // has two reasons to be refused. Import can be slow, hence the 40 s wait for its notice.
  // refuse() reopens the settings each time, because following a link leaves them. Each link is
  // checked by where it lands: Documentos with focus on that document's element, or the
  // operation's dialog while the view stays on Movimientos. The script ends with the list refused
  // again and scrolled to the centre.
  auto run = run_probe(axe + test::kPageBasics + kHelpers + R"JS(
    button('Explorar un ejemplo').click();
    await onOverview();
    await openView('Documentos');
    const factura = invoiceXml({ folio: '902', uuid: '7A2E6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A20', subtotal: '500.00', vat: '80.00', total: '580.00', issuer: 'Papelería del Centro', receiver: 'CDP010101AA1', concept: 'Hojas y carpetas' });
    chooseFiles([new File([factura], 'factura-902.xml', { type: 'application/xml' })]);
    await until('el aviso', () => [...document.querySelectorAll('.notice-text')].map(text).find((t) => t.includes('importado')), 40000);

    const refuse = async () => {
      await openSettings();
      button('Confirmar cierre').click();
      return until('la lista de pendientes', () => [...document.querySelectorAll('section')].find((s) => text(s).startsWith('Para cerrar el periodo falta resolver')));
    };
    let list = await refuse();
    const heading = text(list.querySelector('h3'));
    const items = [...list.querySelectorAll('a')].map((a) => text(a.querySelector('strong')));
    list.scrollIntoView({ block: 'center' });
    const problems = await serious();

    [...list.querySelectorAll('a')].find((a) => text(a).includes('factura-902.xml')).click();
    await until('Documentos', () => current() === 'Documentos');
    const documentFocused = await until('el foco en el documento', () => document.activeElement?.id.startsWith('documento-') && text(document.activeElement).includes('factura-902.xml'));

    list = await refuse();
    [...list.querySelectorAll('a')].find((a) => text(a).startsWith('Operación pendiente de confirmar')).click();
    const dialog = await until('el movimiento', () => document.querySelector('dialog[open]'));
    const concept = field('Concepto')?.value;
    const view = current();
    dialog.dispatchEvent(new Event('cancel', { cancelable: true }));
    await until('cerrar', () => !dialog.isConnected);
    list = await refuse();
    list.scrollIntoView({ block: 'center' });
    await sleep(300);
    return { heading, items, problems, documentFocused: !!documentFocused, concept, view };
  )JS", {"--size", size, "--screen", screen.string()});
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // serious() ran once, on the refusal list, so the report is a single empty array rather than a
  // keyed object.
  EXPECT_EQ(r["problems"], json::array());
  // Only a word of the heading is checked, so its wording may change around it.
  EXPECT_NE(r["heading"].get<std::string>().find("pendiente"), std::string::npos) << r.dump();
  const auto& items = r["items"];
  // std::find over the JSON array checks that an item is present without fixing the order or count
  // of the list.
  EXPECT_NE(std::find(items.begin(), items.end(), json("Documento pendiente de confirmar")), items.end()) << r.dump();
  EXPECT_NE(std::find(items.begin(), items.end(), json("Operación pendiente de confirmar")), items.end()) << r.dump();
  // The document link must both switch to Documentos and move focus to an element whose id starts
  // with "documento-" and whose text names the imported file.
  EXPECT_EQ(r["documentFocused"], true);
  EXPECT_EQ(r["view"], "Movimientos");
  // A non-empty concept shows that the dialog opened filled with the pending operation, not as a
  // blank new movement.
  EXPECT_EQ(r["concept"].get<std::string>().empty(), false) << r.dump();
  EXPECT_EQ(run.report["screen"], "ok");
}

// Refused closing at the larger size.
TEST(Workspace, RefusedClosingLeadsToEachBlockingItemAt1440x940) { check_refused_closing_at("1440x940"); }
// Refused closing at the smaller size, where the list may need scrolling to be seen.
TEST(Workspace, RefusedClosingLeadsToEachBlockingItemAt1000x680) { check_refused_closing_at("1000x680"); }

// The overview, the movement dialog and Movimientos in the real window: a movement typed into the
// dialog reaches the figures, and the search finds sales by their type.
TEST(Workspace, MovementReachesTheOverviewAndTheMovementList) {
  fs::create_directories(kScreenshots);
  const std::string axe = test::axe_scan_script(kDist);
  ASSERT_FALSE(axe.empty());
  // figures() reads the overview's four amounts in page order. The first confirmation uses a date
  // outside the project's period so that the refusal can be read, and after that the date is
  // corrected. The second figure is polled until it changes, because the overview updates after
  // the notice. The exempt purchase is checked for its total and for the label of its choice, and
  // the search for "venta" is read after a 100 ms pause for the table to filter.
  const std::string script = axe + test::kPageBasics + kHelpers + R"JS(
    const figures = () => [...document.querySelectorAll('.figure')].map((f) => text(f.querySelector('.figure-amount')));
    button('Explorar un ejemplo').click();
    await onOverview();
    await saved();
    const before = figures();
    const problems = { overview: await serious() };

    // The top bar's button, not the side bar's "Movimientos".
    [...document.querySelectorAll('.topbar button')].find((b) => text(b) === 'Movimiento').click();
    const concept = await until('el diálogo', () => document.querySelector('dialog[open]') && field('Concepto'));
    const focusedConcept = document.activeElement === concept;
    type(concept, 'Papelería de oficina');
    type(field('Subtotal sin IVA'), '1000');
    type(field('Fecha'), '2026-02-01');
    button('Confirmar movimiento').click();
    const refusal = await until('el rechazo', () => document.querySelector('.form-failure') && text(document.querySelector('.form-failure')));
    type(field('Fecha'), '2026-01-20');
    const total = text(document.querySelector('.dialog-total strong'));
    problems.dialog = await serious();
    button('Confirmar movimiento').click();
    const notice = await until('el aviso', () => document.querySelector('.notice') && text(document.querySelector('.notice')));
    await until('las cifras nuevas', () => figures()[1] !== before[1]);
    const after = figures();

    // An exempt purchase: exempt, not 0 %, and no IVA on its total.
    [...document.querySelectorAll('.topbar button')].find((b) => text(b) === 'Movimiento').click();
    await until('el diálogo', () => document.querySelector('dialog[open]') && field('Concepto'));
    type(field('Concepto'), 'Libros exentos');
    type(field('Subtotal sin IVA'), '500');
    choose(field('IVA'), 'exempt');
    await sleep(50);
    const exemptTotal = text(document.querySelector('.dialog-total strong'));
    const exemptChoice = field('IVA').selectedOptions[0].textContent;
    button('Confirmar movimiento').click();
    await until('las cifras de la compra exenta', () => figures()[1] !== after[1]);
    const afterExempt = figures();

    await openView('Movimientos');
    type(document.querySelector('input[type=search]'), 'venta');
    await sleep(100);
    const found = [...document.querySelectorAll('.data-table tbody .cell-title')].map(text);
    problems.movements = await serious();
    return { before, refusal, total, focusedConcept, notice, after, exemptTotal, exemptChoice, afterExempt, found, problems };
  )JS";
  // Single size for this test; the file name records it.
  const fs::path screen = kScreenshots / "escritorio-movimientos-1440x940.png";
  auto run = run_probe(script, {"--size", "1440x940", "--screen", screen.string()});
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // The example's opening figures; the third is the first minus the second (16,000 − 10,000 =
  // 6,000).
  EXPECT_EQ(r["before"], json({"$16,000.00", "$10,000.00", "$6,000.00", "$118,560.00"}));
  // 2026-02-01 lies outside the example's period, which runs through January 2026, so confirmation
  // is refused with this message.
  EXPECT_EQ(r["refusal"], "La fecha debe estar dentro del periodo del proyecto.");
  // The total includes 16 % IVA on the typed subtotal: 1,000 × 1.16 = 1,160.
  EXPECT_EQ(r["total"], "$1,160.00");
  // The dialog puts focus on Concepto as it opens, which is checked before anything is typed.
  EXPECT_EQ(r["focusedConcept"], true);
  EXPECT_EQ(r["notice"], "Movimiento registrado y reportes actualizados.");
  // Not marked deductible, so its IVA is not creditable (LIVA art. 5-I): the expense costs the
  // whole 1,160.00, and the bank falls by that total.
  EXPECT_EQ(r["after"], json({"$16,000.00", "$11,160.00", "$4,840.00", "$117,400.00"}));
  // Exempt adds no IVA, so the total equals the 500 subtotal.
  EXPECT_EQ(r["exemptTotal"], "$500.00");
  // The option's visible text tells apart exempt and a 0 % rate, and asks the user to check the
  // legal basis.
  EXPECT_EQ(r["exemptChoice"], "Exento · verificar fundamento");
  // Only the 500 is added: expenses 11,160 + 500 = 11,660, result 16,000 − 11,660 = 4,340, bank
  // 117,400 − 500 = 116,900.
  EXPECT_EQ(r["afterExempt"], json({"$16,000.00", "$11,660.00", "$4,340.00", "$116,900.00"}));
  // Both titles contain the search word, one with a capital letter, so the search does not depend
  // on case; no other movement title contains it.
  EXPECT_EQ(r["found"], json({"Venta 80 unidades OMEGA a $200", "Cobro de la venta del 8 de enero"}));
  // Three scans, each with no serious problem: the overview, the dialog with its total shown, and
  // the filtered list.
  EXPECT_EQ(r["problems"], json({{"overview", json::array()}, {"dialog", json::array()}, {"movements", json::array()}}));
  EXPECT_EQ(run.report["screen"], "ok");
}

// Reportes, Revisión, Inventario y activos, the assistant and the normative view in the real
// window at the smaller size: the engine's figures, a bank match, a stock layer, a confirmed
// chat proposal and the nine sources.
TEST(Workspace, ReportsReviewInventoryAssistantAndRulesWork) {
  fs::create_directories(kScreenshots);
  const std::string axe = test::axe_scan_script(kDist);
  ASSERT_FALSE(axe.empty());
  // One walk through five views on the example project. Reportes is read tab by tab, and unlinking
  // the "Cobro cliente" bank line by choosing the empty option creates the difference read from
  // the third statement row. Revisión's counters are then read. An opening lot is added in
  // Inventario and its last table row is read back. The assistant's proposal is confirmed before
  // the method is read, and the script waits for saved() at the end.
  const std::string script = axe + test::kPageBasics + kHelpers + R"JS(
    const tab = (label) => [...document.querySelectorAll('[role=tab]')].find((t) => text(t) === label);
    const rows = () => [...document.querySelectorAll('.statement-row')].map((row) => [text(row.querySelector('dt')), text(row.querySelector('dd'))]);
    const noticeText = () => document.querySelector('.notice') && text(document.querySelector('.notice'));
    const problems = {};
    button('Explorar un ejemplo').click();
    await onOverview();
    await saved();

    await openView('Reportes');
    const sums = [...document.querySelectorAll('.data-table tfoot td')].map(text);
    problems.balanza = await serious();
    tab('Resultados').click();
    await until('resultados', () => rows().length === 4);
    const income = rows();
    tab('Bancos').click();
    const select = await until('bancos', () => document.querySelector('select[aria-label="Relacionar con: Cobro cliente"]'));
    choose(select, '');
    await until('sin vincular', () => text(document.body).includes('1 movimiento sin vincular.'));
    const unmatched = rows()[2];
    problems.bancos = await serious();

    await openView('Revisión');
    const counters = [...document.querySelectorAll('.figure')].map((f) => text(f));

    await openView('Inventario');
    button('Inventario inicial').click();
    const article = await until('el diálogo', () => document.querySelector('dialog[open]') && field('Artículo / clave'));
    type(article, 'DELTA');
    type(field('Cantidad'), '4');
    type(field('Costo unitario sin IVA'), '25');
    problems.lot = await serious();
    button('Agregar existencias').click();
    const lotNotice = await until('el aviso', noticeText);
    const lastLot = [...document.querySelectorAll('section')].find((s) => text(s).startsWith('Existencias iniciales'))
      .querySelector('tbody tr:last-child');
    const lot = [...lastLot.querySelectorAll('td')].map(text);

    await openView('Asistente');
    const input = field('Mensaje para el asistente');
    type(input, 'Cambiar a promedio');
    type(input, 'Usar método analítico');
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    const confirm = await until('la propuesta', () => button('Confirmar información'));
    confirm.click();
    await until('confirmado', () => text(document.body).includes('Cambio confirmado y reportes actualizados.'));
    const method = text([...document.querySelectorAll('.context-list div')].find((d) => text(d).startsWith('Método')).querySelector('dd'));
    problems.chat = await serious();

    [...document.querySelectorAll('.nav-button')].find((b) => text(b) === 'Normativa mexicana').click();
    await until('la normativa', () => document.querySelectorAll('.source').length > 0);
    const sources = [...document.querySelectorAll('.source-title')].map(text);
    problems.rules = await serious();
    await saved();
    return { sums, income, unmatched, counters, lotNotice, lot, method, sources, problems };
  )JS";
  // This test runs at the smaller size and photographs the window as the script ends on the
  // normative view.
  const fs::path screen = kScreenshots / "escritorio-normativa-1000x680.png";
  auto run = run_probe(script, {"--size", "1000x680", "--screen", screen.string()});
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // The first cell is the row label, and each following pair of debit and credit totals is equal,
  // so the trial balance is balanced.
  EXPECT_EQ(r["sums"], json({"Sumas", "$110,000.00", "$110,000.00", "$56,960.00", "$56,960.00", "$128,560.00", "$128,560.00"}));
  // The result is net sales less cost and expenses: 16,000 − 8,000 − 2,000 = 6,000.
  EXPECT_EQ(r["income"], json::array({json::array({"Ventas netas", "$16,000.00"}), json::array({"Costo de ventas", "$8,000.00"}),
                                      json::array({"Gastos de operación", "$2,000.00"}),
                                      json::array({"Resultado del periodo", "$6,000.00"})}));
  // The third statement row on Bancos appears once the line is unlinked, so its label proves the
  // unlinking took effect.
  EXPECT_EQ(r["unmatched"][0], "Diferencia por conciliar");
  // The bank line left unmatched above is the one observation.
  EXPECT_EQ(r["counters"], json({"Por resolver0", "Observaciones1", "Operaciones confirmadas4"}));
  // The notice also asks for the opening value to be checked.
  EXPECT_EQ(r["lotNotice"], "Existencias iniciales registradas. Comprueba su valor en la apertura.");
  // The new row is the last one: key, quantity, unit cost and value, with 4 × 25 = 100.
  EXPECT_EQ(r["lot"], json({"DELTA", "4", "$25.00", "$100.00"}));
  // The context panel shows the method only after the proposal is confirmed, so it reads the
  // chat's change.
  EXPECT_EQ(r["method"], "Analítico");
  // ASSERT on the count comes first, so index 8 below is never out of range.
  ASSERT_EQ(r["sources"].size(), 9u);
  EXPECT_EQ(r["sources"][8], "Anexo 20 · CFDI");
  EXPECT_EQ(r["problems"], json({{"balanza", json::array()}, {"bancos", json::array()}, {"lot", json::array()},
                                 {"chat", json::array()}, {"rules", json::array()}}));
  EXPECT_EQ(run.report["screen"], "ok");
}

}  // namespace
}  // namespace ledgora

namespace ledgora {
namespace {

// Documentos in the window: a CFDI and a bank statement chosen together become two documents with
// their originals kept, proposals left unconfirmed and one revision that undoes the batch; the
// readers load from the program's own assets.
TEST(Workspace, DocumentsImportsABatchBehindOneRevision) {
  // After the import notice, the stored project is read straight from the host through
  // projects_load, polling up to 100 times at 100 ms until it holds two documents. The check then
  // covers more than what the page shows. Only the first project returned is examined. A decoded
  // contentBase64 longer than zero shows that the original file's bytes were kept, and the newest
  // revision is the one that must undo the batch.
  auto run = run_probe(std::string(test::kPageBasics) + kHelpers + R"JS(
    button('Explorar un ejemplo').click();
    await onOverview();
    await openView('Documentos');
    const factura = invoiceXml({ folio: '881', uuid: '6F1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A19', subtotal: '1000.00', vat: '160.00', total: '1160.00', issuer: 'Materiales del Norte', receiver: 'AAA010101AAA', concept: 'Cemento gris 50 kg' });
    chooseFiles([
      new File([factura], 'factura-881.xml', { type: 'application/xml' }),
      new File(['Fecha,Descripción,Importe\n2026-01-20,Depósito cliente,1160.00\n'], 'estado.csv', { type: 'text/csv' }),
    ]);
    const notice = await until('el aviso', () => [...document.querySelectorAll('.notice-text')].map(text).find((t) => t.includes('importados')), 40000);
    let stored;
    for (let i = 0; i < 100 && !(stored?.documents.length === 2); i++) {
      stored = (await window.ledgoraHost.invoke('projects_load', {}))[0];
      await sleep(100);
    }
    const documents = stored.documents.map((d) => [d.name, atob(d.contentBase64 ?? '').length > 0]);
    return {
      notice,
      documents,
      revision: stored.revisions.at(-1).label,
      unconfirmed: stored.operations.filter((o) => !o.confirmed).length > 0,
      listed: [...document.querySelectorAll('.document-list strong')].map(text),
    };
  )JS");
  expect_ran(run);
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // rfind with position 0 is a starts-with test: the count must lead the notice, and whatever
  // follows it is not fixed.
  EXPECT_EQ(r["notice"].get<std::string>().rfind("2 documentos importados. ", 0), 0u) << r.dump();
  // The documents keep the order in which the files were chosen, and each carries its original
  // content.
  EXPECT_EQ(r["documents"], json::array({json::array({"factura-881.xml", true}), json::array({"estado.csv", true})}));
  // The label names the state before the batch, so restoring it removes both documents at once.
  EXPECT_EQ(r["revision"], "Antes de importar documentos");
  // Importing proposes operations but does not confirm any of them on its own.
  EXPECT_EQ(r["unconfirmed"], true);
  // The page's list matches the stored order and names.
  EXPECT_EQ(r["listed"], json({"factura-881.xml", "estado.csv"}));
}

}  // namespace
}  // namespace ledgora
