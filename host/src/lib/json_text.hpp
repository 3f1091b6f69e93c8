// What the host accepts as JSON text, checked on the text itself before anything parses or walks
// the value: the nesting depth, and strings that are whole Unicode text.
//
// The writer, the page's reply and value copies recurse once per level, so a value nested deeper
// than the stack allows would end the program. A real project nests five to eight levels deep
// (project, list, record, lines, line; a practice record's findings and context a little more),
// so 64 leaves ample room and keeps every walk shallow. JavaScript strings may hold half of a surrogate
// pair; such a string has no UTF-8 form, so it is refused with the text around it, which lets the
// user find it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.hpp"

namespace ledgora {

using Json = nlohmann::json;

// Deepest nesting of arrays and objects in one stored record. A command's argument object wraps
// its values in one more level.
inline constexpr int kMaxJsonDepth = 64;

namespace messages {
inline constexpr std::string_view kJsonTooDeep =
    "Los datos tienen más de 64 niveles anidados; Ledgora no los acepta y no guardó ni envió nada.";
// Followed by the text around the broken character, then kHalfCharacterEnd.
inline constexpr std::string_view kHalfCharacterStart = "El texto «";
inline constexpr std::string_view kHalfCharacterEnd =
    "» tiene un carácter incompleto (la mitad de un emoji, por ejemplo); Ledgora no lo acepta y no guardó ni envió "
    "nada. Corrige ese texto y vuelve a intentarlo.";
// Followed by the number as written, then kNumberTooLargeEnd.
inline constexpr std::string_view kNumberTooLargeStart = "El número «";
inline constexpr std::string_view kNumberTooLargeEnd =
    "» es demasiado grande para Ledgora; no se guardó ni se envió nada.";
}  // namespace messages

// Fails with one of the texts above when `text` nests deeper than `max_depth`, holds a string
// with an unpaired surrogate escape, or a number too large for a double (1e400, say). Anything else, well-formed or not, passes: the parser judges
// the syntax.
Result<void> check_json_text(std::string_view text, int max_depth);

// check_json_text, then the parser; a syntax error fails with the parser's own text.
Result<Json> read_json(std::string_view text, int max_depth = kMaxJsonDepth);

}  // namespace ledgora
