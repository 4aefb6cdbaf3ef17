// The stamps drawn over a bill's master: "已审核" (approved) and "已付款"
// (paid). A stamp is two objects created in the master's Foreground band by
// modify: a round rectangle (the frame) and a text on it, both at the same
// point. Nothing of a stamp is stored.
#pragma once

#include <string>
#include <string_view>

namespace fin::host {

// Object names of one stamp.
struct StampNames {
  std::string_view text;   // the text object, e.g. "zq_mask"
  std::string_view frame;  // the round rectangle, e.g. "zq_mask_band"
};
inline constexpr StampNames kApprovalStamp{"zq_mask", "zq_mask_band"};
inline constexpr StampNames kPaidStamp{"zq_paid", "zq_paid_band"};

// Colour number (red + 256*green + 65536*blue) by stamp kind: "2" green,
// "3" blue, anything else (null and "1" included) light red.
long stamp_colour(std::string_view kind);

// The stamp text cut to its first 6 bytes in code page 936 (three Chinese
// characters); a character that would not fit whole is dropped.
std::string stamp_text_cut(std::string_view text);

// The two create statements, frame first, for a control `width` wide at
// `y` in its window: x = (width - 1000) / 2 truncated toward zero,
// y = y + 300.
struct StampModify {
  std::string frame;
  std::string text;
};
StampModify stamp_create_texts(StampNames names, int control_width, int control_y,
                               std::string_view text, std::string_view kind);

}  // namespace fin::host
