// The host's menu definitions; see menus.h.
#include "finance/host/framework/menus.h"

#include <map>

namespace fin::host {

namespace {

MenuItem item(std::string text, std::string event) {
  return MenuItem{"", std::move(text), std::move(event), {}};
}

std::vector<MenuItem> bill_items(std::string_view generate_event, bool regenerate_item) {
  std::vector<MenuItem> v{
      item("新增", "ue_new"),        item("保存", "ue_save"),
      item("审核", "ue_approve"),    item("作废", "ue_deletesheet"),
      item("打印", "ue_print"),      item("明细打印", "ue_printdetail"),
      item("明细", "ue_showdetail"), item("账款生成", std::string(generate_event)),
  };
  if (regenerate_item) v.push_back(item("重新生成", "ue_generate"));
  for (auto& i : std::vector<MenuItem>{item("商品", ""), item("编辑", ""), item("相关", ""),
                                       item("增加", "ue_insert"), item("删除", "ue_delete"),
                                       item("反审核", ""), item("退出", "close")}) {
    v.push_back(std::move(i));
  }
  return v;
}

std::vector<MenuItem> search_items() {
  return {item("查询", "ue_query"), item("过滤", "ue_filter"), item("排序", "ue_sort"),
          item("打印", "ue_print"), item("退出", "close")};
}

const std::map<std::string, MenuDef, std::less<>>& menus() {
  static const std::map<std::string, MenuDef, std::less<>> all = [] {
    std::map<std::string, MenuDef, std::less<>> m;
    auto add = [&m](std::string name, std::vector<MenuItem> items) {
      m.emplace(name, MenuDef{name, std::move(items)});
    };
    add("m_parent_bill", bill_items("ue_generate", false));
    add("m_parent_bill_cp", bill_items("ue_generate", false));
    add("m_parent_bill_sp", bill_items("ue_generate", false));
    add("m_parent_bill_dx", bill_items("ue_compute", true));
    add("m_fm_bill_ds", bill_items("ue_generate", false));
    for (const char* n : {"m_base_toolbar_search", "m_base_toolbar_search_fin",
                          "m_base_toolbar_search_fin_rp", "m_base_toolbar_search_fin_zp"}) {
      add(n, search_items());
    }
    add("m_base_toolbar_message",
        {item("增加", "ue_insert"), item("删除", "ue_delete"), item("保存", "ue_save"),
         item("查找", "ue_find"), item("自动增加", ""), item("自动编码", ""),
         item("退出", "close")});
    add("m_public_popmenu", {MenuItem{"m_sheet",
                                      "单据",
                                      "",
                                      {MenuItem{"m_insert", "增加", "ue_insert", {}},
                                       MenuItem{"m_delete", "删除", "ue_delete", {}},
                                       MenuItem{"m_find", "查找", "ue_find", {}},
                                       MenuItem{"m_sort", "排序", "ue_sort", {}},
                                       MenuItem{"m_print", "打印", "ue_print", {}}}}});
    return m;
  }();
  return all;
}

void collect(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
  for (const auto& i : items) {
    if (i.items.empty()) {
      out.push_back(&i);
    } else {
      collect(i.items, out);
    }
  }
}

}  // namespace

const MenuDef* find_menu(std::string_view name) {
  const auto& m = menus();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

std::vector<const MenuItem*> menu_leaves(const MenuDef& menu) {
  std::vector<const MenuItem*> out;
  collect(menu.items, out);
  return out;
}

}  // namespace fin::host
