// The master key in the real Secret Service (gnome-keyring on a private session bus; see
// with-keyring.sh). Each test runs in its own bus, HOME and keyring.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>

#include "lib/app_config.hpp"
#include "lib/base64.hpp"
#include "lib/record_store.hpp"
#include "platform/key_store.hpp"
#include "support/child_modes.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;

// Each call returns its own key store for the service and account names from config, so a read
// through a new one shows what was stored.
std::unique_ptr<platform::KeyStore> master_key_entry() {
  return platform::system_key_store(std::string(config::kKeyService), std::string(config::kKeyAccount));
}

// What another tool would see: the secret stored under service/account.
std::optional<std::string> lookup_with_libsecret() {
  // Matches items by the service and account attributes alone; SECRET_SCHEMA_DONT_MATCH_NAME lets
  // an item stored under any schema name be found.
  const SecretSchema schema = {"any", SECRET_SCHEMA_DONT_MATCH_NAME,
                               {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                               0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  GError* error = nullptr;
  // The attribute values are written out here, so a change to the names in config would make this
  // lookup miss.
  gchar* secret = secret_password_lookup_sync(&schema, nullptr, &error, "service", "mx.ledgora.desktop", "account",
                                              "database-master-key-v1", nullptr);
  // Any lookup error is cleared and treated like a missing item; only a returned secret counts.
  g_clear_error(&error);
  if (!secret) return std::nullopt;
  std::string text = secret;
  // The copy is taken before the libsecret string is released with secret_password_free.
  secret_password_free(secret);
  return text;
}

// Locks the default collection on this test's private bus, so key reads fail the way they do with
// a locked keyring; every step is asserted.
void lock_default_collection() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  ASSERT_NE(service, nullptr);
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr) << (error ? error->message : "no default collection");
  // secret_service_lock_sync takes a list of objects; freeing the list does not release the
  // collection, which is unreferenced separately below.
  GList* objects = g_list_append(nullptr, collection);
  gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
  g_list_free(objects);
  ASSERT_EQ(error, nullptr) << error->message;
  // Exactly one object must have been locked.
  ASSERT_EQ(locked, 1);
  ASSERT_TRUE(secret_collection_get_locked(collection));
  g_object_unref(collection);
  g_object_unref(service);
}

TEST(SecretKeyStore, StoresAndReadsTheEntryUnderServiceAndAccount) {
  auto entry = master_key_entry();
  ASSERT_TRUE(entry->open().ok());
  // A fresh keyring has no entry, and that must be reported as missing, not as failed.
  EXPECT_EQ(entry->read().outcome, platform::KeyLookup::Outcome::missing);

  ASSERT_TRUE(entry->write("c2VjcmV0bw==").ok());
  // Reads through a new store object, so the value comes from the service and not from the writer.
  auto found = master_key_entry()->read();
  ASSERT_EQ(found.outcome, platform::KeyLookup::Outcome::found) << found.error;
  EXPECT_TRUE(found.secret == "c2VjcmV0bw==");
  EXPECT_TRUE(lookup_with_libsecret() == "c2VjcmV0bw==");
}

// The first open stores a 44-character key; reopening the same folder must keep that exact text
// and decrypt the record written before.
TEST(SecretKeyStore, FirstStartCreatesTheKeyEntryAndSecondStartReusesIt) {
  test::TempDir dir;
  {
    auto entry = master_key_entry();
    auto store = RecordStore::open(dir.path(), *entry);
    ASSERT_TRUE(store.ok()) << store.error();
    ASSERT_TRUE((*store)->put_record("project", "p1", Json{{"id", "p1"}}).ok());
  }
  auto text = lookup_with_libsecret();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 44u);
  auto key = base64::decode_strict(*text);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 32u);

  auto entry = master_key_entry();
  auto store = RecordStore::open(dir.path(), *entry);
  ASSERT_TRUE(store.ok()) << store.error();
  EXPECT_TRUE(lookup_with_libsecret() == *text);
  auto back = (*store)->get_record("project", "p1");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back->has_value());
}

// A database file exists but the keyring has no entry: open must refuse, create no entry and leave
// the file's bytes alone.
TEST(SecretKeyStore, ADatabaseWhoseKeyEntryIsGoneIsNotTouched) {
  test::TempDir dir;
  test::write_bytes(dir / "ledgora.sqlite", "base de otra instalación");
  auto entry = master_key_entry();
  auto store = RecordStore::open(dir.path(), *entry);
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error(),
            "Falta la clave del almacén seguro para la base existente. No se generó una clave nueva ni se modificaron tus "
            "datos.");
  EXPECT_FALSE(lookup_with_libsecret());
  EXPECT_EQ(test::read_bytes(dir / "ledgora.sqlite"), "base de otra instalación");
}

TEST(SecretKeyStore, ALockedKeyringIsNotAMissingKey) {
  test::TempDir dir;
  {
    auto entry = master_key_entry();
    ASSERT_TRUE(RecordStore::open(dir.path(), *entry).ok());
  }
  const auto key_before = lookup_with_libsecret();
  ASSERT_TRUE(key_before);
  lock_default_collection();

  // With the database present…
  auto entry = master_key_entry();
  auto lookup = entry->read();
  // After locking, the read reports failed rather than missing, and its message mentions
  // bloqueado.
  EXPECT_EQ(lookup.outcome, platform::KeyLookup::Outcome::failed);
  EXPECT_NE(lookup.error.find("bloqueado"), std::string::npos) << lookup.error;
  auto store = RecordStore::open(dir.path(), *entry);
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error().rfind("No se pudo abrir el almacén seguro del sistema: ", 0), 0u) << store.error();

  // …and without it: still no new key.
  test::TempDir fresh;
  auto fresh_store = RecordStore::open(fresh.path(), *master_key_entry());
  ASSERT_FALSE(fresh_store.ok());
  EXPECT_EQ(fresh_store.error().rfind("No se pudo abrir el almacén seguro del sistema: ", 0), 0u);
  // The fresh folder gets no database either.
  EXPECT_FALSE(std::filesystem::exists(fresh / "ledgora.sqlite"));
}

// Child mode that opens the store at the path in its first argument and prints either abierto or
// the error as one line for the parent to read.
const test::RegisterChildMode open_store("open-store", [](const std::vector<std::string>& args) {
  auto entry = master_key_entry();
  auto store = RecordStore::open(args.at(0), *entry);
  std::cout << (store.ok() ? std::string("abierto") : store.error()) << std::endl;
  return 0;
});

TEST(SecretKeyStore, NoSecretServiceMeansTheStoreIsUnavailable) {
  test::TempDir dir;
  auto spec = test::child_spec("open-store", {dir.path().string()});
  // Points the child at a bus socket path that does not exist, so it cannot reach any Secret
  // Service.
  spec.set_env = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus").string()}};
  auto child = platform::ChildProcess::start(spec);
  ASSERT_TRUE(child.ok());
  // Waits up to 20 seconds for the child's single line.
  auto line = child->read_line(20s);
  ASSERT_TRUE(line);
  // Spanish first: what is missing and what to do; the library's own text only after it.
  const std::string spanish =
      "Almacén seguro no disponible: no se encontró el llavero del sistema (Secret Service, por ejemplo "
      "gnome-keyring). Abre Ledgora desde tu sesión de escritorio o con \"make run\", que inicia uno: ";
  EXPECT_EQ(line->rfind(spanish, 0), 0u) << *line;
  // The library's own text must follow the Spanish prefix.
  EXPECT_GT(line->size(), spanish.size());
  child->wait(10s);
  EXPECT_FALSE(std::filesystem::exists(dir / "ledgora.sqlite"));
}

}  // namespace
}  // namespace ledgora
