// modify() and describe(): the object-property language of a DataWindow.
//
// A modify text holds statements separated by blanks, applied left to right:
//   <object>.<property> = <value>
//   create <kind>(<attribute>=<value> …)
//   destroy <name>
// Keywords, object and property names are case-insensitive; a value is quoted
// ('…' or "…", with the ~ escapes) or bare. The first failing statement stops
// the text and its error is returned; statements before it stay applied, and
// the failing one changes nothing.
#include <algorithm>
#include <memory>
#include <set>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::dw {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The dot counts as a name character, so "a.font.face" is read as one word and split later by
// assign(). Bytes from 0x80 up are accepted so that names in multi-byte text pass whole, and the
// casts keep isalnum() and isdigit() from being handed a negative char.
bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Properties that every object has, and those of each kind.
const std::set<std::string>& common_properties() {
  // Entries here and in kind_properties() must be lower case, because assign() and describe()
  // lower the property name before looking it up.
  static const std::set<std::string> s = {
      "tag",       "visible",   "width",           "height",           "x",
      "y",         "color",     "background.mode", "background.color", "border",
      "alignment", "font.face", "font.height",     "font.weight",      "name",
      "type",      "band"};
  return s;
}
const std::set<std::string>& kind_properties(ObjectKind k) {
  static const std::set<std::string> column = {
      "tabsequence",        "initial",        "format",        "protect", "edit.limit",
      "validation",         "validationmsg",  "editmask.mask", "id",      "dddw.name",
      "dddw.displaycolumn", "dddw.datacolumn"};
  static const std::set<std::string> compute = {"format", "expression"};
  static const std::set<std::string> text = {"text"};
  static const std::set<std::string> drawing = {};
  switch (k) {
    case ObjectKind::Column:
      return column;
    case ObjectKind::Compute:
      return compute;
    case ObjectKind::Text:
    case ObjectKind::Button:
      return text;
    case ObjectKind::Drawing:
      return drawing;
  }
  return drawing;
}
// Properties a modify may not change: they define the object, not its look.
bool read_only_property(const std::string& p) {
  // assign() refuses these with the same "unknown property" answer as a misspelt name, while
  // describe() does not consult this list and still answers them.
  return p == "name" || p == "type" || p == "band" || p == "expression" || p == "validation" ||
         p == "validationmsg" || p == "id";
}

// An object made by create also knows whatever attributes its own statement listed, even those
// missing from both tables.
bool known_property(const RuntimeObject& o, const std::string& p) {
  return common_properties().count(p) || kind_properties(o.kind).count(p) ||
         (o.created && o.attrs.count(p));
}

// Accepts spaces around the number and one leading sign: " +07 " passes, while "", "-" and "1.5"
// do not.
bool is_integer(const std::string& v) {
  std::string t = v;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// What a create statement makes depends on its text alone: the object a
// text made before is copied instead of read again (the approval stamp sends
// the same two creates at every approval). Kept by the text from the kind
// on, up to the end of the modify text, with how much of it the statement
// took; per thread, and started again when full.
struct CreatedBefore {
  // Kept const and only ever copied, so a later assign() to an object on a DataWindow cannot alter
  // what the next create receives.
  std::unique_ptr<const RuntimeObject> object;
  size_t length = 0;  // of the statement from the kind to its ')'
};
constexpr size_t kCreatedBeforeLimit = 256;
TextCache<CreatedBefore>& created_before() {
  thread_local TextCache<CreatedBefore> made(kCreatedBeforeLimit);
  return made;
}

}  // namespace

// Runs one modify text over a single cursor, m_i, which the reading methods move past what they
// take. The statement methods return an empty string for success and the error text otherwise, and
// they finish their checks before they change the DataWindow. The text is held as a view, so it
// must outlive the runner.
class ModifyRunner {
 public:
  ModifyRunner(DataWindow& dw, std::string_view text) : m_dw(dw), m_s(text) {}

  std::string run() {
    while (true) {
      skip_blanks();
      if (m_i >= m_s.size()) return std::string();
      // Errors are reported at the start of the failing statement, not where reading stopped: in
      // "a.x=1 b.zz=2" a failure of the second statement gives column 7.
      size_t start = m_i;
      std::string word = name();
      if (word.empty()) return error(start, "expected an object name");
      std::string err;
      // The keywords match only as a whole word. "create.x" is read with its dot and goes to
      // assign(), so an object may itself be called create or destroy.
      if (iequals(word, "create"))
        err = create();
      else if (iequals(word, "destroy"))
        err = destroy();
      else
        err = assign(word);
      if (!err.empty()) return error(start, err);
    }
  }

 private:
  void skip_blanks() {
    while (m_i < m_s.size() && blank(m_s[m_i])) ++m_i;
  }
  std::string name() {
    size_t start = m_i;
    while (m_i < m_s.size() && name_char(m_s[m_i])) ++m_i;
    return std::string(m_s.substr(start, m_i - start));
  }
  // Reads one value into out, or returns false with err set. A quoted value may be empty, a bare
  // one may not.
  bool value(std::string& out, std::string& err) {
    skip_blanks();
    out.clear();
    if (m_i >= m_s.size()) {
      err = "expected a value";
      return false;
    }
    char q = m_s[m_i];
    if (q == '\'' || q == '"') {
      ++m_i;
      while (m_i < m_s.size() && m_s[m_i] != q) {
        char c = m_s[m_i];
        // A ~ takes the next character with it, so an escaped quote does not end the value:
        // 'it~'s' gives it's. After ~, the letters n, r and t give control characters and anything
        // else stands for itself, so ~~ gives one ~.
        if (c == '~' && m_i + 1 < m_s.size()) {
          char e = m_s[m_i + 1];
          out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
          m_i += 2;
        } else {
          out.push_back(c);
          ++m_i;
        }
      }
      if (m_i >= m_s.size()) {
        err = "unterminated quoted value";
        return false;
      }
      ++m_i;
      return true;
    }
    // A bare value also stops at a parenthesis, which leaves the closing ')' of "create
    // text(name=a)" for read_create() to find. A value containing blanks or parentheses has to be
    // quoted.
    size_t start = m_i;
    while (m_i < m_s.size() && !blank(m_s[m_i]) && m_s[m_i] != ')' && m_s[m_i] != '(') ++m_i;
    if (m_i == start) {
      err = "expected a value";
      return false;
    }
    out = std::string(m_s.substr(start, m_i - start));
    return true;
  }
  bool expect(char c) {
    skip_blanks();
    if (m_i < m_s.size() && m_s[m_i] == c) {
      ++m_i;
      return true;
    }
    return false;
  }
  // Line breaks count as ordinary blanks, so the line is always 1 and the column runs on through
  // the whole text. It counts bytes from 1, so a multi-byte character takes up several columns.
  std::string error(size_t at, const std::string& what) {
    return "line 1 column " + std::to_string(at + 1) + ": " + what;
  }

  std::string assign(const std::string& path) {
    // Only the first dot separates: "a.font.face" is property "font.face" of object "a". A path
    // with nothing before or after that dot is refused.
    size_t dot = path.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == path.size())
      return "expected <object>.<property> = <value> near '" + path + "'";
    std::string object = path.substr(0, dot);
    std::string prop = lower_ascii(path.substr(dot + 1));
    if (!expect('=')) return "expected '=' after '" + path + "'";
    std::string v, err;
    if (!value(v, err)) return err;

    // This word means the DataWindow itself and is tested before the objects are searched. Only
    // readonly and color can be set on it here; the other properties describe() answers for it are
    // refused.
    if (iequals(object, "datawindow")) {
      if (prop == "readonly") {
        std::string t = lower_ascii(trim(v));
        if (t != "yes" && t != "no" && t != "true" && t != "false")
          return "readonly must be yes or no";
        m_dw.m_readonly = t == "yes" || t == "true";
        return std::string();
      }
      if (prop == "color") {
        m_dw.m_color = v;
        return std::string();
      }
      return "unknown property '" + prop + "' of datawindow";
    }
    RuntimeObject* o = m_dw.find_object(object);
    if (!o) return "unknown object '" + object + "'";
    if (!known_property(*o, prop) || read_only_property(prop))
      return "unknown property '" + prop + "' of '" + object + "'";
    if (prop == "tabsequence") {
      if (!is_integer(v) || std::atoi(v.c_str()) < 0) return "tab order must be a number";
      // The number is stored in its plain form, so " +07 " is kept and later described as "7".
      v = std::to_string(std::atoi(v.c_str()));
    }
    if (prop == "initial") {
      const ColumnDef& c = m_dw.m_layout->columns[static_cast<size_t>(o->index)];
      Item init;
      if (!v.empty()) {
        // The conversion comes before the first store, so a value that does not fit leaves both
        // the initial item and the attribute as they were.
        auto conv = convert_to_column(Item(v), c.type, c.scale);
        if (!conv) return "initial value '" + v + "' does not fit the column's type";
        init = *conv;
      }
      m_dw.m_initial[static_cast<size_t>(o->index)] = init;
      m_dw.initial_changed();
    }
    // The attribute keeps the value's text for describe(), while m_initial above holds the item
    // converted to the column's type.
    o->attrs[prop] = v;
    return std::string();
  }

  std::string create() {
    skip_blanks();
    const std::string_view statement = m_s.substr(m_i);
    auto& made = created_before();
    // The end of the statement is not known before it is read, so the key is the whole remaining
    // text. In "create text(name=a) create text(name=b)" the first create is kept with length 12,
    // and a later hit moves the cursor by 12, leaving the second create to run().
    if (const CreatedBefore* before = made.find(statement)) {
      const RuntimeObject& o = *before->object;
      // Whether the name is free depends on this DataWindow and not on the text, so it is checked
      // again on a hit, with the same message read_create() gives.
      if (m_dw.find_object(o.name)) return "an object named '" + o.name + "' already exists";
      m_i += before->length;
      m_dw.m_objects.push_back(std::make_unique<RuntimeObject>(o));
      return std::string();
    }
    const size_t start = m_i;
    std::string err = read_create();
    if (err.empty()) {
      // Only a create that succeeded is kept. The last object is the one read_create() has just
      // added, copied here before a later statement can change it. The key is an owned string
      // because the view ends with the caller's text.
      made.put(std::string(statement),
               {std::make_unique<RuntimeObject>(*m_dw.m_objects.back()), m_i - start});
    }
    return err;
  }

  // Builds the object apart from the DataWindow and adds it as the last step, so an error return
  // on the way leaves no half-made object behind.
  std::string read_create() {
    std::string kind = lower_ascii(name());
    static const std::set<std::string> kinds = {"text", "roundrectangle", "rectangle", "line",
                                                "ellipse"};
    if (!kinds.count(kind)) return "cannot create an object of kind '" + kind + "'";
    if (!expect('(')) return "expected '(' after create " + kind;
    auto o = std::make_unique<RuntimeObject>();
    o->kind = kind == "text" ? ObjectKind::Text : ObjectKind::Drawing;
    o->type = kind;
    o->created = true;
    // The defaults go in before the attributes are read, so the text can replace them. Of an
    // attribute given twice, the last value stays.
    o->attrs["visible"] = "1";
    o->attrs["type"] = kind;
    if (kind == "text") o->attrs["text"] = "";
    while (true) {
      skip_blanks();
      if (m_i >= m_s.size()) return "expected ')' to close create " + kind;
      if (m_s[m_i] == ')') {
        ++m_i;
        break;
      }
      std::string attr = lower_ascii(name());
      if (attr.empty()) return "expected an attribute in create " + kind;
      if (!expect('=')) return "expected '=' after '" + attr + "'";
      std::string v, err;
      if (!value(v, err)) return err;
      o->attrs[attr] = v;
    }
    auto it = o->attrs.find("name");
    if (it == o->attrs.end() || trim(it->second).empty()) return "a created object needs a name";
    o->name = trim(it->second);
    if (m_dw.find_object(o->name)) return "an object named '" + o->name + "' already exists";
    m_dw.m_objects.push_back(std::move(o));
    return std::string();
  }

  std::string destroy() {
    skip_blanks();
    size_t save = m_i;
    std::string n = name();
    // "destroy column x" names the kind first.
    if (iequals(n, "column") || iequals(n, "text") || iequals(n, "compute")) {
      skip_blanks();
      std::string rest = name();
      // The kind word is dropped only when a name follows it, so "destroy text" alone removes an
      // object named text. The kind is not compared with that of the object found.
      if (!rest.empty()) n = rest;
    }
    if (n.empty()) {
      m_i = save;
      return "expected the name of the object to destroy";
    }
    auto& objs = m_dw.m_objects;
    auto it =
        std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return iequals(o->name, n); });
    if (it == objs.end()) return "no object named '" + n + "'";
    // Texts, buttons and drawings can be destroyed; columns and computed fields have to stay.
    if ((*it)->kind == ObjectKind::Column || (*it)->kind == ObjectKind::Compute)
      return "cannot destroy the column or computed field '" + n + "'";
    // This frees the object, so a pointer to it obtained from find_object() must not be used
    // afterwards.
    objs.erase(it);
    return std::string();
  }

  DataWindow& m_dw;
  std::string_view m_s;
  size_t m_i = 0;
};

std::string DataWindow::modify(std::string_view text) {
  // Without a layout even an empty text is an error, and assign() relies on this test when it
  // reads the layout's columns.
  if (!m_layout) return "line 1 column 1: no DataWindow object";
  return ModifyRunner(*this, text).run();
}

Value DataWindow::modify_text(const Value& text) {
  // A null text changes nothing and answers null, which a caller can tell apart from the empty
  // string that means success.
  if (text.is_null()) return Value::null(Kind::String);
  return Value(modify(std::string_view(text.as_string())));
}

// Gives one answer per blank-separated request, in order and joined by line breaks. "!" marks a
// request that cannot be answered and "?" a known property with no value: "a.x b a.tag" gives "5",
// "!" and "?" when x is 5 and tag is not set.
std::string DataWindow::describe(std::string_view text) const {
  std::vector<std::string> answers;
  size_t i = 0;
  while (true) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && !blank(text[i])) ++i;
    std::string req(text.substr(start, i - start));
    size_t dot = req.find('.');
    // Testing the layout here also protects the sparse branch below, which reads it.
    if (dot == std::string::npos || !m_layout) {
      answers.push_back("!");
      continue;
    }
    std::string object = req.substr(0, dot);
    std::string prop = lower_ascii(req.substr(dot + 1));
    if (iequals(object, "datawindow")) {
      if (prop == "objects") {
        std::string names;
        for (size_t k = 0; k < m_objects.size(); ++k) {
          if (k) names += '\t';
          names += m_objects[k]->name;
        }
        answers.push_back(names);
      } else if (prop == "readonly") {
        answers.push_back(m_readonly ? "yes" : "no");
      } else if (prop == "color") {
        answers.push_back(m_color.empty() ? "?" : m_color);
      } else if (prop == "table.filter") {
        answers.push_back(m_filter_text.empty() ? "?" : m_filter_text);
      } else if (prop == "table.sort") {
        answers.push_back(m_sort_text.empty() ? "?" : m_sort_text);
      } else if (prop == "sparse") {
        // The columns whose repeated values are suppressed, tab-separated.
        std::string names;
        for (const std::string& c : m_layout->suppressed) names += (names.empty() ? "" : "\t") + c;
        answers.push_back(names.empty() ? "?" : names);
      } else {
        answers.push_back("!");
      }
      continue;
    }
    const RuntimeObject* o = find_object(object);
    if (!o || !known_property(*o, prop)) {
      answers.push_back("!");
      continue;
    }
    auto it = o->attrs.find(prop);
    answers.push_back(it == o->attrs.end() ? "?" : it->second);
  }
  std::string out;
  for (size_t k = 0; k < answers.size(); ++k) {
    // The separator depends on the position and not on the text so far, so an empty first answer
    // still keeps its line.
    if (k) out += '\n';
    out += answers[k];
  }
  return out;
}

}  // namespace fin::host::dw
