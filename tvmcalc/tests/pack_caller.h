// Test helpers: values made in a test's own allocator, and calls through the
// function table by name, the way a worksheet host makes them.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tvmcalc/host/anyval.h"
#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
#include "tvmcalc/tvmcalc.h"

namespace tvmcalc_test {

using parvel::Anyval;

class PackCaller {
 public:
  Anyval* num(double re, double im = 0.0) {
    parvel::aComplex* out = nullptr;
    m_allocator.new_value(&out);
    out->re = re;
    out->im = im;
    return parvel::as_any(out);
  }

  // A one-column vector; `im` empty for a real one.
  Anyval* vec(std::vector<double> re, std::vector<double> im = {}) {
    auto rows = static_cast<std::uint32_t>(re.size());
    return array(std::move(re), std::move(im), rows, 1);
  }

  Anyval* array(std::vector<double> re, std::vector<double> im, std::uint32_t rows,
                std::uint32_t cols) {
    m_doubles.push_back(std::move(re));
    const double* re_data = m_doubles.back().data();
    const double* im_data = nullptr;
    if (!im.empty()) {
      m_doubles.push_back(std::move(im));
      im_data = m_doubles.back().data();
    }
    return keep(parvel::aArray{parvel::kTagArray, re_data, im_data, rows, cols, 0, nullptr});
  }

  // A one-column array whose elements are the given values.
  Anyval* nested(std::vector<Anyval*> items) {
    m_items.push_back(std::move(items));
    auto rows = static_cast<std::uint32_t>(m_items.back().size());
    return keep(parvel::aArray{parvel::kTagArray, nullptr, nullptr, rows, 1, parvel::kArrayOfValues,
                               m_items.back().data()});
  }

  // A value of another kind: a reference (4), a function (16), a string (1).
  Anyval* of_tag(std::uint32_t tag) {
    auto* value = static_cast<parvel::aComplex*>(m_allocator.allocate(sizeof(parvel::aComplex)));
    value->tag = tag;
    value->re = value->im = 0.0;
    return parvel::as_any(value);
  }

  // Calls the function `name` of the table with `args`.
  Anyval* call(const char* name, std::vector<Anyval*> args) {
    const parvel::EfiEntry* entry = find(name);
    if (entry == nullptr) return nullptr;
    parvel::EfiCallContext* ctx = &m_context;
    if (entry->signature == Any_Any_to_Any) {
      auto f = reinterpret_cast<parvel::CallbackAnyAny>(entry->callback);
      return f(ctx, args.at(0), args.at(1));
    }
    if (entry->signature == Any_Any_Any_to_Any) {
      auto f = reinterpret_cast<parvel::CallbackAnyAnyAny>(entry->callback);
      return f(ctx, args.at(0), args.at(1), args.at(2));
    }
    auto f = reinterpret_cast<parvel::CallbackVariable>(entry->callback);
    auto n = static_cast<std::uint32_t>(args.size());
    args.resize(8, nullptr);
    return f(ctx, n, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
  }

  static const parvel::EfiEntry* find(const char* name) {
    for (std::uint32_t i = 0; i < numFuncs; ++i) {
      if (std::strcmp(theEfi[i].name->text, name) == 0) return &theEfi[i];
    }
    return nullptr;
  }

  ivo::IvoAllocator& allocator() { return m_allocator; }

 private:
  Anyval* keep(parvel::aArray array) {
    auto* raw = static_cast<parvel::aArray*>(m_allocator.allocate(sizeof(parvel::aArray)));
    *raw = array;
    return parvel::as_any(raw);
  }

  ivo::IvoAllocator m_allocator;
  parvel::EfiCallContext m_context{&m_allocator};
  std::vector<std::vector<double>> m_doubles;
  std::vector<std::vector<Anyval*>> m_items;
};

// What a call gave, for assertions: a number, or an error's text and index.
struct Outcome {
  bool is_error;
  double re;
  double im;
  std::string text;
  int index;
};

inline Outcome outcome_of(const Anyval* value) {
  if (value == nullptr) return {true, 0, 0, "<no such function>", -1};
  if (parvel::tag_of(value) == parvel::kTagError) {
    return {true, 0, 0, parvel::error_text(value), parvel::error_index(value)};
  }
  const auto* number = reinterpret_cast<const parvel::aComplex*>(value);
  return {false, number->re, number->im, "", 0};
}

}  // namespace tvmcalc_test
