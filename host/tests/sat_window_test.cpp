// The SAT electronic accounting files from the real window under Xvfb: the user confirms the
// suggested grouping codes on the settings page and prepares the catálogo, which the host saves
// through its save dialog as the zip SAT's upload takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/probe_run.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Works the page as the user does: by the texts of its buttons, waiting for each step to show.
constexpr const char* kPrepareCatalogue = R"JS(
  const wait = async (find, what) => {
    for (let i = 0; i < 400; i++) {
      const found = find();
      if (found) return found;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error('No apareció: ' + what);
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim().startsWith(text));
  const notices = () => [...document.querySelectorAll('.notice-text')].map((n) => n.textContent.trim());
  // The application opens on the practice screen; the workspace is behind "Otras modalidades".
  (await wait(() => { const b = button('Otras modalidades'); return b && !b.disabled ? b : null; }, 'la pantalla de prácticas')).click();
  (await wait(() => [...document.querySelectorAll('[role=menuitem]')].find((m) => m.textContent.trim() === 'Empresa comercial'), 'el menú')).click();
  (await wait(() => button('Explorar un ejemplo'), 'el ejemplo')).click();
  (await wait(() => button('Reportes'), 'Reportes')).click();
  (await wait(() => button('Preparar catálogo'), 'la sección')).click();
  const refusal = await wait(() => notices().find((t) => t.startsWith('Asigna el código agrupador')), 'la negativa');
  (await wait(() => button('Confirmar las 13 sugerencias'), 'las sugerencias')).click();
  await wait(() => !button('Confirmar las') && !document.querySelector('.sat-refusal'), 'los códigos confirmados');
  button('Preparar catálogo').click();
  const prepared = await wait(() => notices().find((t) => t.startsWith('Archivo preparado')), 'el aviso');
  return { refusal, prepared };
)JS";

TEST(SatFiles, TheCatalogueIsSavedAsItsOwnZipThroughTheSaveDialog) {
  const fs::path target = test::home_dir() / "catalogo-sat.zip";
  auto run = test::run_probe(kPrepareCatalogue, {"--save-to", target.string()});
  ASSERT_TRUE(run.exit.exited && run.exit.code == 0) << run.stderr_text;
  ASSERT_TRUE(run.report.contains("script")) << run.report.dump() << run.stderr_text;
  const json& r = run.report["script"];
  EXPECT_TRUE(r["refusal"].get<std::string>().find("150.01 Propiedad, planta y equipo") != std::string::npos) << r.dump();
  EXPECT_EQ(r["prepared"], "Archivo preparado: AAA010101AAA202601CT.zip. Ledgora no lo envía; preséntalo tú ante el SAT.");
  EXPECT_EQ(run.report["dialogs"],
            json::array({{{"title", "Guardar copia de Ledgora"}, {"defaultName", "AAA010101AAA202601CT.zip"}, {"filter", nullptr}}}))
      << "one dialog, only for the file that was prepared";

  const std::string bytes = test::read_bytes(target);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  // The local header names the single entry: the XML under SAT's name.
  const std::string entry = "AAA010101AAA202601CT.xml";
  const auto name_length = static_cast<unsigned char>(bytes[26]) | (static_cast<unsigned char>(bytes[27]) << 8);
  EXPECT_EQ(bytes.substr(30, name_length), entry);
  EXPECT_EQ(bytes.find(entry, 30 + name_length), bytes.rfind(entry)) << "the central directory names it once more, and nothing else";
}

}  // namespace
}  // namespace ledgora
