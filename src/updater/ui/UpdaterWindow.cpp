/*
 * Builds the updater's window and drives a check followed by an upgrade. A check gets the newer
 * entries from the session, fills the table and keeps them in m_rows; an upgrade hands m_rows back
 * to the session, which reports through rowState, rowsDone and replaceFile, while the transfer's
 * signals move the upper bar. Both handlers wait for the session's result, yet a close can arrive
 * in the meantime, so m_upgrading and m_closeWhenDone settle whether it is refused, postponed or
 * carried out.
 */
#include "updater/ui/UpdaterWindow.h"

#include "updater/Unpack.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The picture lives in this static library, so its resources are
// registered by hand.
static void initUpdaterResources()
{
    // The macro declares a function of its own, so it must be used outside every namespace; that
    // is why this helper stands before zqb::updater.
    Q_INIT_RESOURCE(updater);
}

namespace zqb::updater {
namespace {

// Scales the SVG to the given size. A new QPixmap has undefined contents, so it is made
// transparent first; otherwise stray pixels would show wherever the picture paints nothing.
QPixmap picture(const QSize& size)
{
    initUpdaterResources();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/updater/picture.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QString installFailedText(const UpgradeOutcome& outcome)
{
    // The cases differ in what the user is told about the old files: Failed says they are
    // unchanged, Mixed says that some could not be restored.
    switch (outcome.installError) {
    case UnzipResult::Failed:
        return QStringLiteral(
            "升级文件 %1 不能放入程序文件夹，没有安装！原来的文件没有改动，请检查程序文件夹后重新升级。")
            .arg(outcome.failedArchive);
    case UnzipResult::Mixed:
        // Not necessarily an archive of the list: the name would say nothing.
        return QStringLiteral("升级没有完成，部分原来的文件没能恢复！请检查程序文件夹后重新升级。");
    // Any other error value, including one added to the enum later, reads as a damaged or unsafe
    // archive.
    default:
        return QStringLiteral("升级文件 %1 已损坏或含有不安全的内容，没有安装！请稍后重新升级。")
            .arg(outcome.failedArchive);
    }
}

// Fits a 64-bit byte count into a progress bar's int: -1 becomes 0, and 3,000,000,000 becomes
// 2,147,483,647 instead of wrapping to a negative number.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

// The session is given m_transfer, so the class must keep declaring m_transfer before m_session:
// members are built in that order and destroyed in reverse. The window hints leave out the
// minimise and maximise buttons, in keeping with the fixed size.
UpdaterWindow::UpdaterWindow(const QString& programFolder, const Seams& seams, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
    , m_seams(seams)
    , m_session(programFolder, UpdaterSettings::load(programFolder), m_transfer)
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(kUpdaterTitle);
    setFixedSize(650, 350);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(8, 8, 8, 4);
    row->setSpacing(10);

    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture(QSize(120, 240)));
    Image1->setAlignment(Qt::AlignTop);
    Image1->setAccessibleName(QStringLiteral("竹桥宝"));
    row->addWidget(Image1);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    row->addLayout(right, 1);

    Label1 = new QLabel(QStringLiteral("注意：竹桥宝升级前，请将 竹桥宝 数据备份！"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #c62828;"));
    right->addWidget(Label1);

    auto* contact = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("如有疑问请与我们联系。"), central);
    Label2->setObjectName(QStringLiteral("Label2"));
    contact->addWidget(Label2);
    Label3 = new QLabel(central);
    Label3->setObjectName(QStringLiteral("Label3"));
    // The href is a mere placeholder: a click arrives through linkActivated at Label3Click, which
    // takes the address from the settings. The host is escaped because the label shows rich text.
    Label3->setText(QStringLiteral("<a href=\"home\" style=\"color: blue; text-decoration: underline;\">%1</a>")
                        .arg(m_session.settings().webHost.toHtmlEscaped()));
    Label3->setTextFormat(Qt::RichText);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setAccessibleName(m_session.settings().webHost);
    connect(Label3, &QLabel::linkActivated, this, [this] { Label3Click(); });
    contact->addWidget(Label3);
    contact->addStretch(1);
    right->addLayout(contact);

    ListView1 = new QTreeWidget(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("升级文件列表"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setHeaderLabels(
        { QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"), QStringLiteral("URL"), QStringLiteral("State") });
    // The widths add up to 460, which fits the roughly 504 pixels left of 650 after the margins,
    // the spacing and the 120-pixel picture.
    const int widths[] = { 80, 70, 80, 150, 80 };
    for (int i = 0; i < 5; ++i)
        ListView1->setColumnWidth(i, widths[i]);
    ListView1->header()->setStretchLastSection(false);
    right->addWidget(ListView1, 1);

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("下载进度"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(14);
    ProgressBar1->setValue(0);
    right->addWidget(ProgressBar1);
    ProgressBar2 = new QProgressBar(central);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setAccessibleName(QStringLiteral("升级进度"));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedHeight(14);
    ProgressBar2->setValue(0);
    right->addWidget(ProgressBar2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("检测"), central);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("升级"), central);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn2->setAutoDefault(true);
    // Disabled until a check has put something into m_rows.
    BitBtn2->setEnabled(false);
    BitBtn3 = new QPushButton(QStringLiteral("退出"), central);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* button : { BitBtn1, BitBtn2, BitBtn3 }) {
        button->setMinimumWidth(80);
        buttons->addWidget(button);
    }
    right->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    status(QStringLiteral("就绪..."));

    connect(&m_transfer, &Transfer::workBegin, this, [this](qint64 expected) {
        // An unknown size shows as a busy bar.
        ProgressBar1->setRange(0, clampedInt(expected));
        ProgressBar1->setValue(0);
    });
    // With an unknown size the maximum is 0 and the busy display is left alone. Otherwise the
    // value is capped, because QProgressBar ignores values beyond its maximum and would stop short
    // of the end if more bytes came than announced.
    connect(&m_transfer, &Transfer::work, this, [this](qint64 received) {
        if (ProgressBar1->maximum() > 0)
            ProgressBar1->setValue(std::min(clampedInt(received), ProgressBar1->maximum()));
    });
    connect(&m_transfer, &Transfer::workEnd, this, [this] {
        // Leaves the range of 0 to 0, or the bar would go on looking busy after a transfer of
        // unknown size.
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(0);
    });
}

UpdaterWindow::~UpdaterWindow() = default;

void UpdaterWindow::status(const QString& text)
{
    statusBar()->showMessage(text);
}

// A failed check keeps the earlier table and m_rows; a successful one replaces both, even with an
// empty list.
void UpdaterWindow::BitBtn1Click()
{
    const QDate today = m_seams.clock->today();
    m_session.prepareCheck(today);
    status(QStringLiteral("检测升级文件..."));
    // Keeps a second check from starting during this one. The exit button stays enabled, so the
    // user can still leave; closeEvent then cancels the transfer.
    BitBtn1->setEnabled(false);
    // Not startable while the index is on its way.
    const bool upgradeWas = BitBtn2->isEnabled();
    BitBtn2->setEnabled(false);
    const std::optional<QList<IndexEntry>> newer = m_session.fetchNewer();
    // No value means the fetch failed, whereas an empty list is a successful check that found
    // nothing to install.
    if (!newer) {
        status(m_session.timedOut() ? QStringLiteral("检测升级文件失败：服务器响应太慢，已超时!")
                                    : QStringLiteral("检测升级文件失败!"));
        BitBtn1->setEnabled(true);
        // The rows of the previous check are still there, so the button goes back to what it was
        // instead of simply being enabled.
        BitBtn2->setEnabled(upgradeWas);
        closeIfAsked();
        return;
    }
    status(QStringLiteral("分析升级文件..."));
    ListView1->clear();
    // The table is filled in the order of m_rows, because rowState finds an item by its position
    // alone.
    m_rows = *newer;
    for (const IndexEntry& entry : m_rows) {
        auto* item = new QTreeWidgetItem(ListView1,
            { entry.name, entry.size, entry.dateText, entry.url, QStringLiteral("No update") });
        item->setToolTip(3, entry.url);
    }
    if (!m_rows.isEmpty())
        BitBtn2->setEnabled(true);
    else
        m_seams.messages->information(QStringLiteral("没有升级文件列表，竹桥宝不用升级！"), QStringLiteral("信息"));
    m_session.DelFiles();
    status(QStringLiteral("就绪..."));
    BitBtn1->setEnabled(true);
    closeIfAsked();
}

// Upgrades the rows of the last check and acts on the outcome. Only Installed, with or without
// failed downloads, goes on to the hand-over and closes the window; the other results make it
// ready for another try, unless a close was asked for during a cancelled transfer.
void UpdaterWindow::BitBtn2Click()
{
    // The method is public, so the disabled button alone would not keep out a second run or one
    // without rows.
    if (m_upgrading || m_rows.isEmpty())
        return;
    m_upgrading = true;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    status(QStringLiteral("正在下载升级文件..."));
    // One step for each entry: with 4 rows, rowsDone(1) fills a quarter of the bar.
    ProgressBar2->setRange(0, int(m_rows.size()));
    ProgressBar2->setValue(0);
    const UpgradeOutcome outcome = m_session.upgrade(m_rows, *this);
    // Must be cleared before the close() at the end, which closeEvent would otherwise refuse.
    m_upgrading = false;
    auto ready = [this] {
        ProgressBar2->setValue(0);
        status(QStringLiteral("就绪..."));
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
        BitBtn3->setEnabled(true);
    };
    switch (outcome.result) {
    case UpgradeOutcome::Result::AccountRunning:
        ready();
        m_seams.messages->warning(QStringLiteral("竹桥宝 正在运行，请先退出竹桥宝再升级！"), QStringLiteral("警告"));
        return;
    case UpgradeOutcome::Result::Cancelled:
        ready();
        closeIfAsked();
        return;
    case UpgradeOutcome::Result::InstallFailed:
        // The message comes before ready(), so the bar and the disabled buttons keep their state
        // until the user has confirmed it.
        m_seams.messages->error(installFailedText(outcome), QStringLiteral("错误"));
        ready();
        return;
    case UpgradeOutcome::Result::Installed:
        break;
    }
    // Installed may still mean that some downloads failed; anyError then selects a text asking for
    // another upgrade, and timedOut picks its wording.
    m_seams.messages->information(!outcome.anyError ? QStringLiteral("恭喜！恭喜！ 竹桥宝 升级完成！ ^_^ ")
            : outcome.timedOut ? QStringLiteral("部分升级文件下载超时（服务器响应太慢），请稍后重新升级！")
                               : QStringLiteral("部分升级文件下载失败，请稍后重新升级！"),
        QStringLiteral("信息"));
    ready();
    const QString pelican = QDir(m_session.folder()).filePath(programFileName(QStringLiteral("Pelican")));
    // Without the sibling program the hand-over is skipped and the window just closes.
    if (QFileInfo(pelican).isFile())
        m_seams.shell->startDetached(pelican, {}, m_session.folder());
    m_ended = true;
    close();
}

void UpdaterWindow::BitBtn3Click()
{
    close();
}

void UpdaterWindow::Label3Click()
{
    m_seams.shell->openUrl(m_session.settings().homePage());
}

// The transfer is tested first because m_upgrading is also set while archives download; the other
// order would refuse the close without cancelling anything.
void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    // Closing during a transfer cancels it; nothing is installed then. While
    // archives are being installed the window stays until they are done.
    if (m_transfer.busy()) {
        m_transfer.cancel();
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    if (m_upgrading) {
        event->ignore();
        return;
    }
    event->accept();
}

// The close is queued so that it runs after the click handler that called this has returned, not
// in the middle of it.
void UpdaterWindow::closeIfAsked()
{
    if (m_closeWhenDone)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// A row without an item is ignored. repaint() draws at once, so the new state shows even if the
// session does not return to the event loop before its next step.
void UpdaterWindow::rowState(int row, const QString& state)
{
    if (QTreeWidgetItem* item = ListView1->topLevelItem(row))
        item->setText(4, state);
    ListView1->repaint();
}

void UpdaterWindow::rowsDone(int done)
{
    ProgressBar2->setValue(done);
    ProgressBar2->repaint();
}

// The session waits for the answer in the middle of the upgrade; anything but Yes gives false.
bool UpdaterWindow::replaceFile(const QString& name)
{
    return m_seams.messages->question(replaceQuestionText(name), kReplaceCaption);
}

} // namespace zqb::updater
