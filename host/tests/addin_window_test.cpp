// The Excel task pane as the desktop program serves it (addin/index.html) in the real window
// (WebKitGTK) under Xvfb: Office's script cannot load here, so the pane is its browser view; a
// practice is reviewed, a question answered and the corrected copy saved through the save dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/page_script.hpp"
#include "support/probe_run.hpp"
#include "support/temp_dir.hpp"
#include "support/web_fixtures.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

TEST(AddinWindow, ThePaneReviewsAnswersAndSavesTheCorrectedCopy) {
  // The fixture workbook is written by the front end's TypeScript writer into the test home, with
  // 120 s allowed; the HasFatalFailure check ends the test when that step already failed fatally,
  // before practica.xlsx is read.
  const fs::path fixtures = test::home_dir() / "practicas";
  test::write_web_fixtures("ui/practice/testing/writeFixtures.ts", fixtures, 120s);
  if (HasFatalFailure()) return;

  // The workbook reaches the page as base64 inside a JSON literal; the script decodes it with atob
  // into bytes and wraps them as a File named 'Practica 3.xlsx'.
  const json files = {{"practice", test::base64_of(fixtures / "practica.xlsx")}};
  // The copy chosen in the save dialog is written here through --save-to; the name is the uploaded
  // one with '__corregida' before the extension, the same name the dialog must propose.
  const fs::path target = test::home_dir() / "Practica 3__corregida.xlsx";
  // A FileList cannot be built directly, so the file goes through a DataTransfer, and change is
  // dispatched by hand because assigning files fires no event. status() awaits an element whose
  // text starts with a prefix; its last operand makes the awaited value the full text, not true.
  // requestSubmit() runs the form's submit handlers as a real submit would.
  auto run = test::run_probe("const files = " + files.dump() + ";\n" + test::kPageBasics + R"JS(
    const byId = (id) => document.getElementById(id);
    const status = (id, start) => until(id + ': ' + start, () => byId(id) && text(byId(id)).startsWith(start) && text(byId(id)));
    const steps = {};
    steps.title = document.title;
    steps.start = await status('host-status', 'Vista del complemento');
    steps.bridge = typeof window.ledgoraHost?.invoke;

    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(files.practice), (c) => c.charCodeAt(0))], 'Practica 3.xlsx'));
    byId('practice-file').files = transfer.files;
    byId('practice-file').dispatchEvent(new Event('change', { bubbles: true }));
    await until('el botón de revisión', () => !byId('practice-review').disabled);
    byId('practice-review').click();
    steps.reviewed = await status('practice-status', 'Revisión lista');
    steps.summary = text(byId('practice-summary'));
    steps.openDisabled = byId('practice-open').disabled;

    const form = byId('practice-questions').querySelector('form');
    type(form.querySelector('input'), 'Diario!B5:B6');
    form.requestSubmit();
    steps.answered = await status('practice-status', 'La aclaración');
    steps.summaryAfter = text(byId('practice-summary'));

    byId('practice-download').click();
    steps.saved = await status('practice-status', 'Copia preparada');
    return steps;
  )JS", {"--page", "addin/index.html", "--save-to", target.string(), "--timeout", "120"});
  // The probe must exit normally with code 0 before its report is read; otherwise its stderr is
  // shown.
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  ASSERT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
  EXPECT_EQ(run.report["uri"], "ledgora://app/addin/index.html");
  // All steps are compared as one object. The two summaries trace the answer's effect: 4 changes,
  // 4 links and 2 pending observations become 5, 5 and 0 once the range Diario!B5:B6 is given.
  EXPECT_EQ(run.report["script"],
            json({{"title", "Ledgora para Excel"},
                  {"start", "Vista del complemento. Para leer celdas, ábrelo dentro de Excel."},
                  {"bridge", "function"},
                  {"reviewed", "Revisión lista. Puedes descargar una copia con los cambios y pendientes."},
                  {"summary", "4 cambios aplicados · 4 vínculos creados · 2 observaciones pendientes. Responde las preguntas para avanzar con las referencias que faltan."},
                  {"openDisabled", true},
                  {"answered", "La aclaración se aplicó a la nueva revisión. Tu original sigue intacto."},
                  {"summaryAfter", "5 cambios aplicados · 5 vínculos creados · 0 observaciones pendientes. Consulta el informe antes de utilizar el resultado."},
                  {"saved", "Copia preparada para descargar. El informe del Excel explica los cambios y lo que falta."}}))
      << run.report.dump();
  // Exactly one save dialog may have opened during the run.
  ASSERT_EQ(run.report["dialogs"].size(), 1u) << run.report.dump();
  EXPECT_EQ(run.report["dialogs"][0]["defaultName"], "Practica 3__corregida.xlsx");
  const std::string copy = test::read_bytes(target);
  ASSERT_GT(copy.size(), 100u);
  // An .xlsx is a ZIP archive, so the copy must start with the ZIP local file header signature;
  // ZIP keeps entry names uncompressed, so a plain byte search finds the review part.
  EXPECT_EQ(copy.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_NE(copy.find("_ledgora.xml"), std::string::npos) << "the copy carries its review sheet";
}

// The pane with a reviewed practice, photographed and scanned for accessibility at both window
// sizes.
TEST(AddinWindow, TheReviewedPaneReadsWellAtBothSizes) {
  const fs::path fixtures = test::home_dir() / "practicas";
  test::write_web_fixtures("ui/practice/testing/writeFixtures.ts", fixtures, 120s);
  if (HasFatalFailure()) return;
  // The axe-core scan is built from the web build folder; an empty script stops the test instead
  // of running the page unscanned.
  const std::string axe = test::axe_scan_script(LEDGORA_WEB_DIST);
  ASSERT_FALSE(axe.empty());
  const fs::path shots = LEDGORA_SCREENSHOTS;
  // The probe writes its screenshots into this folder, so it must exist first.
  fs::create_directories(shots);
  const json files = {{"practice", test::base64_of(fixtures / "practica.xlsx")}};
  // One probe run per size; SCOPED_TRACE labels every failure inside with that size.
  for (const std::string size : {"1440x940", "1000x680"}) {
    SCOPED_TRACE(size);
    // The review counts as done once the result panel is visible and the status starts with
    // 'Revisión lista'; only then are serious problems collected.
    auto run = test::run_probe(axe + "const files = " + files.dump() + ";\n" + test::kPageBasics + R"JS(
    const byId = (id) => document.getElementById(id);
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(files.practice), (c) => c.charCodeAt(0))], 'Practica 3.xlsx'));
    byId('practice-file').files = transfer.files;
    byId('practice-file').dispatchEvent(new Event('change', { bubbles: true }));
    await until('el botón de revisión', () => !byId('practice-review').disabled);
    byId('practice-review').click();
    await until('la revisión', () => !byId('practice-result').hidden && text(byId('practice-status')).startsWith('Revisión lista'));
    return { problems: await serious() };
  )JS", {"--page", "addin/index.html", "--size", size, "--screen", (shots / ("complemento-" + size + ".png")).string(), "--timeout", "120"});
    ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
    // No serious accessibility problem is allowed: the returned list must be empty at each size.
    EXPECT_EQ(run.report["script"], json({{"problems", json::array()}})) << run.report.dump();
    EXPECT_EQ(run.report["screen"], "ok");
  }
}

}  // namespace
}  // namespace ledgora
