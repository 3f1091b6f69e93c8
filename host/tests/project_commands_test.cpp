// The project commands against a store in a temporary folder.
#include "lib/project_commands.hpp"

#include <gtest/gtest.h>

#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using nlohmann::json;

class ProjectCommands : public testing::Test {
 protected:
  ProjectCommands() {
    auto opened = RecordStore::open(dir_.path(), keys_);
    // Opening the store needs the folder and key store, so dir_ and keys_ are declared before
    // store_ and built first; store_ is also destroyed before both. EXPECT rather than ASSERT
    // records a failed open as a test failure from inside the constructor.
    EXPECT_TRUE(opened.ok());
    store_ = std::move(*opened);
  }
  test::TempDir dir_;
  test::FakeKeyStore keys_;
  std::unique_ptr<RecordStore> store_;
};

// The smallest project that passes every check: a non-empty string id, jurisdiction exactly "MX"
// and schemaVersion the integer 1.
json project(const std::string& id) { return {{"id", id}, {"jurisdiction", "MX"}, {"schemaVersion", 1}}; }

TEST_F(ProjectCommands, SaveRefusesWhatIsNotThisEditionThenWhatHasNoIdentifier) {
  const std::string incompatible = "Proyecto incompatible con Ledgora México.";
  const std::string no_id = "El proyecto no tiene identificador.";
  struct Case {
    const char* project;
    std::string error;
  };
  // The cases show the rules. The value must be an object; jurisdiction must match "MX" exactly,
  // with no change of case or trailing space; schemaVersion must be the integer 1, so 1.0 (parsed
  // as a float) and "1" are refused. Only a compatible project is then checked for a non-empty
  // string id.
  const Case cases[] = {
      {R"("texto")", incompatible},
      {R"(null)", incompatible},
      {R"([{"id":"a","jurisdiction":"MX","schemaVersion":1}])", incompatible},
      {R"({"id":"a","jurisdiction":"mx","schemaVersion":1})", incompatible},
      {R"({"id":"a","jurisdiction":"MX ","schemaVersion":1})", incompatible},
      {R"({"id":"a","schemaVersion":1})", incompatible},
      {R"({"id":"a","jurisdiction":"MX","schemaVersion":2})", incompatible},
      {R"({"id":"a","jurisdiction":"MX","schemaVersion":1.0})", incompatible},
      {R"({"id":"a","jurisdiction":"MX","schemaVersion":"1"})", incompatible},
      {R"({"id":"a","jurisdiction":"MX"})", incompatible},
      {R"({"jurisdiction":"mx","schemaVersion":1})", incompatible},  // both wrong: compatibility first
      {R"({"id":"","jurisdiction":"MX","schemaVersion":1})", no_id},
      {R"({"id":7,"jurisdiction":"MX","schemaVersion":1})", no_id},
      {R"({"jurisdiction":"MX","schemaVersion":1})", no_id},
  };
  for (const auto& c : cases) {
    auto saved = save_project(*store_, json::parse(c.project));
    ASSERT_FALSE(saved.ok()) << c.project;
    EXPECT_EQ(saved.error(), c.error) << c.project;
  }
  // No refused save leaves a record behind.
  EXPECT_EQ(*load_projects(*store_), json::array());
}

TEST_F(ProjectCommands, SaveKeepsEveryMemberAndTheLatestVersionLoadsFirst) {
  json first = project("a");
  first["nombre"] = "Abarrotes Lupita";
  first["operations"] = json::array({{{"type", "sale"}, {"amount", "1160.00"}}});
  // A successful save answers null. The extra members "nombre" and "operations" must come back
  // unchanged from load.
  ASSERT_EQ(*save_project(*store_, first), json(nullptr));
  ASSERT_TRUE(save_project(*store_, project("b")).ok());
  first["nombre"] = "Abarrotes Lupita, S.A. de C.V.";
  // Saved again later: one record, the later one, first in the list.
  (void)store_->with_database([](sqlite::Database& db) { (void)db.exec("UPDATE records SET updated = updated - 10"); });
  // The timestamps were pushed back by 10 first, so this save of "a" is strictly newer than "b"
  // even if both fall in the same clock tick. The list then holds one "a", with the new name,
  // ahead of "b".
  ASSERT_TRUE(save_project(*store_, first).ok());
  EXPECT_EQ(*load_projects(*store_), json::array({first, project("b")}));
}

TEST_F(ProjectCommands, DeleteRemovesOneProjectAndAcceptsUnknownAndEmptyIds) {
  ASSERT_TRUE(save_project(*store_, project("a")).ok());
  ASSERT_TRUE(save_project(*store_, project("b")).ok());
  // An id that was never saved and the empty id still succeed with null; only "a" is removed.
  EXPECT_EQ(*delete_project(*store_, "nunca-guardado"), json(nullptr));
  EXPECT_EQ(*delete_project(*store_, ""), json(nullptr));
  EXPECT_EQ(*delete_project(*store_, "a"), json(nullptr));
  EXPECT_EQ(*load_projects(*store_), json::array({project("b")}));
}

TEST_F(ProjectCommands, LoadFailsAsAWholeOnARecordThatDoesNotVerify) {
  ASSERT_TRUE(save_project(*store_, project("a")).ok());
  ASSERT_TRUE(save_project(*store_, project("b")).ok());
  (void)store_->with_database([](sqlite::Database& db) {
    (void)db.exec("UPDATE records SET payload = (SELECT payload FROM records WHERE id = 'a') WHERE id = 'b'");
  });
  auto loaded = load_projects(*store_);
  // One bad record makes the whole load fail with the verification message; it does not return the
  // other projects.
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(),
            "No se pudo verificar el registro cifrado. Conserva la base antes de restablecer el almacén seguro.");
}

}  // namespace
}  // namespace ledgora
