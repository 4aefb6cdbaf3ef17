// Row and item status of DataWindow rows, and the one transition function
// through which every status change goes.
#pragma once

#include <cstdint>

namespace fin::host::dw {

enum class Buffer : uint8_t { Primary, Filter, Delete };

// New: inserted, no item set. NewModified: inserted and set. NotModified:
// retrieved (or saved). DataModified: retrieved and set since.
enum class RowStatus : uint8_t { NotModified, DataModified, New, NewModified };

enum class RowEvent : uint8_t {
  Inserted,      // insertrow
  Retrieved,     // retrieve, report load
  ItemSet,       // setitem or a user store, also with the same value
  Saved,         // update with reset, resetupdate
  ItemsCleared,  // the last modified item was set back to NotModified
  ForceNew,      // setitemstatus(row, 0, New)
  ForceNewModified,
  ForceNotModified,
  ForceDataModified,
};

RowStatus next_status(RowStatus from, RowEvent event);

const char* status_name(RowStatus s);

}  // namespace fin::host::dw
