// The project commands: the host keeps each project as one opaque record of kind `project`,
// reading only the members that mark it as this program's Mexican edition and identify it.
#pragma once

#include <string>

#include "canonical_json.hpp"
#include "record_store.hpp"
#include "result.hpp"

namespace ledgora {

namespace messages {
inline constexpr std::string_view kProjectIncompatible = "Proyecto incompatible con Ledgora México.";
inline constexpr std::string_view kProjectWithoutId = "El proyecto no tiene identificador.";
}  // namespace messages

// Every stored project, most recently saved first.
Result<Json> load_projects(RecordStore& store);
// Compatibility first, then the identifier; the whole object is stored as received.
Result<Json> save_project(RecordStore& store, const Json& project);
Result<Json> delete_project(RecordStore& store, const std::string& id);

}  // namespace ledgora
