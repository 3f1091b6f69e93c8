// The accounting workspace in the desktop window (WebKitGTK, whose JavaScript engine is not V8) on
// a month of 10,000 operations: opening until Resumen is painted, confirming one movement until
// the Balanza shows the new sums, and how long a character typed into the movement dialog waits
// for its frame. The first start stores the project; each later start measures.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_report.hpp"
#include "platform/child_process.hpp"
#include "support/temp_dir.hpp"

namespace {

// The example project, grown to 10,000 operations of the kinds a month holds: purchases and
// sales of fifty articles, expenses, and their collections and payments left on account.
constexpr const char* kStore = R"JS(
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const text = (e) => e.textContent.replace(/\s+/g, ' ').trim();
const until = async (test) => { for (let i = 0; i < 600; i++) { const v = test(); if (v) return v; await sleep(50); } throw new Error('tiempo agotado'); };
// The application opens on the practice screen; the workspace is behind "Otras modalidades".
(await until(() => [...document.querySelectorAll('button')].find((b) => text(b) === 'Otras modalidades' && !b.disabled))).click();
(await until(() => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
(await until(() => [...document.querySelectorAll('button')].find((b) => text(b).startsWith('Explorar un ejemplo')))).click();
await until(() => [...document.querySelectorAll('[role=status]')].some((s) => text(s) === 'Guardado'));
const [project] = await window.ledgoraHost.invoke('projects_load', {});
const operations = [];
for (let i = 0; i < 10000; i++) {
  const day = String(1 + Math.floor((i * 28) / 10000)).padStart(2, '0');
  const product = 'ART-' + (i % 50);
  const kind = i % 4;
  const base = { id: 'op-' + i, date: '2026-01-' + day, vatRate: '0.16', sourceIds: [], confirmed: true, taxDeductible: true };
  if (kind === 0) operations.push({ ...base, type: 'purchase', description: 'Compra ' + i, amount: '1000.00', paymentMethod: 'bank', productId: product, quantity: '10', unitCost: '100' });
  else if (kind === 1) operations.push({ ...base, type: 'sale', description: 'Venta ' + i, amount: '900.00', paymentMethod: 'credit', productId: product, quantity: '5' });
  else if (kind === 2) operations.push({ ...base, type: 'collection', description: 'Cobro ' + i, amount: '900.00', paymentMethod: 'bank', relatedOperationId: 'op-' + (i - 1) });
  else operations.push({ ...base, type: 'expense', description: 'Gasto ' + i, amount: '150.00', paymentMethod: 'cash', accountCode: '601.01' });
}
await window.ledgoraHost.invoke('project_save', { project: { ...project, operations, updatedAt: new Date(Date.now() + 60000).toISOString() } });
return operations.length;
)JS";

// Times from choosing the workspace, then for one movement, then per typed character.
constexpr const char* kMeasure = R"JS(
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
const text = (e) => e.textContent.replace(/\s+/g, ' ').trim();
const until = async (test) => { for (;;) { const v = test(); if (v) return v; await new Promise((r) => requestAnimationFrame(r)); } };
// From choosing the companies' workspace on the practice screen until Resumen is painted.
(await until(() => [...document.querySelectorAll('button')].find((b) => text(b) === 'Otras modalidades' && !b.disabled))).click();
const workspaceItem = await until(() => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'));
const chosen = performance.now();
workspaceItem.click();
await until(() => document.querySelector('.figure-amount'));
await frame();
const opening = performance.now() - chosen;
await until(() => [...document.querySelectorAll('[role=status]')].some((s) => text(s) === 'Guardado'));
[...document.querySelectorAll('.nav-button')].find((b) => text(b) === 'Reportes').click();
await until(() => document.querySelector('.data-table tfoot'));
[...document.querySelectorAll('.topbar button')].find((b) => text(b) === 'Movimiento').click();
const concept = await until(() => document.querySelector('dialog[open] input[placeholder^="Ej. Compra"]'));
const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const typing = [];
let typed = '';
for (const character of 'Papelería de oficina') {
  typed += character;
  const start = performance.now();
  setter.call(concept, typed);
  concept.dispatchEvent(new Event('input', { bubbles: true }));
  await frame();
  typing.push(performance.now() - start);
  await sleep(30);
}
const amount = [...document.querySelectorAll('dialog[open] input[type=number]')][0];
setter.call(amount, '1000');
amount.dispatchEvent(new Event('input', { bubbles: true }));
await frame();
const sums = () => text(document.querySelector('.data-table tfoot'));
const before = sums();
const start = performance.now();
[...document.querySelectorAll('dialog[open] button')].find((b) => text(b) === 'Confirmar movimiento').click();
await until(() => sums() !== before);
await frame();
const confirming = performance.now() - start;
return { opening, confirming, typing };
)JS";

// Runs the probe program on one script and returns the report's "script" member, which is what the
// script returned. On any failure it prints what it can and returns a JSON null, which main takes
// as the signal to stop.
nlohmann::json run_probe(const std::filesystem::path& script) {
  auto probe = ledgora::platform::ChildProcess::start({{LEDGORA_PROBE, "--script", script.string()}, {}, {}});
  // A probe that could not be started gives null without any message.
  if (!probe) return nullptr;
  // The measuring script's waits have no limit of their own, as its until() loops every frame
  // forever. This timeout is what bounds a run that never reaches the state it waits for; an empty
  // exit counts as failure below.
  auto exit = probe->wait(std::chrono::seconds(300));
  // Only the first line of standard output is parsed. With nullptr and false, invalid JSON gives a
  // discarded value instead of throwing, and is_object then rejects it.
  auto report = nlohmann::json::parse(probe->stdout_text().substr(0, probe->stdout_text().find('\n')), nullptr, false);
  // A null "script" value also counts as failure, because null is the same value this function
  // uses to report failure to main.
  if (!exit || !report.is_object() || !report.contains("script") || report["script"].is_null()) {
    std::printf("the probe failed: %s %s\n", report.dump().c_str(), probe->stderr_text().c_str());
    return nullptr;
  }
  return report["script"];
}

}  // namespace

// Writes both scripts to the scratch folder and runs the storing script once. It then runs the
// measuring script three times and reports the median of each figure.
int main() {
  ledgora::test::TempDir scratch("ledgora-bench-");
  const auto store = scratch / "store.js";
  const auto measure = scratch / "measure.js";
  ledgora::test::write_bytes(store, kStore);
  ledgora::test::write_bytes(measure, kMeasure);
  // Only success matters here. The count of operations that the storing script returns is not
  // checked, and a failure stops the benchmark before any measuring.
  if (run_probe(store).is_null()) return 1;

  std::vector<double> opening, confirming, typing;
  // Each run starts a new probe process, so every opening is timed from the practice screen's
  // button onward.
  for (int run = 0; run < 3; ++run) {
    auto figures = run_probe(measure);
    if (figures.is_null()) return 1;
    // opening: from clicking the "Empresa comercial" item until a .figure-amount element exists,
    // plus one animation frame.
    opening.push_back(figures["opening"].get<double>());
    // confirming: from clicking "Confirmar movimiento" until the text of the table footer changes,
    // plus one frame.
    confirming.push_back(figures["confirming"].get<double>());
    // Each run gives one wait per character of "Papelería de oficina", which is 20 characters.
    // Three runs pool 60 samples into a single median.
    for (const auto& wait : figures["typing"]) typing.push_back(wait.get<double>());
  }
  // Each report compares a median with its limit in milliseconds: 1000 for opening, 300 for
  // confirming and 50 per typed character.
  ledgora::bench::report("abrir 10,000 operaciones hasta pintar Resumen (WebKit)", opening, 1000, "< 1 s");
  ledgora::bench::report("confirmar un movimiento hasta la Balanza nueva (WebKit)", confirming, 300, "< 300 ms");
  ledgora::bench::report("espera por carácter en el diálogo de movimiento (WebKit)", typing, 50, "< 50 ms");
  return 0;
}
