#pragma once
// The updater's window: the check ("检测"), the upgrade ("升级") and the
// hand-over to the maker's sibling program at the end.
#include "updater/Transfer.h"
#include "updater/UpdateSession.h"
#include "updater/UpdaterSeams.h"

#include <QMainWindow>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zqb::updater {

class UpdaterWindow final : public QMainWindow, private UpgradeObserver {
    Q_OBJECT
public:
    UpdaterWindow(const QString& programFolder, const Seams& seams, QWidget* parent = nullptr);
    ~UpdaterWindow() override;

    void BitBtn1Click(); // 检测
    void BitBtn2Click(); // 升级
    void BitBtn3Click(); // 退出
    void Label3Click();

    Transfer& transfer() { return m_transfer; }
    // Whether the upgrade has ended the program.
    bool ended() const { return m_ended; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rowState(int row, const QString& state) override;
    void rowsDone(int done) override;
    bool replaceFile(const QString& name) override;
    void status(const QString& text);
    void closeIfAsked();

    Seams m_seams;
    Transfer m_transfer;
    UpdateSession m_session;
    QList<IndexEntry> m_rows;
    bool m_upgrading = false;
    bool m_closeWhenDone = false;
    bool m_ended = false;

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QTreeWidget* ListView1;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
};

} // namespace zqb::updater
