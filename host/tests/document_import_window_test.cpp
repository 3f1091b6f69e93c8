// The document import inside the real desktop window (WebKitGTK under Xvfb): the page loads the
// import module from the embedded assets and reads a PDF through pdf.js's module worker and a
// photo through tesseract.js, whose worker, LSTM core and Spanish data come from the embedded
// `ocr/` assets under the application's content security policy. In Documentos, the files a batch
// cannot import stay listed in the notice with their reasons, and a document is discarded and
// brought back from the revision history.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "lib/base64.hpp"
#include "platform/child_process.hpp"
#include "support/page_script.hpp"
#include "support/probe_run.hpp"
#include "support/web_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// The front end's sources sit beside its build output.
// The import module's hashed name in the embedded build output.
std::string import_module_path() {
  const std::regex name("import-[\\w-]+\\.js");
  for (const auto& entry : fs::directory_iterator(fs::path(LEDGORA_WEB_DIST) / "assets"))
    if (std::regex_match(entry.path().filename().string(), name)) return "/assets/" + entry.path().filename().string();
  return "";
}

TEST(DocumentImport, TheWindowReadsAPdfAndAPhotoFromItsOwnAssets) {
  // Fixtures made from text we choose: LibreOffice prints them, poppler reads them back.
  const fs::path fixtures = test::home_dir() / "fixtures";
  test::write_web_fixtures("import/testing/writeFixtures.ts", fixtures, 180s);
  if (HasFatalFailure()) return;
  const json expected = json::parse(test::read_bytes(fixtures / "expected.json"));

  const std::string module = import_module_path();
  ASSERT_FALSE(module.empty()) << "no import module in " << LEDGORA_WEB_DIST;
  const json input = {
      {"module", module},
      {"files", json::array({{{"name", "factura.pdf"}, {"type", "application/pdf"}, {"data", test::base64_of(fixtures / "factura.pdf")}},
                             {{"name", "ticket.png"}, {"type", "image/png"}, {"data", test::base64_of(fixtures / "ticket.png")}}})},
      {"expected", expected},
  };
  auto run = test::run_probe("const input = " + input.dump() + ";\n" + R"JS(
    const { importDocument } = await import(input.module);
    const project = { schemaVersion: 1, jurisdiction: 'MX', currency: 'MXN', id: 'p', period: '2026-01', rfc: '',
                      documents: [], operations: [], manualEntries: [], bankTransactions: [], accounts: [] };
    const sorted = (text) => text.split(/\s+/).filter(Boolean).sort();
    const out = [];
    for (const item of input.files) {
      const bytes = Uint8Array.from(atob(item.data), (c) => c.charCodeAt(0));
      const start = performance.now();
      const result = await importDocument(new File([bytes], item.name, { type: item.type }), project);
      const text = result.documents[0].text ?? '';
      out.push({ codes: result.issues.map((i) => i.code), text, ms: Math.round(performance.now() - start),
                 operations: result.operations.length, words: sorted(text) });
    }
    const pool = out[1].text.split(/\s+/).filter(Boolean);
    let found = 0;
    for (const word of input.expected.photoWords) {
      const at = pool.indexOf(word);
      if (at >= 0) { found += 1; pool.splice(at, 1); }
    }
    return { pdf: out[0], photo: out[1], accuracy: found / input.expected.photoWords.length,
             samePdfWords: JSON.stringify(out[0].words) === JSON.stringify(input.expected.pdfWords) };
  )JS", {"--heartbeat", "--timeout", "120"});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  ASSERT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
  const json& r = run.report["script"];
  EXPECT_EQ(r["pdf"]["codes"], json::array({"PDF_CONFIRM"})) << r.dump();
  EXPECT_EQ(r["samePdfWords"], true) << "pdf.js and pdftotext disagree: " << r["pdf"]["text"];
  EXPECT_EQ(r["photo"]["codes"], json::array({"OCR_CONFIRM"})) << r["photo"]["text"];
  EXPECT_GE(r["accuracy"].get<double>(), 0.9) << r["photo"]["text"];
  EXPECT_EQ(r["pdf"]["operations"], 0);
  EXPECT_EQ(r["photo"]["operations"], 0);
  // The page's thread is never held for long: both readers run in their own workers.
  EXPECT_LT(run.report["stalls"]["longestMs"].get<double>(), 1000.0) << run.report["stalls"].dump();
  std::printf("[ window ] PDF %d ms; photo OCR %d ms, word accuracy %.0f %%; longest stall of the window's thread %.0f ms\n",
              r["pdf"]["ms"].get<int>(), r["photo"]["ms"].get<int>(), r["accuracy"].get<double>() * 100,
              run.report["stalls"]["longestMs"].get<double>());
}

// Four CFDI files chosen in Documentos: a web page saved as .XML and a download cut short are
// not imported and stay named in the notice; a CFDI between two other RFCs is asked about and
// discarded; the project's own invoice is discarded through the dialog and restored from the
// history, original bytes included. The run ends with the dialog open for the screenshot.
constexpr const char* kDiscardFlow = R"JS(
const button = (words) => [...(document.querySelector('dialog[open]') ?? document).querySelectorAll('button')]
  .find((b) => text(b) === words || (b.getAttribute('aria-label') ?? '') === words);
const current = () => text(document.querySelector('.nav-button[aria-current=page]') ?? document.body);
const openView = async (label) => {
  [...document.querySelectorAll('.nav-button')].find((b) => text(b).startsWith(label)).click();
  return until('la vista ' + label, () => current().startsWith(label));
};
const noticeWith = (words) => until('el aviso ' + words, () => [...document.querySelectorAll('.notice')].find((n) => text(n).includes(words)), 40000);
const names = () => [...document.querySelectorAll('.document-list strong')].map(text);
const stored = async (ready) => {
  for (let i = 0; i < 100; i++) {
    const project = (await window.ledgoraHost.invoke('projects_load', {})).find((p) => p.name === 'Comercial del Pacífico · Empresa');
    if (project && ready(project)) return project;
    await sleep(100);
  }
  throw new Error('no se guardó a tiempo');
};
const invoice = (issuer, recipient, uuid, concept) => `<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="4.0" TipoDeComprobante="I" Fecha="2026-01-12T10:00:00" SubTotal="1000.00" Total="1160.00" Moneda="MXN" MetodoPago="PUE">
  <cfdi:Emisor Rfc="${issuer}" Nombre="Emisor"/>
  <cfdi:Receptor Rfc="${recipient}"/>
  <cfdi:Conceptos><cfdi:Concepto Descripcion="${concept}"/></cfdi:Conceptos>
  <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento><tfd:TimbreFiscalDigital Version="1.1" UUID="${uuid}"/></cfdi:Complemento>
</cfdi:Comprobante>`;
const own = invoice('AAA010101AAA', 'MNO010101AB1', '8B1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A01', 'Venta de varilla');
const files = [
  ['verificacion.XML', '<!DOCTYPE html>\n<html lang="es-MX"><head><meta charset="utf-8"><title>Verificación</title></head><body>Folio</body></html>'],
  ['propia.xml', own],
  ['descarga-cortada.xml', own.split('\n').slice(0, 3).join('\n').slice(0, -12)],
  ['ajena.xml', invoice('BBB010101BBB', 'CCC010101CCC', '8B1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A02', 'Renta de oficina')],
];

(await until('la pantalla de prácticas', () => { const b = button('Otras modalidades'); return b && !b.disabled ? b : null; })).click();
(await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
(await until('el ejemplo', () => button('Explorar un ejemplo'))).click();
await until('el resumen', () => current() === 'Resumen');
await openView('Documentos');
const chosen = new DataTransfer();
for (const [name, content] of files) chosen.items.add(new File([content], name, { type: 'application/xml' }));
const picker = document.querySelector('input[type=file]');
picker.files = chosen.files;
picker.dispatchEvent(new Event('change', { bubbles: true }));
const notice = await noticeWith('documentos importados');
const listed = [...notice.querySelectorAll('li')].map(text);
const summary = text(notice.querySelector('.notice-text'));
await sleep(7500);
const stayed = notice.isConnected;
const problems = { notice: await serious() };
if (input.stop === 'notice') return { summary, listed, stayed, problems };

notice.querySelector('button[aria-label="Cerrar aviso"]').click();
await until('el aviso cerrado', () => !notice.isConnected);
const question = await until('la pregunta', () => document.querySelector('[aria-label="Pregunta sobre ajena.xml"]'));
const asked = text(question.querySelector('p'));
[...question.querySelectorAll('button')].find((b) => text(b) === 'Sí, descartarlo').click();
const discardedNotice = text(await noticeWith('Documento descartado'));
button('Descartar documento: propia.xml').click();
const dialog = await until('el diálogo', () => document.querySelector('dialog[open]'));
const dialogText = text(dialog.querySelector('.dialog-body'));
button('Descartar documento').click();
await until('la factura fuera', () => !names().includes('propia.xml'));
const afterDiscard = await stored((p) => !p.documents.some((d) => d.name === 'propia.xml'));
button('Historial de revisiones').click();
(await until('el historial', () => button('Restaurar: Descartar documento: propia.xml'))).click();
await noticeWith('Revisión restaurada.');
await openView('Documentos');
await until('la factura de vuelta', () => names().includes('propia.xml'));
const restored = await stored((p) => p.documents.some((d) => d.name === 'propia.xml'));
const original = restored.documents.find((d) => d.name === 'propia.xml');
button('Descartar documento: propia.xml').click();
await until('el diálogo otra vez', () => document.querySelector('dialog[open]'));
problems.dialog = await serious();
const pending = (p) => p.operations.filter((o) => !o.confirmed).map((o) => o.description);
return {
  asked, discardedNotice, dialogText, problems,
  labels: afterDiscard.revisions.slice(-2).map((r) => r.label),
  pendingAfterDiscard: pending(afterDiscard),
  pendingRestored: pending(restored),
  namesRestored: restored.documents.map((d) => d.name),
  originalBack: decodeURIComponent(escape(atob(original.contentBase64))) === own,
};
)JS";

json run_discard(const std::string& size, const std::string& stop) {
  const fs::path dist = LEDGORA_WEB_DIST;
  const fs::path screenshots = LEDGORA_SCREENSHOTS;
  const std::string script = std::string(test::kPageBasics) + test::axe_scan_script(dist) + "const input = " + json({{"stop", stop}}).dump() + ";\n" + kDiscardFlow;
  fs::create_directories(screenshots);
  const fs::path screen = screenshots / ("escritorio-documentos-" + stop + "-" + size + ".png");
  auto run = test::run_probe(script, {"--size", size, "--screen", screen.string(), "--timeout", "120"});
  EXPECT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  EXPECT_EQ(run.report.value("screen", ""), "ok") << run.report.dump();
  return run.report.contains("script") ? run.report["script"] : json();
}

void check_notice(const std::string& size) {
  const json r = run_discard(size, "notice");
  ASSERT_TRUE(r.is_object()) << r.dump();
  EXPECT_EQ(r["summary"], "2 documentos importados. Revisa las observaciones y confirma los datos.");
  EXPECT_EQ(r["listed"], json({"verificacion.XML: El archivo es una página web (HTML) guardada como XML, no un CFDI; descarga el XML del comprobante.",
                               "descarga-cortada.xml: El XML está dañado o incompleto y no se pudo leer (línea 3)."}));
  EXPECT_EQ(r["stayed"], true) << "the notice with files not imported went away by itself";
  EXPECT_EQ(r["problems"]["notice"], json::array());
}

void check_discard(const std::string& size) {
  const json r = run_discard(size, "restored");
  ASSERT_TRUE(r.is_object()) << r.dump();
  EXPECT_EQ(r["asked"], "Este CFDI no es de tu RFC (emisor BBB010101BBB, receptor CCC010101CCC). ¿Lo descartas?");
  EXPECT_EQ(r["discardedNotice"], "Documento descartado: ajena.xml. Puedes restaurarlo desde el historial de revisiones.");
  EXPECT_NE(r["dialogText"].get<std::string>().find("Se quitarán el documento y 1 propuesta sin confirmar."), std::string::npos) << r["dialogText"];
  EXPECT_EQ(r["labels"], json({"Descartar documento: ajena.xml", "Descartar documento: propia.xml"}));
  for (const auto& gone : {"Venta de varilla", "Renta de oficina"})
    EXPECT_EQ(std::count(r["pendingAfterDiscard"].begin(), r["pendingAfterDiscard"].end(), gone), 0) << gone;
  EXPECT_EQ(std::count(r["pendingRestored"].begin(), r["pendingRestored"].end(), "Venta de varilla"), 1) << r.dump();
  EXPECT_EQ(std::count(r["namesRestored"].begin(), r["namesRestored"].end(), "ajena.xml"), 0) << r.dump();
  EXPECT_EQ(r["originalBack"], true);
  EXPECT_EQ(r["problems"], json({{"notice", json::array()}, {"dialog", json::array()}}));
}

TEST(DocumentImport, FilesNotImportedStayInTheNoticeAt1440x940) { check_notice("1440x940"); }
TEST(DocumentImport, FilesNotImportedStayInTheNoticeAt1000x680) { check_notice("1000x680"); }
TEST(DocumentImport, ADocumentIsDiscardedAndRestoredAt1440x940) { check_discard("1440x940"); }
TEST(DocumentImport, ADocumentIsDiscardedAndRestoredAt1000x680) { check_discard("1000x680"); }

}  // namespace
}  // namespace ledgora
