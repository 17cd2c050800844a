/*
 * Draws a bundled SVG into transparent pixmaps of five sizes and returns them together as one
 * icon.
 */
#include "app/ui/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in a static library; their resource must be pulled in.
static void initIconResource()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stays outside zqb.
    Q_INIT_RESOURCE(icons);
}

namespace zqb {

QIcon svgIcon(const QString& name)
{
    static const bool loaded = (initIconResource(), true);
    Q_UNUSED(loaded);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QIcon icon;
    // A name without a valid picture gives a null icon.
    if (!renderer.isValid())
        return icon;
    for (const int size : { 24, 40, 64, 80, 128 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace zqb
