// The document import inside the real desktop window (WebKitGTK under Xvfb): the page loads the
// import module from the embedded assets and reads a PDF through pdf.js's module worker and a
// photo through tesseract.js, whose worker, LSTM core and Spanish data come from the embedded
// `ocr/` assets under the application's content security policy.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "lib/base64.hpp"
#include "platform/child_process.hpp"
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

}  // namespace
}  // namespace ledgora
