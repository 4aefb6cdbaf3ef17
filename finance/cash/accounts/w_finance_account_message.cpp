// The cash accounts window; see w_finance_account_message.h.
#include "finance/cash/accounts/w_finance_account_message.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/layout_columns.h"
#include "finance/host/sql/dialect.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"

namespace fin::cash {

using host::Event;
using host::gvar;
using host::Value;

namespace {

// Registers the layout of the accounts grid and runs the window around it, with a tree of branches
// beside the accounts of the selected one. Opening the window fills the tree. Selecting a node
// sets il_level and is_branch and retrieves the rows, and inserting reads the same two fields to
// decide whether a row may be added and under which branch. Edits stay in the grid until ue_save
// calls wf_save, which commits or rolls back. register_account_layout has to run before create(),
// which binds the layout by its name.
host::dw::ColumnDef grid_column(const char* name, int width, int tab) {
  host::dw::ColumnDef c = host::schema_column("t_finance_cash_account_message", name);
  c.updatable = true;
  c.width = width;
  c.tab_order = tab;
  // An edit takes no more bytes than its column holds.
  if (c.type == host::dw::ColType::Char) c.edit_limit = c.length;
  return c;
}

}  // namespace

void register_account_layout() {
  host::dw::ColumnDef account = grid_column("c_account_no", 439, 10);
  account.key = true;
  host::dw::ColumnDef branch = grid_column("c_branch_no", 407, 30);
  // The cell shows the branch name from a drop-down list but stores the code, so the limit
  // grid_column takes from the code's length is reset.
  branch.edit_limit = 0;
  branch.edit = host::dw::EditStyle::DropDownDw;
  branch.dddw_object = "dw_base_ie_c_branch_price";
  branch.dddw_display = "c_branch_name";
  branch.dddw_data = "c_branch_no";
  host::dw::LayoutRegistry::add(
      host::dw::LayoutBuilder("dw_finance_account_message")
          .select("SELECT c_account_no, c_account_name, c_branch_no, memo "
                  "FROM t_finance_cash_account_message WHERE c_branch_no LIKE :as_branch_no")
          .arg("as_branch_no", host::dw::ColType::Char)
          .update_table("t_finance_cash_account_message")
          .column(account)
          .column(grid_column("c_account_name", 992, 20))
          .column(branch)
          .column(grid_column("memo", 1216, 40))
          .text("c_account_no_t", "帐户")
          .text("c_account_name_t", "帐户名称")
          .text("c_branch_no_t", "所属分店")
          .text("memo_t", "备注")
          .build());
}

w_finance_account_message::w_finance_account_message()
    : w_parent_basemessage("w_finance_account_message") {
  title = "现金帐户";
}

const host::ScriptTable& w_finance_account_message::table() {
  using W = w_finance_account_message;
  // Built once and shared by all windows of this class. An empty control name stands for the
  // window itself.
  static const host::ScriptTable t(
      "w_finance_account_message", &w_parent_basemessage::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_postopen", &W::ue_postopen),
          host::script("", "resize", &W::resize),
          host::script("", "ue_insert", &W::ue_insert),
          host::script("", "ue_save", &W::ue_save),
          host::script("", "ue_delete", &W::ue_delete),
          host::script("tv_1", "itempopulate", &W::tv_1_itempopulate),
          host::script("tv_1", "selectionchanged", &W::tv_1_selectionchanged),
          host::script("dw_1", "ue_enter_tab", &W::dw_1_ue_enter_tab),
      });
  return t;
}

void w_finance_account_message::create() {
  // The base class makes the controls that the lines below move, bind and hide, so it has to come
  // first.
  w_parent_basemessage::create();
  tv_1->width = 800;
  gb_1->x = 837;
  dw_1->x = 869;
  dw_1->set_dataobject("dw_finance_account_message");
  dw_1->hscrollbar = true;
  dw_1->vscrollbar = true;
  st_vertical->x = 805;
  st_horizontal->x = 901;
  uo_1->visible = false;
  gb_2->visible = false;
  dw_2->visible = false;
}

void w_finance_account_message::show_row_count() {
  uo_statusbar->of_settext(2, "记录数：" + std::to_string(dw_1->dw().rowcount()));
}

long long w_finance_account_message::open(Event&) {
  uo_1->height = 0;
  // The grid needs its transaction before the first retrieve, which a selection in the tree can
  // start.
  dw_1->settransobject_sqlca();
  ii_tab1 = wf_dw_getmaxtab(*dw_1, ii_tab1);
  ii_tab2 = wf_dw_getmaxtab(*dw_2, ii_tab2);
  wf_set_statusbar(0);
  show_row_count();
  // The script runs at once, so the tree is filled before the branch login is looked at.
  trigger_event("ue_postopen");
  // Decided once: an operator at a branch browses every branch but
  // changes nothing on screen.
  if (gvar.branch_login()) {
    for (const char* item : {"增加", "删除", "保存"}) {
      dw_toolbar->of_set_property(item, "visible", false);
    }
    dw_1->modify("datawindow.readonly=yes");
  }
  return 0;
}

void w_finance_account_message::ue_postopen(Event&) {
  host::TreeViewItem root;
  root.label = "机构";
  root.data = std::string("BRANCH_INFO");
  root.children = true;
  root.pictureindex = 1;
  root.selectedpictureindex = 3;
  const long handle = tv_1->insertitemlast(0, root);
  // Without a root there is nothing to hang the branches under.
  if (handle == -1) return;
  wf_init_tv(handle);
  tv_1->expanditem(handle);
}

// Adds the second level of the tree: first the "ALL" node, then one node for each branch with a
// two-character code. The data of a node is the code that tv_1_selectionchanged later retrieves
// by. Code "01" with the name "A" becomes the label "[01]A" with the data "01".
void w_finance_account_message::wf_init_tv(long al_handle) {
  auto add = [&](std::string label, std::string data) {
    host::TreeViewItem item;
    item.label = std::move(label);
    item.data = std::move(data);
    item.children = true;
    item.pictureindex = 2;
    item.selectedpictureindex = 3;
    tv_1->insertitemlast(al_handle, item);
  };
  add("[ALL]所有机构", "ALL");
  const host::sql::Translation select = host::sql::translate(
      "SELECT c_branch_no, c_branch_name FROM t_base_branch_message WHERE len(c_branch_no) = 2");
  host::sql::Cursor cur_branch(host::sqlca(), select.ok ? select.text : std::string());
  host::sql::open(cur_branch, host::sqlca(), {});
  Value code = Value::null(host::Kind::String);
  Value name = Value::null(host::Kind::String);
  // Any result other than 0 ends the loop, the end of the rows included.
  while (host::sql::fetch_into(cur_branch, host::sqlca(), {&code, &name}) == 0) {
    add("[" + (code.is_null() ? std::string() : code.as_string()) + "]" +
            (name.is_null() ? std::string() : name.as_string()),
        code.is_null() ? std::string() : code.as_string());
  }
  cur_branch.close();
}

// Fits the group box to the tree and the grid into the box. With a box height of 1000 the grid
// starts 70 below its top and is 900 high, which leaves 30 underneath. In width, create() put the
// grid 32 to the right of the box, so 38 of the 70 remain on the right.
long long w_finance_account_message::resize(Event&) {
  tv_1->width = 800;
  gb_1->y = tv_1->y;
  gb_1->height = tv_1->height;
  dw_1->y = gb_1->y + 70;
  dw_1->height = gb_1->height - 100;
  dw_1->width = gb_1->width - 70;
  return 0;
}

void w_finance_account_message::ue_insert(Event&) {
  // Level 1 is the root, which stands for no single branch, so a new account could not be given
  // one.
  if (il_level == 1) {
    host::messagebox(gvar.apptitle, "请先选择要增加的帐户所属分店!");
    return;
  }
  // Still empty if no node has been selected yet; the account then goes under "ALL".
  if (is_branch.empty()) is_branch = "ALL";
  dw_1->dw().setfocus();
  const long row = wf_dw_insert(*dw_1);
  wf_set_astatus();
  dw_1->setitem(row, "c_branch_no", host::dw::Item(is_branch));
  dw_1->dw().setcolumn("c_account_no");
  dw_1->setcolumn("c_account_no");
}

// Returns 1 when saved, 0 when the grid refuses the entry being typed, and -1 when the right is
// missing or the update fails. ii_saveexit is set here only once an update was tried; ue_save sets
// it to -1 for the other two results.
int w_finance_account_message::wf_save() {
  if (wf_check_save_right() == -1) return -1;
  // Text still in the edit field is not in the row yet, so it must be accepted before update() or
  // it would not be saved.
  if (dw_1->accepttext() == -1) return 0;
  host::sql::Transaction& tx = host::sqlca();
  if (dw_1->dw().update() == 1) {
    tx.commit();
    ii_saveexit = 1;
    return 1;
  }
  tx.rollback();
  ii_saveexit = -1;
  return -1;
}

void w_finance_account_message::ue_save(Event&) {
  if (wf_check_change() == -1) return;
  const int rc = wf_save();
  if (rc != 1) {
    ii_saveexit = -1;
    return;
  }
  ii_saveexit = 1;
  wf_set_statusbar(0);
  host::messagebox(gvar.apptitle, "保存成功！");
}

// Takes the row out of the grid only. The database changes when wf_save runs update(), so a
// deletion has to be saved like any other edit. Row 0 means that there is no current row.
void w_finance_account_message::ue_delete(Event&) {
  const long row = dw_1->getrow();
  if (row > 0) dw_1->dw().deleterow(row);
}

long long w_finance_account_message::dw_1_ue_enter_tab(Event&) {
  // Relies on the highest tab number that open() stored in ii_tab1.
  wf_set_tab(*dw_1, 1, ii_tab1, dw_1->dw().getcolumnname());
  return 1;
}

// Adds no nodes; it only notes the level of the node being opened.
long long w_finance_account_message::tv_1_itempopulate(Event& e) {
  host::TreeViewItem item;
  if (tv_1->getitem(static_cast<long>(e.arg_long(0)), item) == -1) return 0;
  il_level = item.level;
  return 0;
}

long long w_finance_account_message::tv_1_selectionchanged(Event& e) {
  // The arguments are the handles of the old and the new node. On -1 the level, the branch and the
  // rows stay as they were.
  if (wf_tv_change(static_cast<long>(e.arg_long(0)), static_cast<long>(e.arg_long(1))) == -1) {
    return 0;
  }
  host::TreeViewItem item;
  if (tv_1->getitem(static_cast<long>(e.arg_long(1)), item) == -1) return 0;
  il_level = item.level;
  const std::string code = host::as_string(item.data);
  if (il_level == 2) {
    is_branch = code;
    // The code serves as a LIKE pattern without wildcards, so the "ALL" node lists only accounts
    // stored under "ALL", not those of every branch.
    dw_1->dw().retrieve({Value(code)});
  } else if (il_level == 1) {
    is_branch = "ALL";
    // The root does list the accounts of every branch, since "%" matches any code.
    dw_1->dw().retrieve({Value("%")});
  }
  show_row_count();
  return 0;
}

}  // namespace fin::cash
