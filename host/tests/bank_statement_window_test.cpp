// A bank statement in the real desktop window (WebKitGTK under Xvfb), worked as a user works it:
// a project restored from its backup, a statement of an unknown bank whose columns are assigned
// in Documentos with a live preview, the suggestions accepted in Reportes · Bancos, and the
// movements nothing explains turned into a collection, bank fees and interest earned, until the
// bank reconciles. The statement benchmark runs in the window's page too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/page_script.hpp"
#include "support/probe_run.hpp"
#include "support/web_fixtures.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kDist = LEDGORA_WEB_DIST;
const fs::path kScreenshots = LEDGORA_SCREENSHOTS;

// The fixtures are written once per test program: the function-local static runs its lambda on the
// first call only, and every later test reuses that folder.
fs::path fixtures() {
  static const fs::path folder = [] {
    const fs::path made = test::home_dir() / "statement-fixtures";
    test::write_web_fixtures("bench/writeStatementFixtures.ts", made, 120s);
    return made;
  }();
  return folder;
}

// button() searches the open dialog when there is one, else the page, by text or aria-label
// prefix. choose() calls HTMLSelectElement's own value setter, then fires change, so the page's
// handler sees the new value. noticeOf waits up to 40000 ms and keeps notices in order. With stop
// 'columns' the script returns after the preview, scrolled into view; otherwise it imports,
// accepts suggestions, records the unexplained movements and polls projects_load at most 100
// times, 100 ms apart, until every stored movement is matched.
constexpr const char* kFlow = R"JS(
const button = (words) => [...(document.querySelector('dialog[open]') ?? document).querySelectorAll('button')]
  .find((b) => text(b).includes(words) || (b.getAttribute('aria-label') ?? '').startsWith(words));
const choose = (select, value) => {
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, value);
  select.dispatchEvent(new Event('change', { bubbles: true }));
};
const current = () => text(document.querySelector('.nav-button[aria-current=page]') ?? document.body);
const openView = async (label) => {
  [...document.querySelectorAll('.nav-button')].find((b) => text(b).startsWith(label)).click();
  return until('la vista ' + label, () => current().startsWith(label));
};
const notices = [];
const noticeOf = async (words) => {
  const found = await until('el aviso ' + words, () => [...document.querySelectorAll('.notice-text')].map(text).find((t) => t.includes(words)), 40000);
  notices.push(found);
  return found;
};
const drop = (name, content, type) => {
  const files = new DataTransfer();
  files.items.add(new File([content], name, { type }));
  const picker = document.querySelector('input[type=file]');
  picker.files = files.files;
  picker.dispatchEvent(new Event('change', { bubbles: true }));
};
const problems = {};

(await until('la pantalla de prácticas', () => { const b = button('Otras modalidades'); return b && !b.disabled ? b : null; })).click();
(await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
await until('la página', () => field('MODALIDAD'));
drop('bajio.ledgora', input.backup, 'application/json');
await until('el proyecto restaurado', () => [...field('ESPACIO DE TRABAJO').selectedOptions].some((o) => text(o) === 'Comercializadora del Bajío · respaldo'));
await openView('Documentos');
drop('banco-centro-enero.csv', input.statement, 'text/csv');
await noticeOf('1 documento importado');
button('Asignar columnas: banco-centro-enero.csv').click();
const panel = await until('la asignación de columnas', () => document.querySelector('.statement-columns'));
choose(field('Fila de encabezado'), '1');
const roles = ['date', 'description', 'charge', 'credit', 'balance'];
for (let column = 0; column < roles.length; column++) {
  choose(await until('la columna ' + (column + 1), () => [...panel.querySelectorAll('select')].find((s) => (s.getAttribute('aria-label') ?? '').startsWith('Columna ' + (column + 1) + ':'))), roles[column]);
}
const previewText = await until('la vista previa', () => [...panel.querySelectorAll('.panel-note')].map(text).find((t) => t.includes('movimientos leídos')));
const previewRows = panel.querySelectorAll('[aria-label="Vista previa de movimientos"] tbody tr').length;
problems.columns = await serious();
if (input.stop === 'columns') {
  panel.scrollIntoView({ block: 'start' });
  await sleep(300);
  return { previewText, previewRows, problems };
}

button('Importar movimientos').click();
await noticeOf('movimientos agregados');
await openView('Reportes');
[...document.querySelectorAll('[role=tab]')].find((t) => text(t) === 'Bancos').click();
const reasons = await until('las sugerencias', () => {
  const found = [...document.querySelectorAll('.suggestion-reason')].map(text);
  return found.length > 0 ? found : null;
});
problems.suggestions = await serious();
button('Aceptar: Venta de varilla a Ferretería López').click();
await noticeOf('Movimiento relacionado.');
(await until('aceptar todas', () => button('Aceptar 2 sugerencias'))).click();
await noticeOf('2 movimientos relacionados.');
button('Comisión bancaria: COMISION POR TRANSFERENCIA SPEI').click();
await noticeOf('Comisión bancaria registrada');
(await until('la otra comisión', () => button('Comisión bancaria: COMISIÓN MANEJO DE CUENTA'))).click();
(await until('los intereses', () => button('Intereses ganados: INTERESES GANADOS'))).click();
await noticeOf('Intereses ganados registrados');
button('Cobro: DEPÓSITO EN EFECTIVO SUCURSAL PEÑÓN').click();
await until('el diálogo', () => document.querySelector('dialog[open]'));
const date = field('Fecha').value;
const original = field('Operación original');
choose(original, [...original.options].find((o) => text(o).startsWith('Venta a crédito a Constructora Peñón')).value);
const base = await until('la base', () => field('Subtotal sin IVA').value === '36638.36' && field('Subtotal sin IVA').value);
button('Confirmar movimiento').click();
await noticeOf('Movimiento registrado');
await until('la conciliación', () => !document.querySelector('dialog[open]') && [...document.querySelectorAll('.panel-note')].some((p) => text(p).startsWith('0 movimientos sin vincular.')));
const difference = text([...document.querySelectorAll('.statement-row')].find((r) => text(r).startsWith('Diferencia por conciliar')));
problems.reconciled = await serious();
let stored;
for (let i = 0; i < 100; i++) {
  stored = (await window.ledgoraHost.invoke('projects_load', {})).find((p) => p.name === 'Comercializadora del Bajío · respaldo');
  if (stored && stored.bankTransactions.every((m) => m.matchedOperationId)) break;
  await sleep(100);
}
return {
  previewText, previewRows, reasons, date, base, difference, notices, problems,
  movements: stored.bankTransactions.map((m) => [m.date, m.description, m.amount, m.balance ?? null, Boolean(m.matchedOperationId)]),
  remembered: (stored.statementMappings ?? []).map((m) => m.header),
};
)JS";

// The backup, the statement and the stop point reach the page inside input; the helpers come
// first, then the axe scan, then input, so kFlow can use all three. EXPECT rather than ASSERT lets
// a failed run still return: the result is then null, and callers assert it is an object.
json run_flow(const std::string& size, const std::string& stop) {
  const fs::path folder = fixtures();
  const json input = {{"backup", test::read_bytes(folder / "bajio.ledgora")}, {"statement", test::read_bytes(folder / "banco-centro-enero.csv")}, {"stop", stop}};
  const std::string script = std::string(test::kPageBasics) + test::axe_scan_script(kDist) + "const input = " + input.dump() + ";\n" + kFlow;
  fs::create_directories(kScreenshots);
  const fs::path screen = kScreenshots / ("escritorio-estado-" + stop + "-" + size + ".png");
  auto run = test::run_probe(script, {"--size", size, "--screen", screen.string(), "--timeout", "120"});
  EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  // A missing screen entry reads as an empty string, so the check fails instead of throwing.
  EXPECT_EQ(run.report.value("screen", ""), "ok") << run.report.dump();
  return run.report.contains("script") ? run.report["script"] : json();
}

// The preview must read 7 movements with nothing to review and no mismatched balance, show 7 rows,
// and raise no serious problem at that step.
void expect_columns(const json& r) {
  EXPECT_EQ(r["previewText"], "7 movimientos leídos · 0 filas por revisar · 0 saldos que no cuadran") << r.dump();
  EXPECT_EQ(r["previewRows"], 7);
  EXPECT_EQ(r["problems"]["columns"], json::array());
}

// The full flow at one size, held against truth.json from the same fixtures.
void check_reconciled(const std::string& size) {
  const json r = run_flow(size, "reconciled");
  ASSERT_TRUE(r.is_object()) << r.dump();
  expect_columns(r);
  const json truth = json::parse(test::read_bytes(fixtures() / "truth.json"));
  // Movements are compared index by index; amount and balance go through stod, so equal values
  // written with different decimals still match.
  ASSERT_EQ(r["movements"].size(), truth.size()) << r.dump();
  for (size_t i = 0; i < truth.size(); ++i) {
    const json& m = r["movements"][i];
    EXPECT_EQ(m[0], truth[i]["date"]) << i;
    EXPECT_EQ(m[1], truth[i]["description"]) << i;
    EXPECT_EQ(std::stod(m[2].get<std::string>()), std::stod(truth[i]["amount"].get<std::string>())) << i;
    EXPECT_EQ(std::stod(m[3].get<std::string>()), std::stod(truth[i]["balance"].get<std::string>())) << i;
    // Each movement must end matched to an operation.
    EXPECT_EQ(m[4], true) << "matched " << i;
  }
  // The first suggestion's reason lists what tied it: same amount, one day later, the invoice
  // number and the customer's name.
  EXPECT_EQ(r["reasons"][0], "mismo importe, 1 día después, menciona el folio 1210, menciona «ferreteria lopez»") << r.dump();
  EXPECT_EQ(r["date"], "2026-01-15");
  // The subtotal before IVA proposed for the collection once the original credit sale is chosen.
  EXPECT_EQ(r["base"], "36638.36");
  // The row's label and amount are read as one text, with no space between them.
  EXPECT_EQ(r["difference"], "Diferencia por conciliar$0.00");
  // The column assignment is remembered under the statement's header row, its cells joined by '|'.
  EXPECT_EQ(r["remembered"], json({"f. mov|texto|debito mn|credito mn|disp."}));
  EXPECT_EQ(r["notices"][1], "7 movimientos agregados. 0 ya estaban en el proyecto.");
  // Exactly the three checkpoints were scanned, each with no serious problem.
  EXPECT_EQ(r["problems"], json({{"columns", json::array()}, {"suggestions", json::array()}, {"reconciled", json::array()}}));
}

// The columns stop at both sizes: the script ends right after the preview.
TEST(BankStatement, ColumnsAssignedWithALivePreviewAt1000x680) {
  const json r = run_flow("1000x680", "columns");
  ASSERT_TRUE(r.is_object()) << r.dump();
  expect_columns(r);
}

TEST(BankStatement, ColumnsAssignedWithALivePreviewAt1440x940) {
  const json r = run_flow("1440x940", "columns");
  ASSERT_TRUE(r.is_object()) << r.dump();
  expect_columns(r);
}

// The whole flow, to a zero difference, at both sizes.
TEST(BankStatement, SuggestionsAcceptedAndOperationsMadeUntilTheBankReconcilesAt1440x940) { check_reconciled("1440x940"); }
TEST(BankStatement, SuggestionsAcceptedAndOperationsMadeUntilTheBankReconcilesAt1000x680) { check_reconciled("1000x680"); }

// The benchmark of a 10,000-movement statement in the window's page; the figure is printed, not
// asserted (the target is the benchmark's, measured by `make bench` in Chromium).
TEST(BankStatement, TheStatementBenchmarkRunsInTheWindow) {
  // bench.js comes from the same fixtures and defines statementBench; 3 is passed to measure, and
  // the median with the last run's counts is returned.
  const std::string script = std::string(test::kPageBasics) + test::read_bytes(fixtures() / "bench.js") + R"JS(
    const measured = await statementBench.measure(3);
    return { median: measured.medianMs, runs: measured.runs, added: measured.last.added, present: measured.last.present, suggested: measured.last.suggested };
  )JS";
  auto run = test::run_probe(script, {"--timeout", "120"});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  const json& r = run.report["script"];
  ASSERT_TRUE(r.is_object()) << run.report.dump();
  // Of 10,000 movements, 5,000 are new and 5,000 already held; present comes back as a string, and
  // json equality checks the type as well.
  EXPECT_EQ(r["added"], 5000);
  EXPECT_EQ(r["present"], "5000");
  EXPECT_EQ(r["suggested"], 10000);
  // %.0f prints the median rounded to whole milliseconds.
  std::printf("[ window ] 10,000-movement statement read, 5,000 already held left out, suggestions against 10,000 operations: median %.0f ms\n",
              r["median"].get<double>());
}

}  // namespace
}  // namespace ledgora
