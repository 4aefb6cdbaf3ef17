// Printing and preview: what a print or preview request hands over, kept in
// full while it is shown and recorded, and rendered as text for the console. No page is ever
// laid out; a request is the rows and fields a printed page would show.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/ui/transcript.h"

namespace fin::host::svc {

struct PrintRequest {
  std::string kind;    // "w_fm_print", "w_report_report_new", "pub_f_direct_preview", ...
  std::string layout;  // the DataWindow object printed
  std::string title;
  std::vector<std::string> columns;
  std::vector<std::string> headings;  // what the page heads each column with; empty: the names
  // Per column (empty: none): whether it prints beside the column before it,
  // under that one's label (a code's display text beside the code), so
  // that the label is printed once.
  std::vector<bool> beside;
  // A free-form layout's page: each row prints as the form it is, a field a
  // line in the layout's order, its label and then its value (a display
  // text beside its code on the code's line); else a table under headings.
  bool form = false;
  std::vector<std::vector<std::string>> rows;  // the rows shown, as text
  // The summary band under the rows, line by line, a cell per column: the
  // band's label in the first cell, each total under the column it sums (a
  // second total under one column starts a second line). Empty when the
  // layout has no summary band.
  std::vector<std::vector<std::string>> summary;
  std::string summary_label;  // the band's label, "" when it has none
  // What the summary band prints, by name: its label's text object and each
  // of its fields, as shown; a field that stands under no printed column is
  // printed only here, after the band.
  std::vector<std::pair<std::string, std::string>> totals;
  std::vector<std::string> unplaced;  // the fields of `totals` under no column
  // The page's other texts (a title, a counterpart's name a modify set), by
  // name, as printed above the rows.
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::pair<std::string, std::string>> fields;  // the structure's fields
  std::string modify;                                       // applied to the copy
  std::string condition;
  // The parts the page prints under its own rows, each with its rows,
  // headings and summary band: a bill's lines under its header. Empty for a
  // page of one DataWindow.
  std::vector<PrintRequest> parts;
};

// The column names of `dw`'s layout (with its second displays) and its rows
// shown, each cell as the grid shows it (DataWindow::shown_text): what a
// chooser offers.
void rows_as_text(const dw::DataWindow& dw, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows);

// What a printed page of `dw` shows into `request`: the names it prints,
// left to right as the layout lays them out (its visible columns and second
// displays and the row's computed fields, DataWindow::printed_names), its
// rows, each cell as the screen shows it (DataWindow::shown_text: a date or
// amount in its display format, a code as its code table or drop-down list
// names it), its summary band under them (DataWindow::summary_band) and
// its other texts (DataWindow::page_texts). Headings are the caller's.
void printed_rows(const dw::DataWindow& dw, PrintRequest& request);

// A request with a snapshot of the rows the DataWindow shows (primary
// buffer, as text) under its columns; the caller adds fields and modify.
PrintRequest print_snapshot(std::string kind, const dw::DataWindow& data, std::string title);

// The request as text: title, the page's texts, then the rows under their
// columns' headings and the summary band's lines under the rows, aligned
// for a console where East Asian wide characters take two columns (a
// memo's line breaks stay inside its cell; a column beside the one before
// it has no heading of its own); a form's rows instead each as its form,
// every label with its value(s) on its line, the values aligned, rows
// apart by an empty line, and the band's lines after them; then each
// summary field that stands under no column as "name: text"; then each
// part the same way, after an empty line.
std::string render_print(const PrintRequest& request);

// The requests of a session, each recorded as it is made. A session keeps
// only what it shows: the latest request (what a check of the printed page
// reads), and the requests a showing of the transcript has not shown yet
// while one is under way (keep_from()); every other request goes, so a
// session that prints a large bill again and again keeps one copy of it.
// Not copyable: it records into the session's transcript, which must
// outlive it.
class PrintLog {
 public:
  explicit PrintLog(Transcript& transcript) : m_transcript(transcript) {}
  PrintLog(const PrintLog&) = delete;
  PrintLog& operator=(const PrintLog&) = delete;

  void print(PrintRequest request);
  // The requests kept, oldest first; the latest is the last.
  const std::vector<PrintRequest>& requests() const { return m_requests; }
  // Requests made in the session, kept or not.
  std::size_t made() const { return m_first + m_requests.size(); }
  // Request `n` of the session (from 0); null when it is no longer kept.
  const PrintRequest* made_at(std::size_t n) const {
    return n >= m_first && n < made() ? &m_requests[n - m_first] : nullptr;
  }
  // A showing of the transcript has shown the requests before `n`: those
  // from `n` on are kept until it has shown them too, the earlier ones go
  // (but the latest).
  void keep_from(std::size_t n);

 private:
  void drop_unneeded();

  Transcript& m_transcript;
  // Invariant: m_requests holds requests m_first … made()-1, the latest
  // last, and none before m_keep_from but the latest.
  std::vector<PrintRequest> m_requests;
  std::size_t m_first = 0;
  // The first request still to be shown; made() when nobody shows them.
  std::optional<std::size_t> m_keep_from;
};

}  // namespace fin::host::svc
