// A batch or sales line's figures worked out from fetched cells, as the
// script's decimal arithmetic on the fetched variables and from_value() of
// the result give them, without the variables.
#pragma once

#include "finance/host/dw/item.h"

namespace fin::settlement {

// a + b, a − b and a × b of two cells fetched as decimals: null where either
// is null; otherwise the exact result with its trailing zeros dropped where
// both mantissas and the result fit 64 bits (a quantity, a price), else the
// script's own decimals (28 digits) made a cell.
host::dw::Item cell_sum(const host::dw::Item& a, const host::dw::Item& b);
host::dw::Item cell_difference(const host::dw::Item& a, const host::dw::Item& b);
host::dw::Item cell_product(const host::dw::Item& a, const host::dw::Item& b);

}  // namespace fin::settlement
