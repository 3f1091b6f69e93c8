/*
 * Exercises RecordStore against a real SQLite file in a temporary folder, with a fake key store
 * supplying the base64 master key. The fixture opens the store in SetUp and reaches the raw
 * connection only through with_database, so the helpers can read or overwrite the encrypted
 * payload column directly and then check what get_record and list_records report. Each stored
 * payload is nonce, ciphertext and tag sealed under the text kind:id, so moved, truncated or
 * flipped bytes must fail to open and the row must be left as it was. Separate tests drive
 * RecordStore::open with malformed keys, failing key-store calls and database files that already
 * exist.
 */
#include "lib/record_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <thread>

#include "lib/base64.hpp"
#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

// Fixed 32-byte master key in which byte i holds 200 - i, so the bytes run from 200 down to 169;
// tests that seal or open payloads themselves rebuild the same key from it.
std::array<std::uint8_t, 32> key_bytes() {
  std::array<std::uint8_t, 32> k{};
  for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(200 - i);
  return k;
}

// Returns the first column of the first row as text, or an empty string when there is no row or
// the value is NULL.
std::string sql_text(sqlite::Database& db, const std::string& query) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.handle(), query.c_str(), -1, &stmt, nullptr);
  std::string out;
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return out;
}

class RecordStoreTest : public ::testing::Test {
 protected:
  // The key text is set before open, so open reads this key instead of creating one. A failed open
  // aborts the test before store is used.
  void SetUp() override {
    auto raw = key_bytes();
    keys.secret = base64::encode(raw);
    auto opened = RecordStore::open(dir.path(), keys);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store = std::move(*opened);
  }

  // Both the statement inside the holder and the with_database call itself must succeed; a failing
  // statement reports the engine's last error.
  void exec(const std::string& sql) {
    ASSERT_TRUE(store->with_database([&](sqlite::Database& db) { ASSERT_TRUE(db.exec(sql).ok()) << db.last_error(); }).ok());
  }
  // Runs the query on the store's own connection through sql_text, so it sees exactly what the
  // store wrote.
  std::string query(const std::string& sql) {
    std::string out;
    EXPECT_TRUE(store->with_database([&](sqlite::Database& db) { out = sql_text(db, sql); }).ok());
    return out;
  }
  // Reads the stored payload blob for kind and id as raw bytes without decrypting it; the result
  // is empty when no row matches.
  std::vector<std::uint8_t> raw_payload(const std::string& kind, const std::string& id) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(store->with_database([&](sqlite::Database& db) {
                  sqlite3_stmt* stmt = nullptr;
                  sqlite3_prepare_v2(db.handle(), "SELECT payload FROM records WHERE kind=?1 AND id=?2", -1, &stmt, nullptr);
                  sqlite3_bind_text(stmt, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
                  sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                  if (sqlite3_step(stmt) == SQLITE_ROW) {
                    auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 0));
                    out.assign(p, p + sqlite3_column_bytes(stmt, 0));
                  }
                  sqlite3_finalize(stmt);
                }).ok());
    return out;
  }
  // Overwrites the payload bytes of an existing row and leaves updated alone; the step must end
  // with SQLITE_DONE.
  void set_payload(const std::string& kind, const std::string& id, const std::vector<std::uint8_t>& payload) {
    ASSERT_TRUE(store->with_database([&](sqlite::Database& db) {
                  sqlite3_stmt* stmt = nullptr;
                  sqlite3_prepare_v2(db.handle(), "UPDATE records SET payload=?3 WHERE kind=?1 AND id=?2", -1, &stmt, nullptr);
                  sqlite3_bind_text(stmt, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
                  sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
                  sqlite3_bind_blob(stmt, 3, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
                  ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
                  sqlite3_finalize(stmt);
                }).ok());
  }
  // Lists through the public API and keeps only the ids, in the order returned; a failed list
  // records a test failure and yields an empty vector.
  std::vector<std::string> listed_ids(const std::string& kind) {
    auto list = store->list_records(kind);
    EXPECT_TRUE(list.ok()) << (list.ok() ? "" : list.error());
    std::vector<std::string> ids;
    if (list.ok())
      for (const auto& r : *list) ids.push_back(r.id);
    return ids;
  }

  test::TempDir dir;
  test::FakeKeyStore keys;
  // As the last member it is destroyed first, so the database closes before the key store and the
  // temporary folder are torn down.
  std::unique_ptr<RecordStore> store;
};

// The schema text is compared exactly as sqlite_master stores it, so any change to the creation
// script must change this string as well.
TEST_F(RecordStoreTest, CreatesTheTableWithTheSchemaScript) {
  EXPECT_EQ(query("SELECT sql FROM sqlite_master WHERE name='records'"),
            "CREATE TABLE records(kind TEXT NOT NULL,id TEXT NOT NULL,payload BLOB NOT NULL,updated INTEGER NOT "
            "NULL,PRIMARY KEY(kind,id))");
  EXPECT_EQ(query("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(query("PRAGMA synchronous"), "2");  // FULL
  EXPECT_TRUE(std::filesystem::exists(dir / "ledgora.sqlite"));
}

TEST_F(RecordStoreTest, RoundTripsJsonValues) {
  // Covers nested objects with non-ASCII keys and values, arrays holding negative zero, a bare
  // string, an integer, null, an empty object and a float with no fraction.
  const Json values[] = {
      Json::parse(R"({"id":"p1","jurisdiction":"MX","schemaVersion":1,"nombre":"Comercial Omega, S.A. de C.V.",
                     "operaciones":[{"monto":"16000.00","credito":true},{"monto":"-5.5","nota":null}],
                     "extra":{"ñ":"€","vacío":[]}})"),
      Json::parse("[1,2.5,-0.0,\"x\"]"), Json("texto"), Json(42), Json(nullptr), Json::object(), Json(1.0),
  };
  int n = 0;
  for (const auto& value : values) {
    // Ids 0, 1, 2 and so on keep each value in its own row.
    std::string id = std::to_string(n++);
    ASSERT_TRUE(store->put_record("project", id, value).ok());
    auto back = store->get_record("project", id);
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_TRUE(back->has_value());
    EXPECT_EQ(**back, value);
    EXPECT_EQ((*back)->is_number_float(), value.is_number_float());  // 1.0 stays a double, 42 an integer
  }
}

TEST_F(RecordStoreTest, StoresCompactJsonWithMembersSortedUnderKindColonId) {
  // Keys out of order, one of them uppercase, a float written as 2.0 and a large exponent show how
  // the stored text is normalised.
  Json value = Json::parse(R"({"zeta":1,"alfa":{"b":2.0,"a":[3, 1e21]},"Beta":"x"})");
  ASSERT_TRUE(store->put_record("project", "p-7", value).ok());
  auto payload = raw_payload("project", "p-7");
  // Members sort by byte value, so Beta comes before alfa; 1e21 is printed as 1e+21, and 2.0 keeps
  // its decimal point.
  const std::string expected = R"({"Beta":"x","alfa":{"a":[3,1e+21],"b":2.0},"zeta":1})";
  // The ciphertext is as long as the plaintext, so the 52-character text gives 12 + 52 + 16 = 80
  // bytes.
  ASSERT_EQ(payload.size(), 12 + expected.size() + 16);  // nonce ‖ ciphertext ‖ tag
  MasterKey key(key_bytes());
  // Opening with the key rebuilt from key_bytes and the label project:p-7 shows that the store
  // seals with the fixture's key and that label.
  auto plaintext = open_record(key, "project:p-7", payload);
  ASSERT_TRUE(plaintext.ok());
  EXPECT_EQ(*plaintext, expected);
}

// Both payloads are sealed under the same key and differ only in the id they are bound to, so a's
// bytes copied into row b must fail to open.
TEST_F(RecordStoreTest, APayloadMovedToAnotherIdCannotBeRead) {
  ASSERT_TRUE(store->put_record("project", "a", Json{{"id", "a"}}).ok());
  ASSERT_TRUE(store->put_record("project", "b", Json{{"id", "b"}}).ok());
  auto moved = raw_payload("project", "a");
  set_payload("project", "b", moved);

  auto read_b = store->get_record("project", "b");
  ASSERT_FALSE(read_b.ok());
  EXPECT_EQ(read_b.error(),
            "No se pudo verificar el registro cifrado. Conserva la base antes de restablecer el almacén seguro.");
  auto list = store->list_records("project");
  ASSERT_FALSE(list.ok());  // no partial list
  EXPECT_EQ(list.error(), read_b.error());
  EXPECT_EQ(raw_payload("project", "b"), moved);  // the failure changed nothing
  // The source row is still readable, so the failure belongs only to the row that was read.
  EXPECT_TRUE(store->get_record("project", "a").ok());
}

// Same id under a different kind: the label changes from project:a to settings:a, so the copied
// payload must not open.
TEST_F(RecordStoreTest, APayloadMovedToAnotherKindCannotBeRead) {
  ASSERT_TRUE(store->put_record("project", "a", Json{{"id", "a"}}).ok());
  ASSERT_TRUE(store->put_record("settings", "a", Json{{"x", 1}}).ok());
  set_payload("settings", "a", raw_payload("project", "a"));
  EXPECT_FALSE(store->get_record("settings", "a").ok());
}

// 27 bytes is one short of the 12-byte nonce plus the 16-byte tag, so it is reported as incomplete
// rather than as a failed verification, by both get and list.
TEST_F(RecordStoreTest, APayloadCutTo27BytesIsIncomplete) {
  ASSERT_TRUE(store->put_record("project", "a", Json{{"id", "a"}}).ok());
  auto payload = raw_payload("project", "a");
  payload.resize(27);
  set_payload("project", "a", payload);
  auto read = store->get_record("project", "a");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "Registro cifrado incompleto.");
  auto list = store->list_records("project");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), "Registro cifrado incompleto.");
  EXPECT_EQ(raw_payload("project", "a").size(), 27u);
}

TEST_F(RecordStoreTest, FlippedBitsInTheStoredPayloadAreCaughtAndLeftAlone) {
  ASSERT_TRUE(store->put_record("project", "a", Json{{"id", "a"}, {"total", "100.00"}}).ok());
  const auto original = raw_payload("project", "a");
  // Offsets hit the first and last nonce bytes (0 and 11), the first ciphertext byte (12), the
  // middle, the last ciphertext byte (size - 17), the first tag byte (size - 16) and the last
  // byte; each one must fail verification and leave the stored bytes exactly as written.
  for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}, original.size() / 2, original.size() - 17,
                         original.size() - 16, original.size() - 1}) {
    auto bad = original;
    // XOR with 0x20 flips one bit, and every round starts again from the original payload.
    bad[at] ^= 0x20;
    set_payload("project", "a", bad);
    auto read = store->get_record("project", "a");
    ASSERT_FALSE(read.ok()) << at;
    EXPECT_EQ(read.error(),
              "No se pudo verificar el registro cifrado. Conserva la base antes de restablecer el almacén seguro.");
    EXPECT_EQ(raw_payload("project", "a"), bad);
  }
}

// Listing orders rows by updated, newest first, and breaks ties by id in ascending order.
TEST_F(RecordStoreTest, ListsNewestFirstAndSameSecondById) {
  for (const char* id : {"c", "a", "d", "b"}) ASSERT_TRUE(store->put_record("project", id, Json{{"id", id}}).ok());
  exec("UPDATE records SET updated=1767225600");  // all in the same second
  EXPECT_EQ(listed_ids("project"), (std::vector<std::string>{"a", "b", "c", "d"}));

  exec("UPDATE records SET updated=1767225601 WHERE id='d'");
  exec("UPDATE records SET updated=1767225599 WHERE id='a'");
  // With d a second later and a a second earlier, d comes first and a last, while b and c still
  // tie and keep id order.
  EXPECT_EQ(listed_ids("project"), (std::vector<std::string>{"d", "b", "c", "a"}));
  // A kind with no rows lists as an empty success, not an error.
  EXPECT_TRUE(listed_ids("credential").empty());
}

TEST_F(RecordStoreTest, RecordsWrittenTogetherListInIdOrder) {
  // Written within one second (unixepoch() has whole seconds): ties go by id.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::time_t before = std::time(nullptr);
    for (const char* id : {"z", "m", "a"}) ASSERT_TRUE(store->put_record("settings", id, Json(1)).ok());
    if (std::time(nullptr) != before) continue;  // crossed a second boundary; try again
    EXPECT_EQ(listed_ids("settings"), (std::vector<std::string>{"a", "m", "z"}));
    // Returns after the first run that stays within one second; if all five attempts cross a
    // boundary, the test ends without checking the order.
    return;
  }
}

TEST_F(RecordStoreTest, UpsertKeepsOneRowWithTheLaterValueAndRenewsUpdated) {
  ASSERT_TRUE(store->put_record("project", "p", Json{{"v", 1}}).ok());
  // Setting updated back to 1000 makes sure the second put really rewrites the column instead of
  // keeping the first insert's time.
  exec("UPDATE records SET updated=1000");
  std::time_t before = std::time(nullptr);
  ASSERT_TRUE(store->put_record("project", "p", Json{{"v", 2}}).ok());
  EXPECT_EQ(query("SELECT count(*) FROM records"), "1");
  // updated must be at least the wall-clock second taken before the second put.
  EXPECT_GE(std::stoll(query("SELECT updated FROM records")), static_cast<long long>(before));
  auto back = store->get_record("project", "p");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ((**back)["v"], 2);
}

// A missing row is a successful empty optional, and deleting a missing row or an empty id also
// succeeds.
TEST_F(RecordStoreTest, GetAndDeleteOfMissingRows) {
  auto none = store->get_record("project", "nada");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
  EXPECT_TRUE(store->delete_record("project", "nada").ok());
  EXPECT_TRUE(store->delete_record("project", "").ok());

  ASSERT_TRUE(store->put_record("project", "x", Json::object()).ok());
  ASSERT_TRUE(store->put_record("credential", "x", Json::object()).ok());
  // Deleting by kind and id removes only that pair; the same id under credential survives.
  ASSERT_TRUE(store->delete_record("project", "x").ok());
  EXPECT_FALSE(store->get_record("project", "x")->has_value());
  EXPECT_TRUE(store->get_record("credential", "x")->has_value());
}

TEST_F(RecordStoreTest, ARowWhoseIdIsNotTextFailsTheList) {
  ASSERT_TRUE(store->put_record("project", "a", Json::object()).ok());
  // The column's TEXT affinity turns numbers into text; a blob stays a blob.
  exec("INSERT INTO records(kind,id,payload,updated) VALUES('project',x'6964',x'00',0)");
  auto list = store->list_records("project");
  ASSERT_FALSE(list.ok());
  // The whole list fails with a message naming the column type, index and name, instead of
  // skipping the bad row.
  EXPECT_EQ(list.error(), "Invalid column type BLOB at index: 0, name: id");
}

TEST_F(RecordStoreTest, APlaintextThatIsNotJsonFailsWithTheReadersText) {
  MasterKey key(key_bytes());
  // Seals text that is not JSON under the row's label with the fixture's key, so decryption
  // succeeds and only JSON parsing can fail.
  auto payload = seal_record(key, "project:roto", "{no es json");
  ASSERT_TRUE(payload.ok());
  // A placeholder row is inserted first because set_payload only updates rows that already exist.
  exec("INSERT INTO records(kind,id,payload,updated) VALUES('project','roto',x'00',0)");
  set_payload("project", "roto", *payload);
  auto read = store->get_record("project", "roto");
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("parse error"), std::string::npos) << read.error();
}

// An exception from the holder escapes with_database, and afterwards put, get, list and delete all
// report the store as busy.
TEST_F(RecordStoreTest, AHolderThatFailsLeavesTheStoreBusy) {
  EXPECT_THROW((void)store->with_database([](sqlite::Database&) { throw std::runtime_error("fallo"); }),
               std::runtime_error);
  const std::string busy = "La base está ocupada.";
  EXPECT_EQ(store->put_record("project", "a", Json::object()).error(), busy);
  EXPECT_EQ(store->get_record("project", "a").error(), busy);
  EXPECT_EQ(store->list_records("project").error(), busy);
  EXPECT_EQ(store->delete_record("project", "a").error(), busy);
}

// Four threads each put and read back 25 distinct ids through the one store, so 4 × 25 = 100 rows
// must be listed at the end.
TEST_F(RecordStoreTest, ThreadsShareTheOneConnection) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        std::string id = std::to_string(t) + "-" + std::to_string(i);
        ASSERT_TRUE(store->put_record("project", id, Json{{"id", id}}).ok());
        ASSERT_TRUE(store->get_record("project", id).ok());
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(listed_ids("project").size(), 100u);
}

// Opening: the key texts and the credential store's answers.

struct OpenCase {
  // Label printed with each failure, the key text given to the fake store, and the error that open
  // must return.
  std::string name;
  std::string key_text;
  std::string message;
};

TEST(RecordStoreOpen, RejectsKeyTextsThatAreNot32BytesOfStandardBase64) {
  std::vector<std::uint8_t> b31(31, 7), b33(33, 7), b32(32, 7);
  std::string good = base64::encode(b32);
  const OpenCase cases[] = {
      {"31 bytes", base64::encode(b31), "Tamaño de clave inválido."},
      {"33 bytes", base64::encode(b33), "Tamaño de clave inválido."},
      {"empty", "", "Tamaño de clave inválido."},
      {"character outside the alphabet", good.substr(0, 10) + "*" + good.substr(11), "Clave de almacén seguro dañada."},
      {"no trailing =", good.substr(0, 43), "Clave de almacén seguro dañada."},
      {"url-safe alphabet", std::string(43, '_') + "=", "Clave de almacén seguro dañada."},
      {"trailing newline", good + "\n", "Clave de almacén seguro dañada."},
  };
  // 31 bytes still encodes to 44 characters, the same length as 32 bytes, so the size rejection
  // must come from the decoded length and not from the text length.
  ASSERT_EQ(base64::encode(b31).size(), 44u);
  // Each case gets a fresh folder and fake key store, so writes counts only that case's open.
  for (const auto& c : cases) {
    test::TempDir dir;
    test::FakeKeyStore keys;
    keys.secret = c.key_text;
    auto opened = RecordStore::open(dir.path(), keys);
    ASSERT_FALSE(opened.ok()) << c.name;
    EXPECT_EQ(opened.error(), c.message) << c.name;
    EXPECT_EQ(keys.writes, 0) << c.name;
  }
}

// With no stored secret, open writes exactly one new key: 44 characters that decode strictly to 32
// bytes.
TEST(RecordStoreOpen, FirstOpenCreatesA44CharacterKey) {
  test::TempDir dir;
  test::FakeKeyStore keys;
  auto opened = RecordStore::open(dir.path(), keys);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(keys.writes, 1);
  ASSERT_TRUE(keys.secret);
  EXPECT_EQ(keys.secret->size(), 44u);
  auto decoded = base64::decode_strict(*keys.secret);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), 32u);
}

// Each failing key-store step puts its own message in front of the fake store's text, and no case
// creates the database file.
TEST(RecordStoreOpen, ReportsEachCredentialStoreFailureWithItsText) {
  {
    test::TempDir dir;
    test::FakeKeyStore keys;
    keys.open_error = "sin servicio";
    EXPECT_EQ(RecordStore::open(dir.path(), keys).error(), "Almacén seguro no disponible: sin servicio");
    EXPECT_FALSE(std::filesystem::exists(dir / "ledgora.sqlite"));
  }
  {
    test::TempDir dir;
    test::FakeKeyStore keys;
    keys.read_error = "el llavero está bloqueado";
    EXPECT_EQ(RecordStore::open(dir.path(), keys).error(),
              "No se pudo abrir el almacén seguro del sistema: el llavero está bloqueado");
    EXPECT_EQ(keys.writes, 0);  // a locked store never leads to a new key
    EXPECT_FALSE(std::filesystem::exists(dir / "ledgora.sqlite"));
  }
  {
    test::TempDir dir;
    test::FakeKeyStore keys;
    keys.write_error = "acceso denegado";
    EXPECT_EQ(RecordStore::open(dir.path(), keys).error(), "No se pudo proteger la clave del proyecto: acceso denegado");
    EXPECT_FALSE(std::filesystem::exists(dir / "ledgora.sqlite"));
  }
}

// The first block creates a keyed database with one record and destroys the store so its files are
// closed; an empty key store must then refuse to open it and leave the file bytes and the folder
// listing unchanged.
TEST(RecordStoreOpen, AnExistingDatabaseWithoutItsKeyIsLeftUntouched) {
  test::TempDir dir;
  {
    test::FakeKeyStore keys;
    auto opened = RecordStore::open(dir.path(), keys);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE((*opened)->put_record("project", "a", Json{{"id", "a"}}).ok());
  }
  const auto before = test::read_bytes(dir / "ledgora.sqlite");
  std::vector<std::string> files_before;
  for (auto& f : std::filesystem::directory_iterator(dir.path())) files_before.push_back(f.path().filename());

  test::FakeKeyStore empty;
  auto opened = RecordStore::open(dir.path(), empty);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(),
            "Falta la clave del almacén seguro para la base existente. No se generó una clave nueva ni se modificaron tus "
            "datos.");
  EXPECT_EQ(empty.writes, 0);
  EXPECT_EQ(test::read_bytes(dir / "ledgora.sqlite"), before);
  std::vector<std::string> files_after;
  for (auto& f : std::filesystem::directory_iterator(dir.path())) files_after.push_back(f.path().filename());
  EXPECT_EQ(files_after, files_before);
}

// 4096 bytes of 'x' with a well-formed key get as far as SQLite, whose own message is passed
// through unchanged.
TEST(RecordStoreOpen, ADatabaseThatIsNotSqliteFailsWithTheEnginesText) {
  test::TempDir dir;
  test::write_bytes(dir / "ledgora.sqlite", std::string(4096, 'x'));
  test::FakeKeyStore keys;
  keys.secret = base64::encode(std::vector<std::uint8_t>(32, 1));
  auto opened = RecordStore::open(dir.path(), keys);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "file is not a database");
}

}  // namespace
}  // namespace ledgora
