// A recursive-descent reader over the line; numbers are converted in place
// with std::from_chars (no copy of the token, no locale).
#include "apps/tvmcalc-eval/call_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace tvmcalc_eval {

namespace {

using parvel::aArray;
using parvel::aComplex;
using parvel::Anyval;

// Carriage return counts as a blank, so input whose lines end in "\r\n" reads the same as input
// with plain newlines.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The first character of a name follows the same rule as the rest, so a name may begin with a
// digit or a dot.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '.';
}

// Numbers stay here as plain doubles until their use is known: an argument gets a value of its own
// through make_number, while an array of plain numbers copies them straight into its double
// arrays.
struct Element {
  Anyval* value;  // an array, or null for a number
  double re;
  double im;
  bool imaginary;  // written with an imaginary part
};

// Reads one line, left to right, with m_pos as the only cursor. read() takes the name and the
// argument list, and read_element() picks read_array() or read_number(), the former calling back
// into read_element() for each item. The bool readers leave their message in m_error when they
// give false, and the first failure ends the whole line. A Reader serves one line: after a failure
// m_depth and the shared stack are not wound back.
class Reader {
 public:
  Reader(std::string_view text, ivo::IvoAllocator& allocator, std::vector<Element>& stack)
      : m_text(text), m_allocator(allocator), m_stack(stack) {}

  // Gives "" on success. call.name is a view into the line, so the line must outlive it. After a
  // failure call.args may hold the arguments read so far and should not be used.
  std::string read(ParsedCall& call) {
    call.args.clear();
    skip_space();
    std::size_t start = m_pos;
    while (m_pos < m_text.size() && is_name_char(m_text[m_pos])) ++m_pos;
    if (m_pos == start) return fail("expected a function name");
    call.name = m_text.substr(start, m_pos - start);
    skip_space();
    if (!take('(')) return fail("expected '('");
    skip_space();
    // Empty parentheses are a call without arguments. Once an argument has begun, every comma must
    // be followed by another, so "f(1,)" fails with "expected a number".
    if (!take(')')) {
      for (;;) {
        Element element;
        if (!read_element(element)) return m_error;
        Anyval* value = element.value != nullptr ? element.value : make_number(element);
        if (value == nullptr) return "out of memory";
        call.args.push_back(value);
        skip_space();
        if (take(')')) break;
        if (!take(',')) return fail("expected ',' or ')'");
      }
    }
    skip_space();
    if (m_pos != m_text.size()) return fail("unexpected text after ')'");
    return {};
  }

 private:
  // Columns count from 1 and come from m_pos at the moment of the call, so a reader that wants to
  // point at the start of a token moves m_pos back first. For "fv(0.1, 2" all nine characters are
  // consumed and the missing bracket is reported at column 10.
  std::string fail(const char* what) {
    m_error = std::string(what) + " at column " + std::to_string(m_pos + 1);
    return m_error;
  }

  void skip_space() {
    while (m_pos < m_text.size() && is_space(m_text[m_pos])) ++m_pos;
  }

  bool take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }

  // The end of the text reads as '\0', which matches none of the characters tested for, so callers
  // need no bounds check of their own.
  char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

  Anyval* make_number(const Element& element) {
    aComplex* number = nullptr;
    m_allocator.new_value(&number);
    if (number == nullptr) return nullptr;
    number->re = element.re;
    number->im = element.im;
    return parvel::as_any(number);
  }

  bool read_element(Element& element) {
    skip_space();
    if (peek() == '{') return read_array(element);
    return read_number(element);
  }

  // An unsigned decimal number; false with m_error set when there is none or
  // it is too large for a double.
  bool read_unsigned(double& value) {
    std::size_t start = m_pos;
    while (is_digit(peek())) ++m_pos;
    std::size_t digits = m_pos - start;
    if (peek() == '.') {
      ++m_pos;
      std::size_t fraction = m_pos;
      while (is_digit(peek())) ++m_pos;
      digits += m_pos - fraction;
    }
    // Digits on both sides of the point are counted together: "5." and ".5" are numbers, a lone
    // "." is not.
    if (digits == 0) {
      m_pos = start;
      fail("expected a number");
      return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      std::size_t mark = m_pos;
      ++m_pos;
      if (peek() == '+' || peek() == '-') ++m_pos;
      // The cursor goes back to the 'e', so for "2e+" the error points at the exponent and not
      // past it.
      if (!is_digit(peek())) {
        m_pos = mark;
        fail("malformed exponent");
        return false;
      }
      while (is_digit(peek())) ++m_pos;
    }
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_pos;
    const std::from_chars_result read = std::from_chars(first, last, value);
    // from_chars leaves `value` untouched when the result is out of range, so without this step
    // the caller would see whatever it held before.
    if (read.ec == std::errc::result_out_of_range) {
      // Too large, or too small for even a denormal: the latter reads as 0,
      // as strtod has it.
      std::string token(first, last);
      value = std::strtod(token.c_str(), nullptr);
    }
    // Overflow such as 1e400 arrives here as infinity from strtod and is refused at the column
    // where the number starts.
    if (std::isinf(value)) {
      m_pos = start;
      fail("number out of range");
      return false;
    }
    return true;
  }

  // [sign] number [(+|-) [number] i]  or  [sign] [number] i
  bool read_number(Element& element) {
    element = Element{nullptr, 0.0, 0.0, false};
    double sign = 1.0;
    if (peek() == '+' || peek() == '-') {
      sign = peek() == '-' ? -1.0 : 1.0;
      ++m_pos;
    }
    // A bare "i" or "-i" has no digits for read_unsigned to accept, so it is taken first, as an
    // imaginary part of 1 or -1.
    if (peek() == 'i') {
      ++m_pos;
      element.im = sign;
      element.imaginary = true;
      return true;
    }
    double first = 0.0;
    if (!read_unsigned(first)) return false;
    if (peek() == 'i') {
      ++m_pos;
      element.im = sign * first;
      element.imaginary = true;
      return true;
    }
    element.re = sign * first;
    // Blanks are allowed before the sign of an imaginary part, as in "1 + 2i". When no sign
    // follows, they are given back and the number is real.
    std::size_t mark = m_pos;
    skip_space();
    if (peek() != '+' && peek() != '-') {
      m_pos = mark;
      return true;
    }
    double imaginary_sign = peek() == '-' ? -1.0 : 1.0;
    ++m_pos;
    skip_space();
    // The imaginary part may leave out its digits: "3-i" skips read_unsigned and gets re 3, im -1.
    // After a sign the 'i' is required, so "3-1" is an error and not a subtraction.
    double second = 1.0;
    if (peek() != 'i' && !read_unsigned(second)) return false;
    if (!take('i')) {
      fail("expected 'i' after the imaginary part");
      return false;
    }
    element.im = imaginary_sign * second;
    element.imaginary = true;
    return true;
  }

  bool read_array(Element& element) {
    // Tested before the brace is consumed, so 64 levels are read and the 65th is refused, which
    // bounds the recursion.
    if (m_depth == kMaxDepth) {
      fail("arrays nested too deeply");
      return false;
    }
    ++m_pos;  // '{'
    ++m_depth;
    // The elements of this array are kept on the shared stack above those of
    // the arrays that enclose it, and taken off when it is made.
    const std::size_t base = m_stack.size();
    std::size_t cols = 0;
    std::size_t in_row = 0;
    std::size_t rows = 0;
    for (;;) {
      Element item;
      // An item is required after every '{', ',' and ';', so "{}" and "{1;}" are refused and an
      // array that gets made has at least one element.
      if (!read_element(item)) return false;
      m_stack.push_back(item);
      ++in_row;
      skip_space();
      char c = peek();
      if (c == ',') {
        ++m_pos;
        continue;
      }
      if (c != ';' && c != '}') {
        fail("expected ',', ';' or '}'");
        return false;
      }
      // The first row sets the width and the later ones must match it. In "{1,2;3,4}" the ';' sets
      // cols to 2, the '}' finds in_row at 2 again, and the result is 2 rows by 2 columns.
      if (rows == 0) {
        cols = in_row;
      } else if (in_row != cols) {
        fail("rows of different lengths");
        return false;
      }
      ++rows;
      in_row = 0;
      ++m_pos;
      if (c == '}') break;
    }
    --m_depth;
    if (rows > UINT32_MAX || cols > UINT32_MAX) {
      fail("array too large");
      return false;
    }
    element = Element{make_array(base, rows, cols), 0.0, 0.0, false};
    // Only this array's items come off. Those of the enclosing array lie below `base`, and the
    // caller then pushes the finished array on top of them as a single item.
    m_stack.resize(base);
    if (element.value == nullptr) {
      m_error = "out of memory";
      return false;
    }
    return true;
  }

  // Builds the array from the stack items from `base` up, which lie row by row in reading order.
  // Null means the allocator gave no memory.
  Anyval* make_array(std::size_t base, std::size_t rows, std::size_t cols) {
    const std::span<const Element> elements(m_stack.data() + base, m_stack.size() - base);
    bool nested = false;
    bool imaginary = false;
    for (const Element& e : elements) {
      nested = nested || e.value != nullptr;
      imaginary = imaginary || e.imaginary;
    }
    void* raw = m_allocator.allocate(sizeof(aArray), alignof(aArray));
    if (raw == nullptr) return nullptr;
    auto* array = new (raw) aArray{parvel::kTagArray,
                                   nullptr,
                                   nullptr,
                                   static_cast<std::uint32_t>(rows),
                                   static_cast<std::uint32_t>(cols),
                                   0,
                                   nullptr};
    std::size_t n = elements.size();
    // One inner array makes the whole array one of values, so plain numbers beside it are wrapped
    // too: "{1;{2;3}}" holds a number value and an array value.
    if (nested) {
      auto* items =
          static_cast<Anyval**>(m_allocator.allocate(sizeof(Anyval*) * n, alignof(Anyval*)));
      if (items == nullptr) return nullptr;
      for (std::size_t i = 0; i < n; ++i) {
        items[i] = elements[i].value != nullptr ? elements[i].value : make_number(elements[i]);
        if (items[i] == nullptr) return nullptr;
      }
      array->items = items;
      array->flags = parvel::kArrayOfValues;
      return parvel::as_any(array);
    }
    auto* re = static_cast<double*>(m_allocator.allocate(sizeof(double) * n, alignof(double)));
    if (re == nullptr) return nullptr;
    for (std::size_t i = 0; i < n; ++i) re[i] = elements[i].re;
    array->re = re;
    // The imaginary parts get storage only when some element was written with one; real elements
    // then have 0 there. The test is on the notation, so "{1+0i}" has an imaginary array as well.
    if (imaginary) {
      auto* im = static_cast<double*>(m_allocator.allocate(sizeof(double) * n, alignof(double)));
      if (im == nullptr) return nullptr;
      for (std::size_t i = 0; i < n; ++i) im[i] = elements[i].im;
      array->im = im;
    }
    return parvel::as_any(array);
  }

  std::string_view m_text;
  ivo::IvoAllocator& m_allocator;
  std::vector<Element>& m_stack;
  // Arrays inside arrays are read by recursion; a line may not nest them
  // deeper than this.
  static constexpr int kMaxDepth = 64;

  std::size_t m_pos = 0;
  int m_depth = 0;
  std::string m_error;
};

}  // namespace

std::string parse_call(std::string_view line, ivo::IvoAllocator& allocator, ParsedCall& call) {
  // The elements of the arrays being read; kept from line to line so that
  // reading an array allocates nothing once the stack has grown.
  thread_local std::vector<Element> stack;
  // Items left by a line that failed inside an array are dropped here, while the capacity stays.
  stack.clear();
  return Reader(line, allocator, stack).read(call);
}

// An empty line is blank too.
bool is_blank(std::string_view line) {
  for (char c : line) {
    if (!is_space(c)) return false;
  }
  return true;
}

}  // namespace tvmcalc_eval
