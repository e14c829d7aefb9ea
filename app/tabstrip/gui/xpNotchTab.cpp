/*
 * Connects a NotchTabModel to a Qt widget: mouse, key, focus and shortcut events are turned into
 * calls on m_model, and the model's signals are passed on as the widget's own. Drawing is
 * deferred: paintTabStrip marks m_surface as stale, and drawSurface repaints that image the next
 * time paintEvent or surface() needs it. Both constructors call setUp before they fill the model's
 * properties, so that the model has its host by then.
 */
#include "xpNotchTab.h"

#include "NotchTabPainter.h"
#include "SystemColor.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace
{
// Packs the buttons into bits: 1 left, 2 right, 4 middle, so left and middle together give 5.
qint16 buttonCode(Qt::MouseButtons buttons)
{
    qint16 code = 0;
    if (buttons & Qt::LeftButton) {
        code |= 1;
    }
    if (buttons & Qt::RightButton) {
        code |= 2;
    }
    if (buttons & Qt::MiddleButton) {
        code |= 4;
    }
    return code;
}

// Shift is 1, Ctrl 2 and Alt 4; Ctrl with Alt gives 6.
qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier) {
        code |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        code |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        code |= 4;
    }
    return code;
}
} // namespace

xpNotchTab::xpNotchTab(QWidget* parent)
    : QWidget(parent)
{
    setUp();
    m_model.InitProperties();
}

xpNotchTab::xpNotchTab(const PropertyBag& stored, QWidget* parent)
    : QWidget(parent)
{
    setUp();
    m_model.ReadProperties(stored);
    m_model.DrawTab();
}

xpNotchTab::~xpNotchTab()
{
    // The host is cleared here because m_model is destroyed after this body, when the widget is no
    // longer whole.
    m_model.setHost(nullptr);
}

void xpNotchTab::setUp()
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt doesn't clear the background of an opaque widget, so paintEvent has to cover the whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_model.setHost(this);
    connect(&m_model, &NotchTabModel::TabPressed, this, &xpNotchTab::TabPressed);
    connect(&m_model, &NotchTabModel::MouseIn, this, &xpNotchTab::MouseIn);
    connect(&m_model, &NotchTabModel::MouseOut, this, &xpNotchTab::MouseOut);
    connect(&m_model, &NotchTabModel::MouseDown, this, &xpNotchTab::MouseDown);
    connect(&m_model, &NotchTabModel::MouseUp, this, &xpNotchTab::MouseUp);
}

QFont xpNotchTab::captionFont() const
{
    QFont captions = font();
    const QString description = m_model.Font();
    if (!description.isEmpty()) {
        QFont stored;
        // A description that QFont can't parse leaves the widget's own font in use.
        if (stored.fromString(description)) {
            captions = stored;
        }
    }
    return captions;
}

QSize xpNotchTab::sizeHint() const
{
    return QSize(400, 266);
}

// Several calls before the next paint event lead to one redraw, as update() merges requests.
void xpNotchTab::paintTabStrip()
{
    m_surfaceStale = true;
    update();
}

const QImage& xpNotchTab::surface() const
{
    drawSurface();
    return m_surface;
}

void xpNotchTab::drawSurface() const
{
    if (!m_surfaceStale) {
        return;
    }
    m_surfaceStale = false;
    if (m_surface.size() != size()) {
        // An empty widget gets a null image, which skips the painter here and makes paintEvent
        // fill the area with the back colour.
        m_surface = size().isEmpty() ? QImage() : QImage(size(), QImage::Format_RGB32);
    }
    if (!m_surface.isNull()) {
        paintNotchTabStrip(m_surface, m_model, palette(), captionFont());
    }
}

// Grabbed shortcuts last until released, so the old ones go first. Each key becomes a mnemonic, F
// giving Alt+F, and the id from grabShortcut maps back to the character for event(). A key without
// a mnemonic, such as the ampersand, is skipped.
void xpNotchTab::setAccessKeys(const QString& keys)
{
    for (auto it = m_accessKeyShortcuts.cbegin(); it != m_accessKeyShortcuts.cend(); ++it) {
        releaseShortcut(it.key());
    }
    m_accessKeyShortcuts.clear();
    for (const QChar key : keys) {
        const QKeySequence sequence = QKeySequence::mnemonic(QLatin1Char('&') + QString(key));
        if (!sequence.isEmpty()) {
            m_accessKeyShortcuts.insert(grabShortcut(sequence, Qt::WindowShortcut), key);
        }
    }
}

quint32 xpNotchTab::ambientBackColor() const
{
    const QWidget* container = parentWidget();
    const QColor color
        = container ? container->palette().color(container->backgroundRole()) : palette().color(QPalette::Window);
    return SystemColor::fromQColor(color);
}

QString xpNotchTab::ambientFont() const
{
    const QWidget* container = parentWidget();
    return (container ? container->font() : QApplication::font()).toString();
}

bool xpNotchTab::cursorOverControl(const QPointF& globalPosition, const QPointF& position) const
{
    // Another window (a page laid over the strip, say) under the pointer means
    // the pointer has left the control, even inside its rectangle.
    if (const QWidget* under = QApplication::widgetAt(globalPosition.toPoint())) {
        return under == this;
    }
    // widgetAt found no widget of this application, so the rectangle decides.
    return rect().contains(position.toPoint());
}

bool xpNotchTab::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // An id that isn't in the map falls through to QWidget.
        const auto found = m_accessKeyShortcuts.constFind(shortcut->shortcutId());
        if (found != m_accessKeyShortcuts.cend()) {
            m_model.accessKeyPress(qint16(found->unicode()));
            return true;
        }
    }
    return QWidget::event(event);
}

void xpNotchTab::paintEvent(QPaintEvent*)
{
    drawSurface();
    QPainter painter(this);
    if (m_surface.isNull()) {
        painter.fillRect(rect(), SystemColor::toQColor(SystemColor::plain(m_model.BackColor(), palette())));
        return;
    }
    painter.drawImage(0, 0, m_surface);
}

void xpNotchTab::resizeEvent(QResizeEvent*)
{
    m_model.resized();
}

void xpNotchTab::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    m_model.mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

void xpNotchTab::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // A move reports the buttons held down, while press and release report the one that changed.
    m_model.mouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), float(at.x()), float(at.y()),
                      cursorOverControl(event->globalPosition(), at));
}

void xpNotchTab::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    m_model.mouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

// Qt sends no more move events once the pointer has left, so one last move is reported with the
// over-control argument false. The leave event is not asked for a position; the cursor's own is
// mapped instead.
void xpNotchTab::leaveEvent(QEvent*)
{
    if (m_watchingPointer) {
        const QPointF at = mapFromGlobal(QCursor::pos());
        m_model.mouseMove(buttonCode(QApplication::mouseButtons()), shiftCode(QApplication::keyboardModifiers()),
                          float(at.x()), float(at.y()), false);
    }
}

void xpNotchTab::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        m_model.keyDown(event->key());
        event->accept();
        break;
    default:
        // Other keys go to QWidget, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
        break;
    }
}

void xpNotchTab::focusInEvent(QFocusEvent*)
{
    m_model.setFocusFlag(true);
}

void xpNotchTab::focusOutEvent(QFocusEvent*)
{
    m_model.setFocusFlag(false);
}

void xpNotchTab::changeEvent(QEvent* event)
{
    // System colours and the default caption font follow the widget's palette and font.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        m_model.DrawTab();
    }
    QWidget::changeEvent(event);
}
