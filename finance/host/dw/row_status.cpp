// The row-status transition table.
#include "finance/host/dw/row_status.h"

namespace fin::host::dw {

RowStatus next_status(RowStatus from, RowEvent event) {
  switch (event) {
    case RowEvent::Inserted:
      return RowStatus::New;
    case RowEvent::Retrieved:
    case RowEvent::Saved:
    case RowEvent::ForceNotModified:
      return RowStatus::NotModified;
    case RowEvent::ItemSet:
    case RowEvent::ForceDataModified:
      // A set item on an inserted row makes it NewModified; on a retrieved
      // row DataModified, also when the value is the same.
      return from == RowStatus::New || from == RowStatus::NewModified ? RowStatus::NewModified
                                                                      : RowStatus::DataModified;
    case RowEvent::ItemsCleared:
      return from == RowStatus::DataModified ? RowStatus::NotModified : from;
    case RowEvent::ForceNew:
      return RowStatus::New;
    case RowEvent::ForceNewModified:
      return RowStatus::NewModified;
  }
  return from;
}

const char* status_name(RowStatus s) {
  switch (s) {
    case RowStatus::NotModified:
      return "NotModified";
    case RowStatus::DataModified:
      return "DataModified";
    case RowStatus::New:
      return "New";
    case RowStatus::NewModified:
      return "NewModified";
  }
  return "?";
}

}  // namespace fin::host::dw
