/*
 * Paints the icon from shapes measured as fractions of the edge length, so one drawing serves each
 * size. image() does the painting, pixmap() converts its result, and icon() collects seven sizes.
 */
#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap AppIcon::pixmap(int size)
{
    return QPixmap::fromImage(image(size));
}

QImage AppIcon::image(int size)
{
    QImage pm(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // A rounded badge in the program's blue.
    QLinearGradient back(0, 0, 0, s);
    back.setColorAt(0, QColor(72, 104, 188));
    back.setColorAt(1, QColor(38, 58, 128));
    // The outline is size / 32 but at least one pixel: 1 at size 16, 4 at 128.
    p.setPen(QPen(QColor(24, 36, 90), qMax(1.0, s / 32)));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);

    // A gavel: head and handle, turned.
    p.save();
    p.translate(s * 0.52, s * 0.46);
    p.rotate(-40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 212, 120));
    p.drawRoundedRect(QRectF(-s * 0.26, -s * 0.13, s * 0.52, s * 0.26), s * 0.05, s * 0.05);
    p.setBrush(QColor(214, 160, 70));
    p.drawRect(QRectF(-s * 0.05, s * 0.1, s * 0.1, s * 0.4));
    // Also brings back the outline pen, which the block is drawn with.
    p.restore();

    // The block it strikes.
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.74, s * 0.34, s * 0.1), s * 0.03, s * 0.03);
    p.end();
    return pm;
}

QIcon AppIcon::icon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addPixmap(pixmap(size));
    }
    return icon;
}
