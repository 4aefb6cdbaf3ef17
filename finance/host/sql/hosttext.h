// The text order of the host dialect, kept apart from everything else that
// talks to SQLite so that the same comparison can also be loaded into
// SQLite's own tools (see hosttext_extension.cpp): a database made by the
// host names this collation on its text columns, and a program that does not
// know it cannot even check the file.
#pragma once

#include <string_view>

namespace fin::host::sql::detail {

// The collation's name as the schema writes it.
inline constexpr const char* kHosttextName = "HOSTTEXT";

// HOSTTEXT order: ASCII letters without case, trailing blanks ignored,
// everything else by code point (UTF-8 byte order is code point order).
int compare_hosttext(std::string_view a, std::string_view b);

// compare_hosttext in the shape of a SQLite collating function.
int collate_hosttext(void*, int n1, const void* p1, int n2, const void* p2);

}  // namespace fin::host::sql::detail
