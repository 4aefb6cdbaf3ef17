// Modify texts of the bill stamps; see stamp.h.
#include "finance/host/framework/stamp.h"

namespace fin::host {

// Red sits in the lowest byte. Kind "2" gives 0 + 256*128 + 65536*64 = 4227072, and the fallback
// gives 255 + 256*128 + 65536*128 = 8421631.
long stamp_colour(std::string_view kind) {
  auto rgb = [](long r, long g, long b) { return r + 256 * g + 65536 * b; };
  if (kind == "2") return rgb(0, 128, 64);
  if (kind == "3") return rgb(64, 64, 255);
  return rgb(255, 128, 128);
}

// Walks UTF-8 text while counting the width it would have in code page 936. 已审核 counts 2+2+2 = 6
// and is kept whole; A已审核 counts 1+2+2 = 5, and the last character would make 7, so it is left
// out.
std::string stamp_text_cut(std::string_view text) {
  std::string out;
  int bytes = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The length comes from the UTF-8 lead byte. A stray continuation byte counts as length 1, so
    // the loop moves on in every case.
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    int width = c < 0x80 ? 1 : 2;  // every non-ASCII character is double-byte in 936
    // Stops at the first character that does not fit, even if a narrower one follows it.
    if (bytes + width > 6) break;
    // substr shortens a sequence that is cut off at the end of the text; i then passes the size
    // and the loop ends.
    out.append(text.substr(i, len));
    bytes += width;
    i += len;
  }
  return out;
}

namespace {

std::string trim(std::string s) {
  std::size_t b = s.find_first_not_of(' ');
  // Text of blanks only, or none, has no first character to keep; without this return substr would
  // be called with npos and throw.
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

StampModify stamp_create_texts(StampNames names, int control_width, int control_y,
                               std::string_view text, std::string_view kind) {
  const std::string colour = std::to_string(stamp_colour(kind));
  // Width 2000 gives 500, and width 999 gives -1/2 = 0, not -1.
  const std::string x = std::to_string((control_width - 1000) / 2);  // C++ truncates toward zero
  const std::string y = std::to_string(control_y + 300);
  StampModify m;
  m.frame = "create roundrectangle(band=Foreground ellipseheight='30' ellipsewidth='30' ";
  m.frame +=
      " x='" + x + "' y='" + y + "' height='96' width='329' name=" + std::string(names.frame);
  m.frame += " tag='' brush.hatch='7'";
  m.frame += " brush.color='" + colour + "' pen.style='0' pen.width='5' pen.color='" + colour +
             "' background.mode='1')";
  m.text = "create text(band=Foreground color='" + colour + " ' alignment='0' border='0'";
  // The text is cut before it is trimmed, so leading blanks use up part of the six bytes: two
  // blanks and 已审核 leave 已审.
  m.text += " height.autosize=No moveable = 0 x='" + x + "' y='" + y +
            "' height='88' width='334' text='" + trim(stamp_text_cut(text)) + "'";
  m.text += " name=" + std::string(names.text) +
            " tag='' font.face='黑体' font.height='-16' font.weight='700' background.mode='1' )";
  return m;
}

}  // namespace fin::host
