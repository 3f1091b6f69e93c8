// The export's names and its temporary-file discipline: whatever fails, the destination keeps its
// old bytes and no temporary file stays behind.
#include "lib/file_export.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

namespace fs = std::filesystem;
constexpr const char* kUuid = "0b8f7a52-3c1e-4d6a-9f21-7e4c2b1a9d30";

TEST(ExportName, IsTheLastComponentAndDecidesTheExcelFilter) {
  struct Case {
    std::string name;
    std::string default_name;
    bool filter;
  };
  const Case cases[] = {
      {"Informe.xlsx", "Informe.xlsx", true},
      {"Informe.XLSX", "Informe.XLSX", true},
      {"respaldo.ledgora", "respaldo.ledgora", false},
      {"", "Ledgora.xlsx", true},
      {"reportes/2026/enero.xlsx", "enero.xlsx", true},
      {"C:\\Users\\ana\\balanza.xlsx", "balanza.xlsx", true},
      {"carpeta/", "carpeta", false},
      {"a/.", "a", false},
      {"..", "Ledgora.xlsx", true},
      {"a/..", "Ledgora.xlsx", true},
      {"/", "Ledgora.xlsx", true},
      {"libro\xff.xlsx", "Ledgora.xlsx", true},
      {"Práctica__corregida.xlsx", "Práctica__corregida.xlsx", true},
  };
  for (const auto& c : cases) {
    auto spec = export_dialog_spec(default_export_name(c.name));
    EXPECT_EQ(spec.default_name, c.default_name) << c.name;
    EXPECT_EQ(spec.title, "Guardar copia de Ledgora");
    EXPECT_EQ(spec.filter.has_value(), c.filter) << c.name;
    if (spec.filter) {
      EXPECT_EQ(spec.filter->name, "Libro de Excel");
      EXPECT_EQ(spec.filter->extension, "xlsx");
    }
  }
}

TEST(ExportName, TemporaryFileSitsBesideTheDestination) {
  EXPECT_EQ(temporary_export_path("/home/ana/Informe.xlsx", kUuid),
            fs::path("/home/ana/Informe.ledgora-0b8f7a52-3c1e-4d6a-9f21-7e4c2b1a9d30.tmp"));
  EXPECT_EQ(temporary_export_path("/home/ana/LEEME", kUuid), fs::path("/home/ana/LEEME.ledgora-" + std::string(kUuid) + ".tmp"));
  EXPECT_EQ(path_text(fs::path("/tmp/caf\xe9.xlsx")), "/tmp/caf\xEF\xBF\xBD.xlsx");
  EXPECT_EQ(path_text(fs::path("/tmp/café.xlsx")), "/tmp/café.xlsx");
}

// The system's file calls, with one of them made to fail.
class FailingFiles final : public platform::ExportFiles {
 public:
  enum class Step { none, create, write, sync, rename } failing = Step::none;
  platform::ExportFiles& real = platform::system_export_files();

  Result<Handle> create_exclusive(const fs::path& path) override {
    if (failing == Step::create) return fail("Permission denied");
    return real.create_exclusive(path);
  }
  Result<void> write_all(Handle file, std::span<const std::uint8_t> bytes) override {
    if (failing == Step::write) {
      (void)real.write_all(file, bytes.first(bytes.size() / 2));
      return fail("No space left on device");
    }
    return real.write_all(file, bytes);
  }
  Result<void> sync_and_close(Handle file) override {
    if (failing == Step::sync) {
      real.close(file);
      return fail("Input/output error");
    }
    return real.sync_and_close(file);
  }
  void close(Handle file) override { real.close(file); }
  Result<void> rename_replace(const fs::path& from, const fs::path& to) override {
    if (failing == Step::rename) return fail("Device or resource busy");
    return real.rename_replace(from, to);
  }
  void remove(const fs::path& path) override { real.remove(path); }
};

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kNew = std::string("PK\x03\x04", 4) + std::string(100000, 'n');
std::span<const std::uint8_t> bytes_of(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(WriteExport, ReplacesTheDestinationWithTheCompleteFile) {
  test::TempDir dir;
  test::write_bytes(dir / "Informe.xlsx", "libro anterior");
  ASSERT_TRUE(write_export(platform::system_export_files(), dir / "Informe.xlsx", bytes_of(kNew), kUuid).ok());
  EXPECT_EQ(test::read_bytes(dir / "Informe.xlsx"), kNew);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Informe.xlsx"});
}

TEST(WriteExport, EveryFailureKeepsTheDestinationAndLeavesNoTemporaryFile) {
  using Step = FailingFiles::Step;
  struct Case {
    const char* what;
    Step step;
    std::string error;
  };
  const Case cases[] = {
      {"folder without rights", Step::create, "No se pudo preparar la copia: Permission denied"},
      {"disk full", Step::write, "No se pudo guardar el archivo completo: No space left on device"},
      {"flush fails", Step::sync, "No se pudo guardar el archivo completo: Input/output error"},
      {"destination locked", Step::rename, "No se pudo finalizar la copia; el destino anterior se conserva: Device or resource busy"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    test::write_bytes(dir / "Informe.xlsx", "libro anterior");
    FailingFiles files;
    files.failing = c.step;
    auto written = write_export(files, dir / "Informe.xlsx", bytes_of(kNew), kUuid);
    ASSERT_FALSE(written.ok()) << c.what;
    EXPECT_EQ(written.error(), c.error) << c.what;
    EXPECT_EQ(test::read_bytes(dir / "Informe.xlsx"), "libro anterior") << c.what;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Informe.xlsx"}) << c.what;
  }
}

TEST(WriteExport, ATakenTemporaryNameIsNeitherUsedNorRemoved) {
  test::TempDir dir;
  test::write_bytes(dir / "Informe.xlsx", "libro anterior");
  const auto taken = temporary_export_path(dir / "Informe.xlsx", kUuid);
  test::write_bytes(taken, "archivo de otro programa");
  auto written = write_export(platform::system_export_files(), dir / "Informe.xlsx", bytes_of(kNew), kUuid);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No se pudo preparar la copia: File exists");
  EXPECT_EQ(test::read_bytes(dir / "Informe.xlsx"), "libro anterior");
  EXPECT_EQ(test::read_bytes(taken), "archivo de otro programa");
}

TEST(WriteExport, ADestinationThatCannotBeReplacedKeepsItsContents) {
  // A folder with files in it cannot be replaced by a file: the real rename fails.
  test::TempDir dir;
  fs::create_directories(dir / "Informe.xlsx");
  test::write_bytes(dir / "Informe.xlsx" / "dentro.txt", "intacto");
  auto written = write_export(platform::system_export_files(), dir / "Informe.xlsx", bytes_of(kNew), kUuid);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().rfind("No se pudo finalizar la copia; el destino anterior se conserva: ", 0), 0u) << written.error();
  EXPECT_EQ(test::read_bytes(dir / "Informe.xlsx" / "dentro.txt"), "intacto");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"Informe.xlsx"});
}

TEST(WriteExport, AFolderThatDoesNotExistCannotTakeTheCopy) {
  test::TempDir dir;
  auto written = write_export(platform::system_export_files(), dir / "no-existe" / "Informe.xlsx", bytes_of(kNew), kUuid);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "No se pudo preparar la copia: No such file or directory");
  EXPECT_TRUE(names_in(dir.path()).empty());
}

}  // namespace
}  // namespace ledgora
