// Translation of the statement texts that arrive as text (approval
// statements, chooser SELECTs, EXECUTE IMMEDIATE) from the SQL-server
// dialect the module was written for into SQLite with the host's functions.
//
// The translator works on tokens and only ever rewrites the statement's own
// syntax: it never splices a value into the text and keeps every `:name`
// parameter bound. Portable SQL (single-quoted literals, ifnull, ||, substr,
// LIMIT, dt()) passes unchanged, and translating a translated text changes
// nothing. Forms it cannot translate faithfully are refused with a message.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/sql/schema.h"

namespace fin::host::sql {

struct Translation {
  bool ok = true;
  std::string text;   // the SQLite text when ok
  std::string error;  // why the text was refused when not ok
};

// Uses the registry's declared column types for the rules that depend on
// them (text compared with a number, datetime compared with a date text,
// string `+`).
[[nodiscard]] Translation translate(std::string_view text,
                                    const SchemaRegistry& registry = SchemaRegistry::standard());

// Escapes `%`, `_` and `\` so that a value matches only itself under
// `LIKE :p ESCAPE '\'`; callers add their own wildcards around the result.
std::string like_escape(std::string_view value);

// A value spliced into the approval statements whose text is fixed: `'` is
// doubled, so the value stays one literal.
std::string quote_literal_body(std::string_view value);

}  // namespace fin::host::sql
