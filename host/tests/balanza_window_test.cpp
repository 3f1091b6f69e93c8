// The Balanza in the real window (WebKitGTK) under Xvfb, at both window sizes: the trial balance in
// the Mexican form, where the opening is the month's starting point and every row adds up across,
// every column in sight without scrolling sideways, read by axe-core and photographed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/page_script.hpp"
#include "support/probe_run.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Both folders are fixed when the test program is compiled.
const fs::path kDist = LEDGORA_WEB_DIST;
const fs::path kScreenshots = LEDGORA_SCREENSHOTS;

// The script opens the commercial company example from the practice menu, goes to Reportes and
// reads the trial balance. cells() appends '/n' to a cell spanning n columns, so a header group
// over two columns reads 'SALDO INICIAL/2'. Rows are picked by their account number prefix.
// overflow is the scroll region's scrollWidth minus its clientWidth, 0 when nothing hides
// sideways.
constexpr const char* kReadBalanza = R"JS(
  const button = (words) => [...document.querySelectorAll('button')].find((b) => text(b).includes(words));
  const open = await until('la pantalla de prácticas', () => { const b = button('Otras modalidades'); return b && !b.disabled ? b : null; });
  open.click();
  (await until('el menú', () => [...document.querySelectorAll('[role=menuitem]')].find((m) => text(m) === 'Empresa comercial'))).click();
  (await until('el ejemplo', () => button('Explorar un ejemplo'))).click();
  (await until('Reportes', () => [...document.querySelectorAll('.nav-button')].find((b) => text(b) === 'Reportes'))).click();
  const table = await until('la balanza', () => document.querySelector('.trial-balance'));
  const cells = (row) => [...row.querySelectorAll('th, td')].map((cell) => text(cell) + (cell.colSpan > 1 ? '/' + cell.colSpan : ''));
  const body = [...table.querySelectorAll('tbody tr')].map(cells);
  const region = document.querySelector('.trial-balance-panel .table-scroll');
  return {
    headers: [...table.querySelectorAll('thead tr')].map(cells),
    bank: body.find((row) => row[0].startsWith('102.01 ')),
    capital: body.find((row) => row[0].startsWith('301.01 ')),
    sums: cells(table.querySelector('tfoot tr')),
    overflow: region.scrollWidth - region.clientWidth,
    problems: await serious(),
  };
)JS";

// One probe run per size, with axe-core and the page helpers placed before the reading script and
// a screenshot named after the size.
void check_balanza_at(const std::string& size) {
  fs::create_directories(kScreenshots);
  const std::string axe = test::axe_scan_script(kDist);
  ASSERT_FALSE(axe.empty()) << "axe-core is installed with the front end's packages";
  const fs::path screen = kScreenshots / ("escritorio-balanza-" + size + ".png");
  auto run = test::run_probe(axe + test::kPageBasics + kReadBalanza, {"--size", size, "--screen", screen.string()});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  ASSERT_TRUE(run.report.contains("script") && run.report["script"].is_object()) << run.report.dump() << run.stderr_text;
  const json& r = run.report["script"];
  // Two header rows: three groups, each spanning two columns, over the six debit and credit
  // columns.
  EXPECT_EQ(r["headers"], json({{"CUENTA", "SALDO INICIAL/2", "MOVIMIENTOS/2", "SALDO FINAL/2"},
                                {"DEUDOR", "ACREEDOR", "DEBE", "HABER", "DEUDOR", "ACREEDOR"}}));
  // 100,000.00 opening + 18,560.00 − 9,280.00 = 109,280.00: the opening is no debit of the month.
  EXPECT_EQ(r["bank"], json({"102.01 Bancos nacionales", "$100,000.00", "$0.00", "$18,560.00", "$9,280.00", "$109,280.00", "$0.00"}));
  // Capital opens on the credit side with no movement in the month, so its final credit stays
  // 110,000.00.
  EXPECT_EQ(r["capital"], json({"301.01 Capital / patrimonio", "$0.00", "$110,000.00", "$0.00", "$0.00", "$0.00", "$110,000.00"}));
  // Each pair of totals matches: opening 110,000.00 on both sides, month 56,960.00, final
  // 128,560.00.
  EXPECT_EQ(r["sums"], json({"Sumas", "$110,000.00", "$110,000.00", "$56,960.00", "$56,960.00", "$128,560.00", "$128,560.00"}));
  EXPECT_EQ(r["overflow"], 0) << "every column in sight at " << size;
  EXPECT_EQ(r["problems"], json::array());
  EXPECT_EQ(run.report["screen"], "ok");
}

// The same check at the larger and at the smaller window size.
TEST(Balanza, ReadsInTheMexicanFormAt1440x940) { check_balanza_at("1440x940"); }
TEST(Balanza, ReadsInTheMexicanFormAt1000x680) { check_balanza_at("1000x680"); }

}  // namespace
}  // namespace ledgora
