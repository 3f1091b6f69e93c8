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

TEST(PracticeScreen, AStudentReviewsAnswersConfirmsAndSavesTheCopy) {
  const fs::path fixtures = test::home_dir() / "practicas";
  test::write_web_fixtures("ui/practice/testing/writeFixtures.ts", fixtures, 120s);
  if (HasFatalFailure()) return;

  const json files = {{"practice", test::base64_of(fixtures / "practica.xlsx")}, {"model", test::base64_of(fixtures / "modelo.xlsx")}};
  const fs::path target = test::home_dir() / "Practica revisada.xlsx";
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
  ASSERT_TRUE(first.exit.exited && first.exit.code == 0) << first.stderr_text;
  ASSERT_TRUE(first.report.contains("script")) << first.report.dump() << first.stderr_text;
  EXPECT_EQ(first.report["script"],
            json({{"reviewed", "ok"},
                  {"focus", "La revisión se enfocó en Diario!C1."},
                  {"answered", "Dato aplicado. La revisión y la copia ya están actualizadas."},
                  {"model", "Fórmula del modelo aplicada y guardada en la copia. Su origen aparece en la revisión."},
                  {"summary", "6 cambios aplicados a tu Excel"},
                  {"saved", "Se guardó una copia de tu práctica con sus cambios y pendientes. Tu archivo original sigue intacto."}}))
      << first.report.dump();
  ASSERT_TRUE(first.report["dialogs"].is_array()) << first.report.dump();
  ASSERT_EQ(first.report["dialogs"].size(), 1u) << first.report.dump();
  EXPECT_EQ(first.report["dialogs"][0]["defaultName"], "Practica__corregida.xlsx");
  const std::string copy = test::read_bytes(target);
  ASSERT_GT(copy.size(), 100u);
  EXPECT_EQ(copy.substr(0, 4), std::string("PK\x03\x04", 4));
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
  ASSERT_TRUE(second.exit.exited && second.exit.code == 0) << second.stderr_text;
  EXPECT_EQ(second.report["script"], json({{"listed", json::array({json::array({"Practica.xlsx", "6 cambios · 0 preguntas"})})}, {"summary", "6 cambios aplicados a tu Excel"}, {"workers", 0}}))
      << second.report.dump();
}

}  // namespace
}  // namespace ledgora
