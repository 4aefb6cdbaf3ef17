// Internals shared by the DataWindow's source files: the invariant check of
// the row store (row_store.h) after each change, the run-time object table
// and the evaluation context over a buffer. Not part of the component's
// interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/object_properties.h"
#include "finance/host/dw/row_store.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::dw {

// The invariant check at the end of every DataWindow operation that changes
// rows, in a build with assertions (no NDEBUG): each such operation opens
// one, and when the outermost one open over a row store closes, the store
// is checked through the DataWindow (DataWindow::check_invariants()), so
// that every test of a window and every scenario checks the cached sums,
// counts, indexes, aggregates and deleted places, not only the
// DataWindow's own tests. Operations that others call (a retrieve's filter
// and sort, a save's accepttext, a window script run from an event) check
// once, when the outermost closes: in between, the rows may be half
// changed. A failed check is a programming error: it is reported and the
// process aborts, as an assert does. An operation left by an exception is
// not checked.
//
// Sampled by the store's size, so that a test of many thousand rows stays
// within CI's time: a store of up to kEveryChangeRows rows is checked after
// every change; a larger one after every ceil(rows / kEveryChangeRows)-th
// change, so that the checks cost about as much as reading kEveryChangeRows
// rows a change, whatever the size (a check reads every row).
//
// Without assertions it is an empty object, and costs nothing.
class ChangeCheck {
 public:
#ifdef NDEBUG
  explicit ChangeCheck(DataWindow&) {}
#else
  static constexpr size_t kEveryChangeRows = 1024;
  explicit ChangeCheck(DataWindow& dw);
  ~ChangeCheck();
#endif
  ChangeCheck(const ChangeCheck&) = delete;
  ChangeCheck& operator=(const ChangeCheck&) = delete;

#ifndef NDEBUG
 private:
  DataWindow& m_dw;
  std::shared_ptr<RowStore> m_store;  // the store when the operation began
  int m_exceptions;
#endif
};

// An object of the run-time object table: columns, computed fields, texts,
// buttons, drawings and created objects, with their properties as texts.
struct RuntimeObject {
  std::string name;
  ObjectKind kind = ObjectKind::Text;
  int index = -1;    // column or computed-field index
  std::string type;  // drawings and created objects: "text", "roundrectangle", …
  bool created = false;
  ObjectProperties attrs;  // lower-case property → value
  // attrs as loaded with the layout, for report files (which leave created
  // objects out, so those have none).
  ObjectProperties initial;
};

// Evaluation over a list of row ids (the primary buffer, or the candidates of
// a filter).
class DwContext : public EvalContext {
 public:
  DwContext(const DataWindow& dw, const std::vector<uint32_t>& view,
            const std::string* pending = nullptr)
      : m_dw(dw), m_rows(dw.m_store->rows()), m_view(view), m_pending(pending) {}
  Item column_value(int64_t row, int column) const override {
    return m_rows[m_view[static_cast<size_t>(row - 1)]].cell(column);
  }
  Item computed_value(int64_t row, int computed) const override;
  int64_t row_count() const override { return static_cast<int64_t>(m_view.size()); }
  std::pair<int64_t, int64_t> group_range(int64_t row, int level) const override;
  // The outermost level (1..n) at which `row` ends its group: 1 for the last
  // row, n + 1 when the next row is in the same group at every level.
  int break_level(int64_t row) const;
  std::string pending_text() const override { return m_pending ? *m_pending : std::string(); }
  // Values are kept only over the primary buffer, whose changes the store sees.
  const Item* kept_aggregate(uint64_t id) const override;
  void keep_aggregate(uint64_t id, const std::vector<int>& columns, bool any_cell,
                      const Item& value) const override;
  std::optional<CellDecimal> column_sum(int column) const override;
  // Read from the packed cells where they lie, without an item a cell.
  void column_operands(int64_t first, int64_t count, int column, CellDecimal* values,
                       int64_t stride, Operand* kinds) const override;
  const Expression* row_computed(int computed, int within) const override;
  // Evaluates from computed-field depth `depth` on, as a cached aggregate
  // value evaluated there was (see RowStore::kept()).
  void start_at_depth(int depth) const { m_depth = depth; }

 private:
  const DataWindow& m_dw;
  const RowTable& m_rows;
  const std::vector<uint32_t>& m_view;
  const std::string* m_pending;
  mutable int m_depth = 0;
};

}  // namespace fin::host::dw
