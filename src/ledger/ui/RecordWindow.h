#pragma once
// The record window of the bookkeeping: the list of a kind's records under
// its filter with the totals line, the entry panel whose date and names show
// as bound text while browsing and as inputs while a record is entered or
// edited, the navigator and 新增 / 修改 / 保存 / 取消 / 删除 / 查询 / 退出 with
// Browse / New / Edit. Each window is a RecordKind (the operations' half)
// and a RecordWindowSpec (its texts); every save and delete is one action.
#include "ledger/Ledger.h"
#include "store/ui/EditWindow.h"

#include <functional>

class QAction;
class QLabel;

namespace zqb {

// A field of the entry panel as its key makes it: the date, a name picked or
// typed from the list of pick, the amount, the remark on a line of its own.
// key: Date, Category or Counterparty, Account, ToAccount, Member, Amount,
// Remark; caption: the list column it shows while browsing.
EntryField recordField(Field key, QString label, QString caption, PickKind pick = PickKind::Family);

// A right-click filter command: "本月记账 &B", "未还债务 &D", "全部记账 &A" …
struct FilterCommand {
    enum Filter { ThisMonth, History, Outstanding, Settled, All };
    QString text, objectName;
    Filter filter;
};

struct RecordWindowSpec : EditWindowSpec {
    QList<FilterCommand> filters;
    bool deleteAll = false;      // "全部删除 &D" after the filters
    QString queryCaption;        // the filter dialog: "收入查询"
    QString dateCheck;           // its date box: "收入日期"
    QString categoryCheck;       // its category box; empty: none
    bool accountCheck = true;    // an account box in the filter dialog
};

class RecordWindow : public EditWindow {
    Q_OBJECT
public:
    // The list and the totals line under the current filter.
    void Ref();
    void setFilter(const RecordFilter& filter);
    QString totalsText() const;
    const RecordKind& kind() const { return m_kind; }
    // The current record's ID; 0 when the list is empty.
    qint64 currentId() const;

    // Right-click items of a window's own steps (还债, 增加…): before the
    // filter commands, or after them; run only while browsing a record.
    QAction* addStepItem(const QString& text, const QString& objectName, std::function<void()> run,
                         bool separatorAfter = false);
    QAction* addTrailingItem(const QString& text, const QString& objectName, std::function<void()> run);

protected:
    RecordWindow(const WindowContext& context, const RecordKind& kind, RecordWindowSpec spec,
                 QWidget* parent = nullptr);
    // After a new record is stored and listed (the expense cap).
    virtual void afterNewSaved(const RecordValues&) { }
    void showEvent(QShowEvent* event) override;

    const RecordKind& m_kind;
    RecordWindowSpec m_spec;

private:
    void buildMenu();
    QAction* makeItem(const QString& text, const QString& objectName, std::function<void()> run);
    RecordValues typed() const;
    void setTyped(const RecordValues& values);
    void focusDate();
    void refillLookups();
    // After a save: only the lists that may have changed are read again, the
    // ones a typed name was missing from, and under a use-count order the
    // lists whose counts a new record raised.
    QList<PickKind> unlistedNames(const RecordValues& values) const;
    void refillAfterSave(const QList<PickKind>& unlisted, bool countsRaised);
    void ButNewClick() override;
    void ButMedClick() override;
    void ButSaveClick() override;
    void ButSaveEditClick() override;
    void ButDelClick() override;
    void ButQueryClick();
    void D2Click();

    RecordFilter m_filter;
    RecordValues m_snapshot;     // taken by 修改, the only source of the reversal
    bool m_shown = false;
    QAction* m_firstFilter = nullptr;
    QLabel* m_count;
    QLabel* m_sum;
};

} // namespace zqb
