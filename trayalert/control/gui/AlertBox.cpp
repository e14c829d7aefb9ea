/*
 * Shows one alert as a widget that can switch between child of the control and desktop window. The
 * geometry in twips is the master copy, and the pixel geometry is derived from it after each move
 * or switch. The frame width is looked up from the window style whenever it is needed, so
 * painting, hit testing and mouse positions follow a style change. The surface is a separate image
 * that keeps its size until prepareSurface runs again, and painting fills the gap in between.
 */
#include "AlertBox.h"

#include "AlertDesktop.h"
#include "WindowStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace
{
// The values add up, so left and right held together give 3; other buttons add nothing.
qint16 buttonMask(Qt::MouseButtons buttons)
{
    qint16 mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

qint16 shiftMask(Qt::KeyboardModifiers modifiers)
{
    qint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

// The smallest box the sizing frame lets the user make.
constexpr int MinimumPixels = 24;
} // namespace

AlertBox::AlertBox(QWidget* control, qint16 index, double twipsPerPixel)
    : QWidget(control)
    , m_control(control)
    , m_index(index)
    , m_twipsPerPixel(twipsPerPixel)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    // Mouse tracking brings moves with no button held, which the moved signal and the frame
    // cursors need.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Alert %1").arg(index));
    hide();
}

quint32 AlertBox::hwnd()
{
    return WindowStyle::handleOf(this);
}

void AlertBox::ZOrder(int position)
{
    if (position == 0)
        raise();
    else
        lower();
}

int AlertBox::framePixels() const
{
    // The style is a dynamic property on the widget; while it is not set it reads as 0, which
    // means no frame.
    return (property("nxWindowStyle").toUInt() & WindowStyle::WS_THICKFRAME) ? SizingFramePixels : 0;
}

void AlertBox::moveTwips(double left, double top, double width, double height)
{
    m_geometry = QRectF(left, top, width, height);
    applyGeometry();
}

void AlertBox::applyGeometry()
{
    // On the desktop the twips count from the top left of the screen area, in the control from its
    // own corner. At 15 twips per pixel a left of 1000 lands on pixel 67.
    const QPoint origin = m_onDesktop ? AlertDesktop::current().screenPixels().topLeft() : QPoint();
    const int left = qRound(m_geometry.left() / m_twipsPerPixel);
    const int top = qRound(m_geometry.top() / m_twipsPerPixel);
    // A window cannot be empty: a box of height 0 is one pixel high.
    const int width = qMax(1, qRound(m_geometry.width() / m_twipsPerPixel));
    const int height = qMax(1, qRound(m_geometry.height() / m_twipsPerPixel));
    setGeometry(QRect(origin + QPoint(left, top), QSize(width, height)));
}

void AlertBox::prepareSurface()
{
    // At 15 twips per pixel, a box 3000 twips wide with a 4-pixel frame gets 192 pixels: 200 less
    // 8. A box smaller than its frame would come out negative, so 0 is the floor, and the image is
    // then null. Earlier drawing is discarded, so this belongs before painting an alert, not
    // after.
    const int width = qMax(0, qRound(innerWidthTwips() / m_twipsPerPixel));
    const int height = qMax(0, qRound(innerHeightTwips() / m_twipsPerPixel));
    m_surface.twipsPerPixel = m_twipsPerPixel;
    m_surface.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_surface.image.fill(Qt::white);
    m_surface.currentX = 0;
    m_surface.currentY = 0;
}

void AlertBox::toDesktop()
{
    const QRectF geometry = m_geometry;
    // Changing the parent hides the widget, so the caller has to show it again. On the desktop the
    // box has no Qt parent that would delete it; m_control still remembers where it goes back to.
    setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Must be set before applyGeometry, which picks the origin by it.
    m_onDesktop = true;
    m_geometry = geometry;
    applyGeometry();
}

void AlertBox::toControl()
{
    const QRectF geometry = m_geometry;
    setParent(m_control, Qt::Widget);
    m_onDesktop = false;
    m_geometry = geometry;
    applyGeometry();
}

bool AlertBox::event(QEvent* event)
{
    if (event->type() == WindowStyle::FrameChanged) {
        // Children keep their places in the inner area, which moves with the frame.
        const int frame = framePixels();
        // Only the difference to the last frame counts: going from 0 to 4 moves children by 4
        // pixels each way, and a repeated event with the same frame moves nothing.
        const QPoint shift(frame - m_shownFrame, frame - m_shownFrame);
        m_shownFrame = frame;
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->move(widget->pos() + shift);
        }
        update();
        return true;
    }
    return QWidget::event(event);
}

void AlertBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int frame = framePixels();
    // Whatever the surface does not cover (a box grown by its frame) shows the
    // back colour, read as the gradient reads it.
    const quint32 color = m_surface.backColor;
    // Red sits in the lowest byte, so 0x0000FF is pure red.
    const QColor back(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    painter.fillRect(rect(), back);
    const QImage& image = m_surface.image;
    painter.drawImage(QPoint(frame, frame), image);
    // An inner area larger than the surface (the frame was taken away) goes
    // on as the surface's last column and row, so the gradient runs on.
    const QRect inner = rect().adjusted(frame, frame, -frame, -frame);
    // A null surface has no last column or row to stretch.
    if (!image.isNull()) {
        // These are the first column and row past the surface, while QRect's right() and bottom()
        // are inclusive, hence the >= and the + 1. With no frame, an inner width of 200 and a
        // surface of 192, right is 192 and the strip is 8 pixels wide.
        const int right = frame + image.width();
        const int bottom = frame + image.height();
        if (inner.right() >= right)
            painter.drawImage(QRect(right, frame, inner.right() - right + 1, image.height()), image,
                              QRect(image.width() - 1, 0, 1, image.height()));
        if (inner.bottom() >= bottom)
            painter.drawImage(QRect(frame, bottom, inner.width(), inner.bottom() - bottom + 1), image,
                              QRect(0, image.height() - 1, image.width(), 1).intersected(image.rect()));
        // The corner lies beyond both strips' source pixels, so it takes the surface's last pixel
        // as a plain colour.
        if (inner.right() >= right && inner.bottom() >= bottom)
            painter.fillRect(QRect(right, bottom, inner.right() - right + 1, inner.bottom() - bottom + 1),
                             image.pixelColor(image.width() - 1, image.height() - 1));
    }
    // The frame goes on last because a surface prepared without one is now drawn 4 pixels further
    // in and runs under the right and bottom edges.
    if (frame > 0) {
        // A raised sizing frame: light outer top-left, dark outer bottom-right.
        const QRect outer = rect().adjusted(0, 0, -1, -1);
        const QColor face(212, 208, 200);
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        QRegion ring = QRegion(rect()).subtracted(QRegion(rect().adjusted(frame, frame, -frame, -frame)));
        // Clipping to the ring keeps the face colour off the surface.
        painter.setClipRegion(ring);
        painter.drawRect(rect());
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(outer.topLeft() + QPoint(1, 1), outer.topRight() + QPoint(-1, 1));
        painter.drawLine(outer.topLeft() + QPoint(1, 1), outer.bottomLeft() + QPoint(1, -1));
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(outer.bottomLeft() + QPoint(1, -1), outer.bottomRight() + QPoint(-1, -1));
        painter.drawLine(outer.topRight() + QPoint(-1, 1), outer.bottomRight() + QPoint(-1, -1));
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(outer.bottomLeft(), outer.bottomRight());
        painter.drawLine(outer.topRight(), outer.bottomRight());
        painter.setPen(face.lighter(105));
        painter.drawLine(outer.topLeft(), outer.topRight());
        painter.drawLine(outer.topLeft(), outer.bottomLeft());
    }
}

// No edges means the inner area, or a box without a frame. A corner reports two: with a 4-pixel
// frame, position (2, 2) is left and top.
Qt::Edges AlertBox::frameEdgesAt(const QPoint& position) const
{
    const int frame = framePixels();
    Qt::Edges edges;
    if (frame == 0)
        return edges;
    if (position.x() < frame)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - frame)
        edges |= Qt::RightEdge;
    if (position.y() < frame)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - frame)
        edges |= Qt::BottomEdge;
    return edges;
}

QPointF AlertBox::innerTwips(const QPointF& position) const
{
    const int frame = framePixels();
    // At 15 twips per pixel with a 4-pixel frame, x = 10 becomes 90. Positions left of or above
    // the inner area come out negative.
    return QPointF((position.x() - frame) * m_twipsPerPixel, (position.y() - frame) * m_twipsPerPixel);
}

void AlertBox::mousePressEvent(QMouseEvent* event)
{
    if (m_closing)
        return;
    const Qt::Edges edges = frameEdgesAt(event->position().toPoint());
    // Only the left button resizes; other buttons on the frame count as ordinary presses.
    if (edges && event->button() == Qt::LeftButton) {
        m_resizing = edges;
        m_resizeStart = event->globalPosition();
        m_resizeFrom = m_geometry;
        return;
    }
    m_pressedInside = true;
    const QPointF at = innerTwips(event->position());
    Q_EMIT pressed(m_index, buttonMask(event->button()), shiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void AlertBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_closing)
        return;
    if (m_resizing) {
        // Global positions are used because dragging the left or top edge moves the box under the
        // pointer, which would shift local ones. Working from the geometry at the press keeps
        // rounding from adding up over many moves.
        const QPointF delta = (event->globalPosition() - m_resizeStart) * m_twipsPerPixel;
        const double least = MinimumPixels * m_twipsPerPixel;
        QRectF to = m_resizeFrom;
        // The opposite edge stays put and stops the drag. With a least size of 360 twips, pulling
        // the left edge of a box from 0 to 1500 by 1400 stops at 1140.
        if (m_resizing & Qt::LeftEdge)
            to.setLeft(qMin(to.left() + delta.x(), to.right() - least));
        if (m_resizing & Qt::RightEdge)
            to.setRight(qMax(to.right() + delta.x(), to.left() + least));
        if (m_resizing & Qt::TopEdge)
            to.setTop(qMin(to.top() + delta.y(), to.bottom() - least));
        if (m_resizing & Qt::BottomEdge)
            to.setBottom(qMax(to.bottom() + delta.y(), to.top() + least));
        moveTwips(to.left(), to.top(), to.width(), to.height());
        return;
    }
    const Qt::Edges edges = frameEdgesAt(event->position().toPoint());
    // Top left and bottom right make the two tests equal and share one diagonal cursor; the other
    // two corners share the other.
    if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge)))
        setCursor(((edges & Qt::LeftEdge) != 0) == ((edges & Qt::TopEdge) != 0) ? Qt::SizeFDiagCursor
                                                                               : Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    if (edges)
        return;
    const QPointF at = innerTwips(event->position());
    // Moves report all buttons held, while presses and releases report the one that changed.
    Q_EMIT moved(m_index, buttonMask(event->buttons()), shiftMask(event->modifiers()), float(at.x()), float(at.y()));
}

void AlertBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizing) {
        m_resizing = {};
        return;
    }
    // A release counts only after a press this box accepted, so one that ends a resize or arrives
    // on its own sends nothing.
    if (m_closing || !m_pressedInside)
        return;
    m_pressedInside = false;
    const QPointF at = innerTwips(event->position());
    Q_EMIT released(m_index, buttonMask(event->button()), shiftMask(event->modifiers()), float(at.x()),
                    float(at.y()));
    // The second release of a double click ends it; it is no click of its own.
    if (m_doubleClicked) {
        m_doubleClicked = false;
        return;
    }
    // Letting go outside the box sends released but no click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_index);
}

void AlertBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_closing || frameEdgesAt(event->position().toPoint()))
        return;
    // Qt sends this event in place of the second press, so the press is noted here for the coming
    // release to be reported. The host sees pressed, released, clicked, doubleClicked, released.
    m_pressedInside = true;
    m_doubleClicked = true;
    Q_EMIT doubleClicked(m_index);
}
