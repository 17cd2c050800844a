#pragma once
// The context-menu items the member, account and list windows share: state,
// pinyin code, use count and the money-flow journal.
#include "store/ui/ListWindow.h"

namespace zqb {

// "启用 &S" and "停用 &E": myState on the row, then reload.
void addStateItems(ListWindow& window, const QString& table);
// "修改拼音码 &P": the pinyin-code dialog for the row, then reload.
void addPinyinItem(ListWindow& window, const QString& table, bool separatorBefore = false);
// "修改记账次数 &A": the use-count dialog for the row (it needs a name), then reload.
void addUseCountItem(ListWindow& window, const QString& table);
// The journal on this member or account; disabled while there is no journal window.
void addJournalItem(ListWindow& window, const QString& text, bool member);

} // namespace zqb
