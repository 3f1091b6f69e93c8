// The practice screen in the real window (WebKitGTK) under Xvfb, as a student works it: a
// practice with a deleted reference and an empty ledger, a model workbook and a note, an answer,
// a confirmed model formula and the copy saved through the save dialog; then a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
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

// Finds controls by their visible text or label, and hands files to the screen's hidden pickers
// as choosing them in the file dialog would.
constexpr const char* kHelpers = R"JS(
const button = (words) => [...document.querySelectorAll('button')].find((b) => text(b) === words || b.getAttribute('aria-label') === words);
const heading = (words) => [...document.querySelectorAll('h1, h2, h3')].find((h) => text(h) === words);
const notices = () => [...document.querySelectorAll('.notice-text')].map(text);
const noticed = (start) => until('el aviso ' + start, () => notices().find((n) => n.startsWith(start)));
const idle = () => until('el fin de la acción', () => !document.querySelector('.busy-overlay'));
const choose = (picker, files) => {
  const transfer = new DataTransfer();
  for (const file of files) transfer.items.add(new File([Uint8Array.from(atob(file.data), (c) => c.charCodeAt(0))], file.name));
  const input = document.querySelector('input[data-picker=' + picker + ']');
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
};
await until('la pantalla de prácticas', () => button('Subir mi práctica') && !button('Subir mi práctica').disabled);
)JS";

// Two probe runs share one HOME. The first uploads, reviews, answers, applies the model formula
// and saves. The second starts fresh and checks that the saved state is listed and reopened.
TEST(PracticeScreen, AStudentReviewsAnswersConfirmsAndSavesTheCopy) {
  const fs::path fixtures = test::home_dir() / "practicas";
  // The fixture workbooks come from the front end's own writer script, given 120 seconds.
  test::write_web_fixtures("ui/practice/testing/writeFixtures.ts", fixtures, 120s);
  // A failed fixture write is a fatal failure, so the test stops here instead of reading files
  // that do not exist.
  if (HasFatalFailure()) return;

  // The workbooks are base64-encoded and put into the page script as a JSON literal; choose()
  // decodes them with atob into File objects.
  const json files = {{"practice", test::base64_of(fixtures / "practica.xlsx")}, {"model", test::base64_of(fixtures / "modelo.xlsx")}};
  // After the run the copy is read from this path, which the probe receives through --save-to.
  const fs::path target = test::home_dir() / "Practica revisada.xlsx";
  // Each step waits on the element the previous action brings up, so the order matters. For
  // example, "Agregar otra práctica" appears only once the practice is queued. "reviewed" holds
  // the actual heading when it differs, for diagnosis.
  auto first = test::run_probe("const files = " + files.dump() + ";\n" + test::kPageBasics + kHelpers + R"JS(
    const steps = {};
    choose('practica', [{ name: 'Practica.xlsx', data: files.practice }]);
    await until('la práctica en espera', () => button('Agregar otra práctica'));
    choose('contexto', [{ name: 'modelo.xlsx', data: files.model }]);
    await until('el modelo adjunto', () => document.querySelector('.practice-attachment-name')?.textContent === 'modelo.xlsx');
    await idle();
    type(field('O dime qué necesitas corregir'), 'el asiento en Diario!C1 no funciona');
    button('Revisar mi práctica con este contexto').click();
    await until('la práctica abierta', () => heading('Practica.xlsx'));
    await idle();
    steps.reviewed = heading('4 cambios aplicados a tu Excel') ? 'ok' : text(document.querySelector('.practice-summary h2'));
    steps.focus = [...document.querySelectorAll('.practice-context-review p')].map(text)[0];

    const answer = field('Respuesta para ¿Cuál es la fuente de Diario!B8?');
    type(answer, 'Diario!B5:B6');
    await until('el botón', () => !button('Aplicar dato').disabled);
    button('Aplicar dato').click();
    steps.answered = await noticed('Dato aplicado.');
    await idle();

    button('Aplicar fórmula del modelo').click();
    steps.model = await noticed('Fórmula del modelo aplicada');
    await idle();
    steps.summary = text(document.querySelector('.practice-summary h2'));

    button('Descargar copia revisada').click();
    steps.saved = await noticed('Se guardó una copia de tu práctica');
    return steps;
  )JS", {"--save-to", target.string(), "--timeout", "120"});
  // A non-zero exit or a probe that did not exit means the page script threw or timed out; stderr
  // shows why.
  ASSERT_TRUE(first.exit.exited && first.exit.code == 0) << first.stderr_text;
  ASSERT_TRUE(first.report.contains("script")) << first.report.dump() << first.stderr_text;
  // The review applies 4 changes; the answered reference and the confirmed model formula bring the
  // count to 6.
  EXPECT_EQ(first.report["script"],
            json({{"reviewed", "ok"},
                  {"focus", "La revisión se enfocó en Diario!C1."},
                  {"answered", "Dato aplicado. La revisión y la copia ya están actualizadas."},
                  {"model", "Fórmula del modelo aplicada y guardada en la copia. Su origen aparece en la revisión."},
                  {"summary", "6 cambios aplicados a tu Excel"},
                  {"saved", "Se guardó una copia de tu práctica con sus cambios y pendientes. Tu archivo original sigue intacto."}}))
      << first.report.dump();
  // Exactly one dialog is expected, the save dialog, and its suggested name must come from the
  // uploaded Practica.xlsx.
  ASSERT_TRUE(first.report["dialogs"].is_array()) << first.report.dump();
  ASSERT_EQ(first.report["dialogs"].size(), 1u) << first.report.dump();
  EXPECT_EQ(first.report["dialogs"][0]["defaultName"], "Practica__corregida.xlsx");
  const std::string copy = test::read_bytes(target);
  ASSERT_GT(copy.size(), 100u);
  // An xlsx file is a ZIP archive, so the copy must start with the ZIP local-header signature
  // "PK\x03\x04".
  EXPECT_EQ(copy.substr(0, 4), std::string("PK\x03\x04", 4));
  // The review sheet is found by its entry name in the archive bytes, without unzipping.
  EXPECT_NE(copy.find("_ledgora.xml"), std::string::npos) << "the copy carries its review sheet";

  // A restart: the practice is listed with its counts and opens without another review.
  auto second = test::run_probe(std::string(test::kPageBasics) + kHelpers + R"JS(
    const recent = await until('las recientes', () => [...document.querySelectorAll('.practice-recent')]);
    const listed = recent.map((r) => [text(r.querySelector('.practice-recent-name')), text(r.querySelector('.small'))]);
    const started = { count: 0 };
    const Original = window.Worker;
    window.Worker = class extends Original { constructor(...args) { super(...args); started.count += 1; } };
    recent[0].click();
    await until('la práctica', () => heading('Practica.xlsx'));
    await sleep(300);
    return { listed, summary: text(document.querySelector('.practice-summary h2')), workers: started.count };
  )JS");
  // The second script embeds no files; everything it sees must come from what the first run
  // stored. Worker is wrapped after page load, so only workers created from then on are counted.
  ASSERT_TRUE(second.exit.exited && second.exit.code == 0) << second.stderr_text;
  // The listed counts and heading must match the first run's final 6 changes, and opening the
  // recent practice must create no worker.
  EXPECT_EQ(second.report["script"], json({{"listed", json::array({json::array({"Practica.xlsx", "6 cambios · 0 preguntas"})})}, {"summary", "6 cambios aplicados a tu Excel"}, {"workers", 0}}))
      << second.report.dump();
}

// Corrections offered for confirmation in the real window: a cell named without a sheet in the
// chat is read on the pending item's sheet, one correction is accepted and another kept, and the
// verdict on the copy is said first; scanned for accessibility and photographed at both sizes
// (the second size after a restart, which shows the stored verdict without another review).
// "Cómo funciona" in the window at both sizes: three steps, each a card of its own holding its
// number, apart from the next one, so that no number reads as part of the sentence before it.
TEST(PracticeScreen, HowItWorksShowsEachStepApart) {
  // The screenshot folder comes from a build definition and is created in case it is absent.
  const fs::path shots = LEDGORA_SCREENSHOTS;
  fs::create_directories(shots);
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  // The axe-core scan script is read from the built front end; if it is empty, the accessibility
  // check cannot run, so the test stops.
  ASSERT_FALSE(axe.empty()) << "axe-core is installed with the front end's packages";
  // Each size is a separate probe run with its own screenshot file, named by the size.
  for (const std::string size : {"1440x940", "1000x680"}) {
    // A step counts as apart if it starts at least 8 pixels past the previous card's right edge
    // (in a row) or 8 pixels below its bottom (stacked), so both layouts pass. The number comes
    // from the ::before counter, not from the text.
    auto run = test::run_probe(axe + test::kPageBasics + kHelpers + R"JS(
      button('Cómo funciona').click();
      const steps = await until('los pasos', () => {
        const items = [...document.querySelectorAll('.practice-how li')];
        return items.length === 3 ? items : null;
      });
      const boxes = steps.map((step) => step.getBoundingClientRect());
      const apart = boxes.every((box, i) => i === 0 || box.left >= boxes[i - 1].right + 8 || box.top >= boxes[i - 1].bottom + 8);
      return {
        apart,
        markers: steps.map((step) => getComputedStyle(step, '::before').content),
        titles: steps.map((step) => text(step.querySelector('strong'))),
        problems: await serious(),
      };
    )JS", {"--size", size, "--screen", (shots / ("escritorio-como-funciona-" + size + ".png")).string()});
    ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
    // "problems" holds the serious findings of the axe scan, so an empty array means none.
    EXPECT_EQ(run.report["script"],
              json({{"apart", true},
                    {"markers", {"counter(practice-step)", "counter(practice-step)", "counter(practice-step)"}},
                    {"titles", {"Elige el Excel que quieres corregir.", "Agrega lo que ayude.", "Revisa y descarga."}},
                    {"problems", json::array()}}))
        << size << " " << run.report.dump();
    // "ok" means the probe saved the screenshot.
    EXPECT_EQ(run.report["screen"], "ok");
  }
}

// Two probe runs: a review at 1440x940 with a chat note and two confirmation cards, then a restart
// at 1000x680 that must show the stored verdict.
TEST(PracticeScreen, AStudentConfirmsOneCorrectionKeepsAnotherAndReadsTheVerdictFirst) {
  const fs::path fixtures = test::home_dir() / "practicas";
  test::write_web_fixtures("ui/practice/testing/writeFixtures.ts", fixtures, 120s);
  if (HasFatalFailure()) return;
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  ASSERT_FALSE(axe.empty());
  const fs::path shots = LEDGORA_SCREENSHOTS;
  fs::create_directories(shots);
  // The sheet name contains spaces, so the expected note quotes it as 'Balanza de
  // comprobación'!B9.
  const std::string balanza = "Balanza de comprobación";
  const json files = {{"balanza", test::base64_of(fixtures / "balanza.xlsx")}};
  // confirmCard matches "!" + cell + " " in the card heading, so "C8" cannot match a cell such as
  // C80.
  constexpr const char* kVerdict = R"JS(
const verdict = () => [...document.querySelectorAll('.practice-verdict p')].map(text);
const confirmCard = (cell) => [...document.querySelectorAll('.practice-confirm')].find((card) => text(card.querySelector('h3')).includes('!' + cell + ' '));
)JS";

  // The note names B9 without a sheet. The expected note shows it rewritten onto the pending
  // item's sheet, with "ambiguous" false. The primary button accepts C8, the secondary keeps B9,
  // and notices are closed before the screenshot.
  auto first = test::run_probe(axe + "const files = " + files.dump() + ";\n" + test::kPageBasics + kHelpers + kVerdict + R"JS(
    const steps = {};
    choose('practica', [{ name: 'Balanza.xlsx', data: files.balanza }]);
    await until('la práctica en espera', () => button('Revisar mi práctica con este contexto'));
    button('Revisar mi práctica con este contexto').click();
    await until('la práctica abierta', () => heading('Balanza.xlsx'));
    await idle();
    const summary = document.querySelector('.practice-summary');
    steps.first = verdict()[0];
    steps.verdictFirst = summary.firstElementChild.classList.contains('practice-verdict');
    steps.confirms = [...document.querySelectorAll('.practice-confirm h3')].map(text);

    type(field('Tu indicación'), 'B9 es 250 porque así viene en el enunciado');
    await until('el botón de enviar', () => !button('Enviar').disabled);
    button('Enviar').click();
    await until('la respuesta', () => [...document.querySelectorAll('.practice-messages p')].some((p) => text(p).startsWith('Revisé tu indicación')));
    await idle();
    steps.note = field('O dime qué necesitas corregir').value;
    steps.ambiguous = document.body.textContent.includes('es ambiguo');

    confirmCard('C8').querySelector('button.primary').click();
    steps.accepted = await noticed('Dato aplicado.');
    await idle();
    confirmCard('B9').querySelector('button.secondary').click();
    steps.kept = await noticed('Se conservó tu cifra.');
    await idle();
    steps.after = verdict();
    steps.left = document.querySelectorAll('.practice-confirm').length;
    steps.summary = text(document.querySelector('.practice-summary h2'));
    steps.problems = await serious();
    for (const close of document.querySelectorAll('button[aria-label="Cerrar aviso"]')) close.click();
    return steps;
  )JS", {"--size", "1440x940", "--screen", (shots / "practica-veredicto-1440x940.png").string(), "--timeout", "150"});
  ASSERT_TRUE(first.exit.exited && first.exit.code == 0) << first.stderr_text;
  ASSERT_TRUE(first.report.contains("script")) << first.report.dump() << first.stderr_text;
  // Before the changes the difference is 1,250.00 − 1,100.00 = 150.00. Accepting C8 raises
  // acreedor to 1,200.00, leaving 50.00, and keeping B9 changes nothing more. Both verdict lines
  // (movimientos and saldos) then show 50.00, with no card left and 5 changes.
  EXPECT_EQ(first.report["script"],
            json({{"first", "Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,100.00, diferencia 150.00 (los movimientos de " + balanza + ")."},
                  {"verdictFirst", true},
                  {"confirms", json::array({"¿Reemplazo tu cifra de " + balanza + "!C8 por una fórmula?", "¿Reemplazo tu cifra de " + balanza + "!B9 por una fórmula?"})},
                  {"note", "'" + balanza + "'!B9 es 250 porque así viene en el enunciado"},
                  {"ambiguous", false},
                  {"accepted", "Dato aplicado. La revisión y la copia ya están actualizadas."},
                  {"kept", "Se conservó tu cifra. La revisión y la copia ya están actualizadas."},
                  {"after", json::array({"Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los movimientos de " + balanza + ").",
                                         "Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los saldos de " + balanza + ")."})},
                  {"left", 0},
                  {"summary", "5 cambios aplicados a tu Excel"},
                  {"problems", json::array()}}))
      << first.report.dump();
  // "ok" means the probe saved the 1440x940 screenshot.
  EXPECT_EQ(first.report["screen"], "ok");

  // After the restart, the practice is opened from the recent list without another review. Both
  // verdict lines must come back with the same first sentence as before.
  auto second = test::run_probe(axe + test::kPageBasics + kHelpers + kVerdict + R"JS(
    const recent = await until('las recientes', () => [...document.querySelectorAll('.practice-recent')].find((r) => text(r.querySelector('.practice-recent-name')) === 'Balanza.xlsx'));
    recent.click();
    await until('la práctica', () => heading('Balanza.xlsx'));
    return { after: verdict().length, first: verdict()[0], problems: await serious() };
  )JS", {"--size", "1000x680", "--screen", (shots / "practica-veredicto-1000x680.png").string(), "--timeout", "60"});
  ASSERT_TRUE(second.exit.exited && second.exit.code == 0) << second.stderr_text;
  EXPECT_EQ(second.report["script"],
            json({{"after", 2},
                  {"first", "Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los movimientos de " + balanza + ")."},
                  {"problems", json::array()}}))
      << second.report.dump();
  EXPECT_EQ(second.report["screen"], "ok");
}

/** The real-forms fixtures written as files, the accessibility scan and the screenshots' folder. */
class PracticeScreenOnRealForms : public ::testing::Test {
 protected:
  // gtest skips the test body when SetUp has a fatal failure, so returning early is enough. The
  // real-forms writer is given 180 seconds.
  void SetUp() override {
    test::write_web_fixtures("practice/testing/writeRealForms.ts", fixtures, 180s);
    if (HasFatalFailure()) return;
    axe = test::axe_scan_script(LEDGORA_WEB_DIST);
    ASSERT_FALSE(axe.empty());
    fs::create_directories(shots);
  }
  // The fixtures folder and the screenshots folder are shared by each test on the real forms; axe
  // is filled only in SetUp.
  const fs::path fixtures = test::home_dir() / "formas-reales";
  const fs::path shots = LEDGORA_SCREENSHOTS;
  std::string axe;
};

}  // namespace
// A practice in the form courses teach (credits indented under the debits, "-1-" rows, "v/"
// glosas, statements beside the trial balance) with one mistake of each kind planted, reviewed in
// the real window: what still does not square is said first, each planted mistake is listed, and
// the corrections that need the student's word are offered; photographed at both sizes.
TEST_F(PracticeScreenOnRealForms, ShowsEachPlantedMistake) {
  // The file name is the one the real-forms writer produces for the journal with indented credits.
  const json files = {{"sangrados", test::base64_of(fixtures / "02 Libro Diario con créditos sangrados (con-errores).xlsx")}};

  // Each planted mistake is checked by a substring of some pending item. The verdict is cut to 60
  // characters, so only its start is compared. At least 4 confirmation cards are required, not an
  // exact number.
  auto first = test::run_probe(axe + "const files = " + files.dump() + ";\n" + test::kPageBasics + kHelpers + R"JS(
    choose('practica', [{ name: 'Sangrados.xlsx', data: files.sangrados }]);
    await until('la práctica en espera', () => button('Revisar mi práctica con este contexto'));
    button('Revisar mi práctica con este contexto').click();
    await until('la práctica abierta', () => heading('Sangrados.xlsx'));
    await idle();
    const summary = document.querySelector('.practice-summary');
    const pending = [...document.querySelectorAll('.practice-pending-list li')].map(text);
    const has = (words) => pending.some((item) => item.includes(words));
    return {
      verdictFirst: summary.firstElementChild.classList.contains('practice-verdict'),
      first: text(document.querySelector('.practice-verdict p')).slice(0, 60),
      unbalanced: has('La póliza de las filas 20 a 22 no cuadra'),
      contrary: has('Ventas tiene saldo deudor de 47,800.00'),
      sign: has('Utilidad de operación: la fórmula =B8+B10+B11 suma Gastos de venta'),
      sheet: has('El balance no cuadra: total del activo 334,399.10'),
      confirms: document.querySelectorAll('.practice-confirm').length >= 4,
      problems: await serious(),
    };
  )JS", {"--size", "1440x940", "--screen", (shots / "practica-formas-reales-1440x940.png").string(), "--timeout", "150"});
  ASSERT_TRUE(first.exit.exited && first.exit.code == 0) << first.stderr_text;
  // Only the first 60 characters of the verdict are fixed, so the rest of the acreedor figure may
  // change without breaking the test.
  EXPECT_EQ(first.report["script"], json({{"verdictFirst", true},
                                          {"first", "Tu balanza sigue sin cuadrar: deudor 512,889.66, acreedor 51"},
                                          {"unbalanced", true},
                                          {"contrary", true},
                                          {"sign", true},
                                          {"sheet", true},
                                          {"confirms", true},
                                          {"problems", json::array()}}))
      << first.report.dump();
  // "ok" means the probe saved the 1440x940 screenshot.
  EXPECT_EQ(first.report["screen"], "ok");

  // The restart at 1000x680 only needs some verdict to be shown from the stored review, with no
  // serious accessibility finding.
  auto second = test::run_probe(axe + test::kPageBasics + kHelpers + R"JS(
    const recent = await until('las recientes', () => [...document.querySelectorAll('.practice-recent')].find((r) => text(r.querySelector('.practice-recent-name')) === 'Sangrados.xlsx'));
    recent.click();
    await until('la práctica', () => heading('Sangrados.xlsx'));
    return { verdicts: document.querySelectorAll('.practice-verdict p').length > 0, problems: await serious() };
  )JS", {"--size", "1000x680", "--screen", (shots / "practica-formas-reales-1000x680.png").string(), "--timeout", "60"});
  ASSERT_TRUE(second.exit.exited && second.exit.code == 0) << second.stderr_text;
  // The narrow screenshot after the restart must also be saved.
  EXPECT_EQ(second.report["script"], json({{"verdicts", true}, {"problems", json::array()}})) << second.report.dump();
  EXPECT_EQ(second.report["screen"], "ok");
}

// A journal whose amounts are typed as text ("$ 18,415.47"): nothing is converted until the
// student says so; once confirmed, the texts become numbers and the trial balance is linked to
// them in the real window.
TEST_F(PracticeScreenOnRealForms, ConvertsTextAmountsOnlyOnceConfirmed) {
  // The file name is the one the real-forms writer produces for the journal with amounts typed as
  // text.
  const json files = {{"texto", test::base64_of(fixtures / "07 Diario con importes de texto en pesos (con-cifras-borradas).xlsx")}};

  // count() reads N from "N cambio(s) aplicado(s) a tu Excel" and accepts either singular or
  // plural; a heading that does not match yields 0 through the [0, 0] fallback. The scan runs
  // before the click, while the card is still shown. Conversion must add at least 23 changes.
  auto run = test::run_probe(axe + "const files = " + files.dump() + ";\n" + test::kPageBasics + kHelpers + R"JS(
    choose('practica', [{ name: 'Texto.xlsx', data: files.texto }]);
    await until('la práctica en espera', () => button('Revisar mi práctica con este contexto'));
    button('Revisar mi práctica con este contexto').click();
    await until('la práctica abierta', () => heading('Texto.xlsx'));
    await idle();
    const card = () => [...document.querySelectorAll('.practice-confirm')].find((c) => text(c.querySelector('h3')) === '¿Convierto a números los importes escritos como texto en Diario?');
    const asked = card() !== undefined;
    const count = () => Number((/^(\d+) cambios? aplicados? a tu Excel$/.exec(text(document.querySelector('.practice-summary h2'))) || [0, 0])[1]);
    const before = count();
    const problems = await serious();
    const convert = [...card().querySelectorAll('button')].find((b) => text(b) === 'Convertir a números');
    convert.click();
    const applied = await noticed('Dato aplicado.');
    await idle();
    return { asked, problems, applied, gone: card() === undefined, converted: count() >= before + 23 };
  )JS", {"--size", "1000x680", "--screen", (shots / "practica-importes-texto-ventana-1000x680.png").string(), "--timeout", "150"});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  // The card must disappear once the conversion is applied, and the notice says the review and the
  // copy were both updated.
  EXPECT_EQ(run.report["script"], json({{"asked", true},
                                        {"problems", json::array()},
                                        {"applied", "Dato aplicado. La revisión y la copia ya están actualizadas."},
                                        {"gone", true},
                                        {"converted", true}}))
      << run.report.dump();
  EXPECT_EQ(run.report["screen"], "ok");

  // After a restart at the wide size, a separate card for the Balanza sheet must be offered.
  // heading() searches h1 to h3, so it finds the card's h3.
  auto wide = test::run_probe(axe + test::kPageBasics + kHelpers + R"JS(
    const recent = await until('las recientes', () => [...document.querySelectorAll('.practice-recent')].find((r) => text(r.querySelector('.practice-recent-name')) === 'Texto.xlsx'));
    recent.click();
    await until('la práctica', () => heading('Texto.xlsx'));
    return { balanza: heading('¿Convierto a números los importes escritos como texto en Balanza?') !== undefined, problems: await serious() };
  )JS", {"--size", "1440x940", "--screen", (shots / "practica-importes-texto-ventana-1440x940.png").string(), "--timeout", "60"});
  ASSERT_TRUE(wide.exit.exited && wide.exit.code == 0) << wide.stderr_text;
  // The Balanza card must be present with no serious accessibility finding, and the wide
  // screenshot must be saved.
  EXPECT_EQ(wide.report["script"], json({{"balanza", true}, {"problems", json::array()}})) << wide.report.dump();
  EXPECT_EQ(wide.report["screen"], "ok");
}

}  // namespace ledgora
