// The fee bills' rules that need no window: the counterpart's display text,
// the line amount and down-arrow rules, the new bill's date defaults and
// picker buttons. The windows (fee_bill.h) apply them to their DataWindows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fin::fees {

using MaybeText = std::optional<std::string>;

// ---- The counterpart's display text (wf_textset).

// What wf_textset does for a column type and a code: nothing ("2"), answer
// "1" without a look-up (a branch column), or look the code up and write
// the name alone ("supp_no") or the composed text.
struct TextsetPlan {
  std::string result;  // "1" or "2"
  bool lookup = false;
  bool name_only = false;
};
TextsetPlan plan_textset(const MaybeText& as_type, const MaybeText& as_data);

// How a window composes the text of the four full-text types: always the
// full text, or (the supplier fee bill) as the display flag and the
// `supname_addother` setting choose.
enum class TextForm { full, by_setting };

// The five looked-up values, as read (null where the column is null or the
// code was not found).
struct PartyParts {
  MaybeText name, address, zip, tel, extra;
};

// The text written into the display column. A postcode that is not blank is
// wrapped as "(" + zip + ") "; every part passes through the host's text
// function, so a null part is empty and never blanks the whole text.
std::string display_text(const PartyParts& parts, bool name_only, TextForm form,
                         bool displayonly_supname, const MaybeText& supname_addother);

// ---- Fee lines.

enum class AmountCheck { accept, refuse_silently, refuse_negative };
// An amount typed on a line: letters and the empty text are refused without
// a message, a negative number with one, 0 and null are accepted.
AmountCheck check_amount(const MaybeText& data);

// The down-arrow key on the lines: whether a blank line is appended, given
// the number of lines, the current line and the code of the last line.
bool down_arrow_appends(long rowcount, long current_row, const MaybeText& last_code);

// ---- A new bill.

// Which default the header's c_valid_date takes by the bill kind code:
// today (a), today with c_end_date days later (b), or the order validity
// days after today (c). Codes compare exactly; null takes c.
enum class DateRule { today, today_and_end, order_valid };
DateRule date_rule(const MaybeText& sheetcode);

// The picker buttons a new bill shows where the layout has them, in order.
inline constexpr const char* kNewBillButtons[] = {
    "cb_c_receipt_no", "cb_sheet_dct", "cb_c_supplier_no", "cb_cust_no", "cb_c_supplierclient_no"};
// Whether a button of that list is shown for the bill kind code: the
// receipt picker never for "SO" in any case, nor for a null code.
bool shows_button(std::string_view button, const MaybeText& sheetcode);

}  // namespace fin::fees
