/*
 * Paints a small round-cornered close button over a patch of the back colour and turns mouse input
 * into a clicked signal. The mouse handlers record hover and press in two flags and request a
 * repaint; paintEvent picks the gradient from those flags, pressed winning over hot. A click takes
 * a left press followed by a left release inside the widget, and the signal carries the index
 * given at construction.
 */
#include "AlertCloseGlyph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

AlertCloseGlyph::AlertCloseGlyph(QWidget* box, qint16 index)
    : QWidget(box)
    , m_index(index)
{
    setCursor(Qt::PointingHandCursor);
    // An explicit hide keeps the glyph from appearing along with its parent; it needs a show of
    // its own.
    hide();
}

void AlertCloseGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const quint32 color = m_backColor;
    // Red is the low byte: the default 0xFFC0C0 gives red 192, green 192, blue 255.
    painter.fillRect(rect(), QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF button = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = button.width() / 4;
    QLinearGradient fill(button.topLeft(), button.bottomLeft());
    const QColor top = m_pressed ? QColor(170, 30, 25) : m_hot ? QColor(240, 95, 80) : QColor(224, 72, 58);
    const QColor bottom = m_pressed ? QColor(140, 20, 15) : m_hot ? QColor(200, 40, 30) : QColor(178, 34, 24);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(QColor(120, 20, 15), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(button, radius, radius);

    const double inset = button.width() * 0.3;
    const QRectF cross = button.adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(Qt::white, qMax(1.5, button.width() / 8), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void AlertCloseGlyph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void AlertCloseGlyph::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    // Letting go outside the glyph cancels the click, though the pressed look is cleared either
    // way.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_index);
}

void AlertCloseGlyph::enterEvent(QEnterEvent*)
{
    m_hot = true;
    update();
}

void AlertCloseGlyph::leaveEvent(QEvent*)
{
    m_hot = false;
    update();
}
