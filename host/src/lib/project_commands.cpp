/*
 * Saves, lists and deletes projects as records of kind project in the record store, answering with
 * JSON. A save is refused unless the object has jurisdiction "MX", a schemaVersion equal to
 * integer 1 and a non-empty string id. The whole object is then stored under that id, and commands
 * that only change the store answer with JSON null.
 */
#include "project_commands.hpp"

namespace ledgora {
namespace {

constexpr std::string_view kKind = "project";

bool is_integer_one(const Json& value) {
  return (value.is_number_unsigned() && value.get<std::uint64_t>() == 1) ||
         (value.is_number_integer() && value.get<std::int64_t>() == 1);
}

}  // namespace

Result<Json> load_projects(RecordStore& store) {
  auto records = store.list_records(kKind);
  if (!records) return fail(records.error());
  Json list = Json::array();
  // Only the values are kept, in the store's order; the row id is dropped.
  for (auto& record : *records) list.push_back(std::move(record.value));
  return list;
}

Result<Json> save_project(RecordStore& store, const Json& project) {
  if (!project.is_object()) return fail(std::string(messages::kProjectIncompatible));
  auto jurisdiction = project.find("jurisdiction");
  auto version = project.find("schemaVersion");
  if (jurisdiction == project.end() || *jurisdiction != "MX" || version == project.end() || !is_integer_one(*version))
    return fail(std::string(messages::kProjectIncompatible));
  auto id = project.find("id");
  if (id == project.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
    return fail(std::string(messages::kProjectWithoutId));
  if (auto put = store.put_record(kKind, id->get_ref<const std::string&>(), project); !put) return fail(put.error());
  return Json(nullptr);
}

Result<Json> delete_project(RecordStore& store, const std::string& id) {
  if (auto removed = store.delete_record(kKind, id); !removed) return fail(removed.error());
  return Json(nullptr);
}

}  // namespace ledgora
