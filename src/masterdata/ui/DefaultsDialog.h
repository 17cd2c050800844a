#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace zqb {

class LookupCombo;

// The book's default items, display switches and start-up reminder switches;
// saving puts them into the open book at once.
class DefaultsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DefaultsDialog(const WindowContext& context, QWidget* parent = nullptr);

private:
    void FormShow();
    void ButSaveClick();

    WindowContext m_context;
    // 家庭成员, 账户名称, 收入类别, 支出类别, 投资类别, 往来人员
    std::array<LookupCombo*, 6> m_lookups {};
    std::array<QCheckBox*, 6> m_empty {};
    // D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T
    std::array<QCheckBox*, 8> m_switches {};
};

} // namespace zqb
