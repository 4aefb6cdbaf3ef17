// Reading one worksheet call from text: `name(arg, arg, …)`.
//
// Arguments are numbers (`-1.5e3`), complex numbers (`0.1+2i`, `-3i`) and
// arrays in braces, rows separated by `;` and columns by `,` (`{-100;60;60}`
// is one column, `{1,2;3,4}` two, `{{1;2};{3;4}}` an array of arrays). The
// values are made in the given allocator and live until it is reset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tvmcalc/host/anyval.h"
#include "tvmcalc/host/ivo_allocator.h"

namespace tvmcalc_eval {

struct ParsedCall {
  std::string_view name;  // points into the line
  std::vector<parvel::Anyval*> args;
};

// Reads `line` into `call`. Returns "" on success, otherwise what could not be
// read (the text of a #SYNTAX line).
std::string parse_call(std::string_view line, ivo::IvoAllocator& allocator, ParsedCall& call);

// True when the line holds nothing but blanks.
bool is_blank(std::string_view line);

}  // namespace tvmcalc_eval
