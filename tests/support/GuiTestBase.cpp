#include "GuiTestBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace zqb::test {

GuiFixture::GuiFixture()
{
    context.seams = seams.seams(&db.clock);
    context.dm = db.dm.get();
    context.state = &db.state;
    context.main = &hooks;
    // No test reaches the network: the login banner stays blank.
    context.install.webHost.clear();
}

void whenModal(const char* className, std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const QByteArray wanted(className ? className : "");
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, wanted, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && (wanted.isEmpty() || wanted == modal->metaObject()->className() ||
                                             modal->inherits(wanted.constData()))) {
            timer->stop();
            timer->deleteLater();
            fn(modal);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            qWarning("whenModal: no modal %s appeared", wanted.constData());
        }
    });
    timer->start(10);
}

} // namespace zqb::test
