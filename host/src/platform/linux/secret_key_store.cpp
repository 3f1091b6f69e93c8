// The master key in the Secret Service (GNOME Keyring, KWallet…) through libsecret.
//
// libsecret's simple lookup answers "nothing" alike for a missing item, a locked keyring and a
// refused unlock. A locked keyring must never be mistaken for a missing key (that would create a
// new key for an existing database), so the lookup searches without unlocking and looks at the
// lock state of what it finds and of the default collection.
#include <libsecret/secret.h>

#include <string>

#include "../key_store.hpp"

namespace ledgora::platform {
namespace {

const SecretSchema* master_key_schema() {
  static const SecretSchema schema = {
      "mx.ledgora.desktop.Credential",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  };
  return &schema;
}

constexpr const char* kLockedText = "el llavero del sistema está bloqueado; desbloquéalo e inicia Ledgora de nuevo.";
// What each failure lacks and what to do, in the user's language; the library's own text follows.
constexpr const char* kNoServiceText =
    "no se encontró el llavero del sistema (Secret Service, por ejemplo gnome-keyring). Abre Ledgora desde tu "
    "sesión de escritorio o con \"make run\", que inicia uno: ";
constexpr const char* kNoAnswerText =
    "el llavero del sistema no respondió. Comprueba que gnome-keyring esté en marcha y vuelve a abrir Ledgora: ";
constexpr const char* kNotStoredText =
    "no se pudo guardar la clave en el llavero del sistema. Crea o desbloquea el llavero de tu sesión y vuelve a "
    "abrir Ledgora: ";

std::string take_message(GError* error) {
  std::string text = error && error->message ? error->message : "error desconocido";
  g_clear_error(&error);
  return text;
}

class SecretServiceKeyStore final : public KeyStore {
 public:
  SecretServiceKeyStore(std::string service, std::string account)
      : service_name_(std::move(service)), account_(std::move(account)) {}
  ~SecretServiceKeyStore() override {
    if (service_) g_object_unref(service_);
  }

  Result<void> open() override {
    if (service_) return {};
    GError* error = nullptr;
    service_ = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service_) return fail(kNoServiceText + take_message(error));
    return {};
  }

  KeyLookup read() override {
    KeyLookup lookup;
    if (auto r = open(); !r) return failed(r.error());

    GHashTable* attributes = make_attributes();
    GError* error = nullptr;
    GList* items = secret_service_search_sync(service_, master_key_schema(), attributes,
                                              static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                              nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) return failed(kNoAnswerText + take_message(error));

    bool saw_locked = false;
    for (GList* l = items; l; l = l->next) {
      auto* item = SECRET_ITEM(l->data);
      if (secret_item_get_locked(item)) {
        saw_locked = true;
        continue;
      }
      if (SecretValue* value = secret_item_get_secret(item)) {
        const gchar* text = secret_value_get_text(value);
        if (text) {
          lookup.outcome = KeyLookup::Outcome::found;
          lookup.secret = text;
        }
        secret_value_unref(value);
        if (text) break;
      }
    }
    g_list_free_full(items, g_object_unref);
    if (lookup.outcome == KeyLookup::Outcome::found) return lookup;
    if (saw_locked) return failed(kLockedText);

    // Nothing found: trust that only if the collection a new key would go to is open.
    auto locked = default_collection_locked();
    if (!locked) return failed(locked.error());
    if (*locked) return failed(kLockedText);
    lookup.outcome = KeyLookup::Outcome::missing;
    return lookup;
  }

  Result<void> write(std::string_view secret) override {
    if (auto r = open(); !r) return r;
    GHashTable* attributes = make_attributes();
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    gboolean stored = secret_service_store_sync(service_, master_key_schema(), attributes, SECRET_COLLECTION_DEFAULT,
                                                "Ledgora: clave maestra del almacén seguro", value, nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    if (!stored) return fail(kNotStoredText + take_message(error));
    return {};
  }

 private:
  static KeyLookup failed(std::string text) {
    KeyLookup lookup;
    lookup.outcome = KeyLookup::Outcome::failed;
    lookup.error = std::move(text);
    return lookup;
  }

  GHashTable* make_attributes() const {
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    g_hash_table_insert(attributes, const_cast<char*>("service"), g_strdup(service_name_.c_str()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), g_strdup(account_.c_str()));
    return attributes;
  }

  Result<bool> default_collection_locked() {
    GError* error = nullptr;
    SecretCollection* collection =
        secret_collection_for_alias_sync(service_, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (error) return fail(kNoAnswerText + take_message(error));
    if (!collection) return false;  // no default collection yet: nothing can be locked away
    bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked;
  }

  std::string service_name_;
  std::string account_;
  SecretService* service_ = nullptr;
};

}  // namespace

std::unique_ptr<KeyStore> system_key_store(std::string service, std::string account) {
  return std::make_unique<SecretServiceKeyStore>(std::move(service), std::move(account));
}

}  // namespace ledgora::platform
