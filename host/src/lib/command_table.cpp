/*
 * Checks a page call's named arguments against the command's declared ArgSpec list and builds the
 * CommandArgs the command runs with. check_args walks the specs in their declared order and stops
 * at the first failure. has_type and byte_values do the tests, while kind_of and expected supply
 * the words for the error texts. Members of `args` that no spec names are never copied into the
 * result.
 */
#include "command_table.hpp"

namespace ledgora {
namespace {

// Describes what the page actually sent, for the "found …" half of an error text.
std::string_view kind_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

// Describes what a spec demands, for the "expected …" half of an error text; `any` falls through
// to the generic wording.
std::string_view expected(ArgType type) {
  switch (type) {
    case ArgType::string: return "a string";
    case ArgType::boolean: return "a boolean";
    case ArgType::object: return "an object";
    case ArgType::array: return "an array";
    case ArgType::bytes: return "an array of integers from 0 to 255";
    case ArgType::any: break;
  }
  return "a JSON value";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::string: return value.is_string();
    case ArgType::boolean: return value.is_boolean();
    case ArgType::object: return value.is_object();
    case ArgType::array:
    // A bytes argument passes this check as any array, and byte_values then tests each element.
    case ArgType::bytes: return value.is_array();
    case ArgType::any: return true;
  }
  return false;
}

// An ordinary array of byte values, element by element: integers only (1.0 is not a byte).
Result<std::vector<std::uint8_t>> byte_values(const Json& array) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) {
    const Json& v = array[i];
    bool ok = (v.is_number_unsigned() && v.get<std::uint64_t>() <= 255) ||
              (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 255);
    // Floats fail here even when whole, so 1.0 is reported as "found 1.0 at index 0", and a string
    // as "found a string at index 0".
    if (!ok) return fail("found " + (v.is_number() ? v.dump() : std::string(kind_of(v))) + " at index " + std::to_string(i));
    // Reading an unsigned value as int64 is exact here because the value is already known to be at
    // most 255.
    bytes.push_back(static_cast<std::uint8_t>(v.get<std::int64_t>()));
  }
  return bytes;
}

}  // namespace

std::string missing_key_text(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view why) {
  // An empty key means the whole argument value is at fault, not one member of it.
  if (key.empty()) return "invalid args for command `" + std::string(command) + "`: " + std::string(why);
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(why);
}

Result<CommandArgs> check_args(const Command& command, Json args, std::string_view raw_bytes_name,
                               std::vector<std::uint8_t> raw_bytes) {
  // Anything but an object fails before any spec is looked at; for example, an array gives "…found
  // an array".
  if (!args.is_object())
    return fail(invalid_args_text(command.name, "", "expected an object of named arguments, found " + std::string(kind_of(args))));
  CommandArgs checked;
  for (const ArgSpec& spec : command.args) {
    // The raw bytes take the place of any JSON member with the same name, so that member is not
    // read. An empty raw_bytes_name means the page sent no raw bytes.
    if (!raw_bytes_name.empty() && raw_bytes_name == spec.name) {
      if (spec.type != ArgType::bytes)
        return fail(invalid_args_text(command.name, spec.name, "expected " + std::string(expected(spec.type)) + ", found bytes"));
      checked.bytes = std::move(raw_bytes);
      continue;
    }
    auto member = args.find(spec.name);
    if (member == args.end()) {
      if (spec.optional) continue;
      return fail(missing_key_text(command.name, spec.name));
    }
    if (!has_type(*member, spec.type))
      return fail(invalid_args_text(command.name, spec.name,
                                    "expected " + std::string(expected(spec.type)) + ", found " + std::string(kind_of(*member))));
    if (spec.type == ArgType::bytes) {
      auto bytes = byte_values(*member);
      // For example, [1, 300] gives "expected an array of integers from 0 to 255, found 300 at
      // index 1".
      if (!bytes) return fail(invalid_args_text(command.name, spec.name, "expected " + std::string(expected(spec.type)) + ", " + bytes.error()));
      checked.bytes = std::move(*bytes);
      continue;
    }
    // Moves rather than copies, because `args` was taken by value.
    checked.values[spec.name] = std::move(*member);
  }
  return checked;
}

}  // namespace ledgora
