/*
 * Runs tray alerts from opening to unloading. OpenIt builds a slot, sizes and paints the box, then
 * blocks while the box rises above the alerts already open, and only then starts the close timer.
 * CloseIt slides a box down and parks it, while the timer's path also unloads the slot. The slot
 * map is shared by all these paths, and its pointers clear themselves when an object is deleted.
 * CloseIt lets host events run while it waits, so anything read before a wait may be gone after
 * it.
 */
#include "nxTRAYALERT.h"

#include "AlertBox.h"
#include "AlertCloseGlyph.h"
#include "AlertDesktop.h"
#include "AlertPainting.h"
#include "AlertSounds.h"
#include "CRESIZECTL.h"
#include "ControlError.h"
#include "WindowStyle.h"
#include "sound/gui/QtWavePlayer.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>
#include <QtMath>

namespace
{
// These sizes are in twips. At 15 twips per pixel the template is 145 by 121 pixels, and one rise
// step is 8 pixels.
constexpr double TemplateWidth = 2175;
constexpr double TemplateHeight = 1815;
constexpr double IconTwips = 480;
constexpr double RiseStep = 120;

// The font the template box was designed with.
QFont designFont()
{
    return QFont(QStringLiteral("Sans Serif"), 8);
}

// A picture's height as picture objects report it: hundredths of a millimetre.
double himetricHeight(const QImage& picture)
{
    // A picture without a resolution counts as 3780 dots per metre, which also avoids a division
    // by zero. At that value 32 pixels give 3200000 / 3780, rounded to 847.
    const int dotsPerMeter = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
    return qRound(picture.height() * 100000.0 / dotsPerMeter);
}

} // namespace

// A set top bit marks a system colour, whose number is in the low byte; other values just lose
// their top byte. The result has red in the lowest byte, so pure red is 0x0000FF. A number not
// listed here gets the button text colour.
quint32 nxTRAYALERT::plainColor(quint32 value, const QPalette& palette)
{
    if (!(value & 0x80000000u))
        return value & 0xFFFFFF;
    QColor color;
    switch (value & 0xFF) {
    case 5: // window
        color = palette.color(QPalette::Base);
        break;
    case 8: // window text
        color = palette.color(QPalette::Text);
        break;
    case 15: // button face
        color = palette.color(QPalette::Button);
        break;
    case 13: // highlight
        color = palette.color(QPalette::Highlight);
        break;
    case 14: // highlight text
        color = palette.color(QPalette::HighlightedText);
        break;
    case 17: // grey text
        color = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case 23: // tooltip text
        color = palette.color(QPalette::ToolTipText);
        break;
    case 24: // tooltip back
        color = palette.color(QPalette::ToolTipBase);
        break;
    case 18: // button text
    default:
        color = palette.color(QPalette::ButtonText);
        break;
    }
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

nxTRAYALERT::nxTRAYALERT(QWidget* parent)
    : QWidget(parent)
{
    setUp();
    m_properties.InitProperties(designFont());
    m_properties.clearChanged();
}

nxTRAYALERT::nxTRAYALERT(const PropertyBag& stored, QWidget* parent)
    : QWidget(parent)
{
    setUp();
    m_properties.ReadProperties(stored, ambientFont());
    // Cleared after reading, so that loading the stored values does not itself count as a change.
    m_properties.clearChanged();
}

// Slots may hold null pointers for objects already gone; deleting those does nothing.
nxTRAYALERT::~nxTRAYALERT()
{
    // The helper gives the last box its style back while the box still exists.
    m_resize.reset();
    for (auto& [index, slot] : m_slots) {
        delete slot.timer;
        delete slot.box; // top-level boxes are not our children
    }
}

void nxTRAYALERT::setUp()
{
    m_resize = std::make_unique<CRESIZECTL>();
    // The alerts' sounds go to the desktop's sound output.
    QtWavePlayer::installAsDefault();
    setFixedSize(sizeHint());
    setToolTip(QStringLiteral("nxTRAYALERT"));
}

quint32 nxTRAYALERT::hwnd()
{
    return WindowStyle::handleOf(this);
}

// Reading and writing the properties both use this font, so it has to be found the same way for
// both.
QFont nxTRAYALERT::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void nxTRAYALERT::WriteProperties(PropertyBag& bag) const
{
    m_properties.WriteProperties(bag, ambientFont());
}

QSize nxTRAYALERT::sizeHint() const
{
    const double tpp = AlertDesktop::current().twipsPerPixelX();
    // At 15 twips per pixel this gives 480 / 15 = 32 pixels, at 12 it gives 40.
    const int side = qRound(IconTwips / tpp);
    return QSize(side, side);
}

void nxTRAYALERT::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize icon = sizeHint();
    // The resize leads to another resize event; the size test keeps that from repeating once the
    // icon size is reached.
    if (event->size() != icon)
        resize(icon);
}

void nxTRAYALERT::paintEvent(QPaintEvent*)
{
    // The control's own icon: a small alert window rising from a task bar.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The picture is laid out on a grid 32 units wide. The one-pixel margin leaves 30 of 32
    // pixels, so a unit is then 0.9375 pixels.
    const double unit = area.width() / 32.0;
    QLinearGradient back(area.topLeft(), area.bottomLeft());
    back.setColorAt(0, QColor(192, 192, 255));
    back.setColorAt(1, QColor(255, 255, 255));
    const QRectF alert(area.left() + 6 * unit, area.top() + 3 * unit, 24 * unit, 19 * unit);
    painter.setPen(QPen(QColor(70, 70, 120), unit));
    painter.setBrush(back);
    painter.drawRoundedRect(alert, 2 * unit, 2 * unit);
    painter.setPen(QPen(QColor(60, 60, 140), 1.5 * unit));
    for (int line = 0; line < 3; ++line) {
        const double y = alert.top() + (7 + 4 * line) * unit;
        painter.drawLine(QPointF(alert.left() + 4 * unit, y), QPointF(alert.right() - (line == 2 ? 8 : 4) * unit, y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 50, 40));
    painter.drawEllipse(QPointF(alert.right() - 2.5 * unit, alert.top() + 2.5 * unit), 2 * unit, 2 * unit);
    painter.setBrush(QColor(60, 60, 70));
    painter.drawRect(QRectF(area.left(), area.bottom() - 5 * unit, area.width(), 5 * unit));
}

// One above the highest slot, or 1 when there are none. Gaps lower down are not filled, but the
// highest number is used again once its slot is unloaded. Parked boxes still hold their slots and
// so count here.
qint16 nxTRAYALERT::nextIndex() const
{
    const qint16 highest = m_slots.empty() ? 0 : m_slots.rbegin()->first;
    if (highest >= HighestIndex)
        throw ControlError::standard(ControlError::Overflow);
    return qint16(highest + 1);
}

// The map is ordered by index, which gives the ascending order. Parked boxes are included; slots
// whose box is gone are skipped.
QList<qint16> nxTRAYALERT::loadedIndices() const
{
    QList<qint16> indices;
    for (const auto& [index, slot] : m_slots)
        if (slot.box)
            indices.append(index);
    return indices;
}

AlertBox* nxTRAYALERT::GetAlert(qint16 Index) const
{
    const auto found = m_slots.find(Index);
    return found == m_slots.end() ? nullptr : found->second.box.data();
}

AlertCloseGlyph* nxTRAYALERT::closeGlyph(qint16 Index) const
{
    const auto found = m_slots.find(Index);
    return found == m_slots.end() ? nullptr : found->second.glyph.data();
}

// Only OpenIt reads this picture, so alerts already painted keep their look.
void nxTRAYALERT::SetBackPicture(const QImage& p)
{
    m_backPicture = p;
}

void nxTRAYALERT::applyTransparency(AlertBox* box, int alpha)
{
    if (!box)
        return;
    const quint32 handle = box->hwnd();
    // The flag is added to the style read back, so that others, such as WS_EX_TOOLWINDOW, survive.
    WindowStyle::SetWindowLong(handle, WindowStyle::GWL_EXSTYLE,
                               WindowStyle::GetWindowLong(handle, WindowStyle::GWL_EXSTYLE) | WindowStyle::WS_EX_LAYERED);
    box->setProperty("nxOpacity", alpha);
    // Qt takes opacity from 0 to 1, so an alpha of 128 becomes about 0.5. The property above keeps
    // the alpha as given.
    box->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

// An index without a box is ignored. A value set during a rise or slide is overwritten by the next
// animation step.
void nxTRAYALERT::SetAlertTransparent(qint16 Index, quint8 TransValue)
{
    applyTransparency(GetAlert(Index), TransValue);
}

double nxTRAYALERT::taskbarHeight() const
{
    AlertDesktop& desktop = AlertDesktop::current();
    const double tppX = desktop.twipsPerPixelX();
    const double screenHeight = desktop.screenPixels().height() * desktop.twipsPerPixelY();
    // The work area is moved to the screen's own origin, so a screen that does not start at 0,0
    // gives the same result.
    const QRect work = desktop.workAreaPixels().translated(-desktop.screenPixels().topLeft());
    const double workBottom = work.top() + work.height();
    // With 15 twips per pixel, a 1080-pixel screen and a work area ending at 1040, this is (1080 -
    // 1040) * 15 = 600 twips.
    return qint16(qRound((screenHeight / tppX - workBottom) * tppX));
}

QSizeF nxTRAYALERT::largestBox() const
{
    AlertDesktop& desktop = AlertDesktop::current();
    const QRect screen = desktop.screenPixels();
    const QRect work = desktop.workAreaPixels();
    const double tppX = desktop.twipsPerPixelX();
    // The box's right edge stands 360 twips left of the screen's; it reaches left to the work area's edge.
    const double right = screen.width() * tppX - 360;
    const double workLeft = (work.left() - screen.left()) * tppX;
    // For a 1920-pixel screen at 15 twips with a full-width work area, right is 28800 - 360 =
    // 28440 and workLeft is 0, so the width is 28440. A work area starting further right narrows
    // it.
    const double width = qMin(work.width() * tppX, right - workLeft);
    return QSizeF(qMax(0.0, width), work.height() * desktop.twipsPerPixelY());
}

void nxTRAYALERT::waitSpeed(AlertBox* box, bool processEvents)
{
    AlertDesktop& desktop = AlertDesktop::current();
    const quint32 start = desktop.tickCount();
    const qint64 speed = m_properties.Speed();
    // Running host events may delete the box. The guarded pointer then stops the repainting, while
    // the wait itself still runs its full time.
    QPointer<AlertBox> watched = box;
    while (qint64(desktop.tickCount()) - qint64(start) < speed) {
        desktop.sleepOneMillisecond();
        if (watched)
            watched->repaint();
        if (processEvents)
            QCoreApplication::processEvents();
    }
}

void nxTRAYALERT::OpenIt(QString& Caption, const QString& ClickReturn, const QImage& picIMAGE, bool CloseButton,
                         qint32 CloseDelay)
{
    Caption.replace(QStringLiteral("|"), QStringLiteral("\r\n"));
    // Taken before the try block: when no index is left, the error leaves without any slot to
    // undo.
    const qint16 index = nextIndex();
    AlertDesktop& desktop = AlertDesktop::current();
    const double tpp = desktop.twipsPerPixelX();
    try {
        // The slot: a box copied from the template, its close timer, and (below) its close glyph.
        auto* box = new AlertBox(this, index, tpp);
        // Recorded at once, so that the catch block can find and delete the box if a later step
        // throws.
        m_slots[index].box = box;
        box->setTag(ClickReturn);
        box->moveTwips(0, 0, TemplateWidth, TemplateHeight);
        AlertSurface& surface = box->surface();
        surface.backColor = m_properties.BackColor();
        surface.foreColor = plainColor(m_properties.ForeColor(), palette());
        surface.font = m_properties.Font();
        surface.textInset = m_properties.TextInset();
        box->setFont(surface.font);
        connect(box, &AlertBox::pressed, this, &nxTRAYALERT::boxPressed);
        connect(box, &AlertBox::moved, this, [this](qint16 i, qint16 button, qint16 shift, float x, float y) {
            Q_EMIT MouseMove(alertTag(i), i, button, shift, x, y);
        });
        connect(box, &AlertBox::released, this, [this](qint16 i, qint16 button, qint16 shift, float x, float y) {
            Q_EMIT MouseUp(alertTag(i), i, button, shift, x, y);
        });
        connect(box, &AlertBox::clicked, this, &nxTRAYALERT::boxClicked);
        connect(box, &AlertBox::doubleClicked, this, [this](qint16 i) { Q_EMIT DblClick(alertTag(i), i); });

        // The box already exists here; the throw goes through the catch block below, which unloads
        // it.
        if (CloseDelay < 0 || CloseDelay > 65535)
            throw ControlError::standard(ControlError::InvalidPropertyValue);
        auto* timer = new QTimer(this);
        // The timer is only set up here. It starts after the rise, so the delay counts from the
        // moment the alert is fully open.
        timer->setInterval(CloseDelay);
        m_slots[index].timer = timer;
        connect(timer, &QTimer::timeout, this, [this, index] { closeTimerFired(index); });

        m_resize->AllowResize(box);
        box->hide();
        WindowStyle::SetWindowLong(box->hwnd(), WindowStyle::GWL_EXSTYLE,
                                   WindowStyle::GetWindowLong(box->hwnd(), WindowStyle::GWL_EXSTYLE)
                                       | WindowStyle::WS_EX_TOOLWINDOW);

        // The box grows with its text, but never beyond the work area: a caption of any size
        // gives a box, a surface and a rise no larger than the screen's.
        const QSizeF most = largestBox();
        const QSizeF text = AlertPainting::TextExtent(Caption, surface.font, tpp, most);
        // The 360 twips are room around the text: a text 3000 wide needs an inside width of 3360,
        // so the template's 2175 has to grow.
        if (text.width() + 360 > box->innerWidthTwips())
            box->moveTwips(box->leftTwips(), box->topTwips(), text.width() + 360, box->heightTwips());
        const QImage icon = picIMAGE.isNull() ? m_properties.DefaultIcon() : picIMAGE;
        const double allowance = icon.isNull() ? 0 : himetricHeight(icon) + 60;
        if (text.height() + allowance + 360 > box->innerHeightTwips())
            box->moveTwips(box->leftTwips(), box->topTwips(), box->widthTwips(), text.height() + allowance + 360);
        // TextExtent is given the limit for the text alone; the margins and icon added above can
        // still push the box past it.
        if (box->widthTwips() > most.width() || box->heightTwips() > most.height())
            box->moveTwips(box->leftTwips(), box->topTwips(), qMin(box->widthTwips(), most.width()),
                           qMin(box->heightTwips(), most.height()));
        // Screen readers read the alert's text from its window.
        box->setAccessibleName(QString(Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        // The surface is prepared only now that the box has its final size, and the gradient, icon
        // and caption are then painted in that order, each over the last.
        box->prepareSurface();
        surface.backPicture = m_backPicture;
        AlertPainting::GradientFill(surface, m_properties.GradientAdjustment());
        if (!icon.isNull())
            AlertPainting::DrawIcon(surface, icon, 60, 60);

        auto* glyph = new AlertCloseGlyph(box, index);
        m_slots[index].glyph = glyph;
        const double glyphLeft = box->widthTwips() - AlertCloseGlyph::SizeTwips - 150;
        glyph->setGeometry(QRect(box->framePixels() + qRound(glyphLeft / tpp), box->framePixels(),
                                 qRound(AlertCloseGlyph::SizeTwips / tpp), qRound(AlertCloseGlyph::SizeTwips / tpp)));
        glyph->setBackColor(m_properties.BackColor());
        // The glyph is made even when no close button is wanted, because its tag carries the
        // caption's extent that boxClicked reads.
        glyph->setVisible(CloseButton);
        connect(glyph, &AlertCloseGlyph::clicked, this, &nxTRAYALERT::closeGlyphClicked);

        glyph->setTag(AlertPainting::PrintCaption(Caption, surface));

        box->toDesktop();
        int opacity = m_properties.StartTransparency();
        // Set before the box is shown, so it does not flash up at full opacity.
        applyTransparency(box, opacity);

        if (m_properties.PlaySound())
            AlertSounds::PlayResSound(m_properties.SoundList(), 1);

        const double screenWidth = desktop.screenPixels().width() * tpp;
        const double screenHeight = desktop.screenPixels().height() * desktop.twipsPerPixelY();
        const double taskbar = taskbarHeight();
        const double bottom = screenHeight - taskbar;
        box->moveTwips(screenWidth - box->widthTwips() - 360, screenHeight - box->heightTwips() - taskbar,
                       box->widthTwips(), box->heightTwips());
        // The full height is noted before the box is flattened to zero height; the rise uses it as
        // its goal.
        const double height = qRound(box->heightTwips());
        box->moveTwips(box->leftTwips(), bottom, box->widthTwips(), 0);

        // Finds the line the new box rises from. With bottom at 15600 and an open alert whose top
        // is 13785, base becomes 13785 and the new box stands on that alert. When the space above
        // is less than the new box's height, stacking starts again from the bottom.
        double base = bottom;
        for (const auto& [other, slot] : m_slots) {
            if (!slot.box)
                continue;
            const double top = slot.box->onDesktop() ? slot.box->topTwips() : 0;
            if (top < base) {
                base = top;
                if (base - height < 0)
                    base = bottom;
            }
        }
        box->moveTwips(box->leftTwips(), base, box->widthTwips(), 0);

        box->show();
        box->raise();

        QPointer<AlertBox> rising = box;
        while (rising && rising->heightTwips() < height) {
            // Top and height change by the same amount, so the lower edge stays at base. A height
            // of 1815 takes 16 steps and ends at 1920; the move after the loop brings it back to
            // 1815.
            rising->moveTwips(rising->leftTwips(), rising->topTwips() - RiseStep, rising->widthTwips(),
                              rising->heightTwips() + RiseStep);
            waitSpeed(rising, false);
            // Opacity grows by 10 a step but stops at the end value. A short rise may not get
            // there, so the end value is set once more below.
            opacity = qMin(opacity + 10, int(m_properties.EndTransparency()));
            applyTransparency(rising, opacity);
        }
        if (!rising)
            return;
        rising->moveTwips(rising->leftTwips(), qRound(base) - height, rising->widthTwips(), height);
        Q_EMIT OpenDone(qint32(rising->hwnd()), ClickReturn, index);
        applyTransparency(rising, m_properties.EndTransparency());
        // An OpenDone handler may have unloaded this alert, so the slot is looked up again. A
        // delay of 0 leaves the timer stopped.
        if (CloseDelay > 0 && m_slots.count(index) && m_slots[index].timer)
            m_slots[index].timer->start();
    } catch (...) {
        // A failed alert leaves nothing loaded, so the slots stay in step.
        unloadSlot(index);
        throw;
    }
}

QString nxTRAYALERT::alertTag(qint16 index) const
{
    AlertBox* box = GetAlert(index);
    return box ? box->tag() : QString();
}

void nxTRAYALERT::CloseIt(qint16 Index)
{
    // This iterator must not be used once the slide has begun: events handled during the wait can
    // erase the slot.
    const auto found = m_slots.find(Index);
    if (found == m_slots.end() || !found->second.box)
        throw ControlError(ControlError::ElementMissing,
                           QStringLiteral("Control array element '%1' doesn't exist").arg(Index));
    QPointer<AlertBox> box = found->second.box;
    // A box already sliding away finishes that; the second request is dropped.
    if (box->closing())
        return;
    if (found->second.timer)
        found->second.timer->stop();
    box->raise();
    // Set before the first wait, so that a close request arriving during the slide is dropped
    // above.
    box->setClosing(true);

    int opacity = m_properties.EndTransparency();
    const double fullHeight = qRound(box->heightTwips());
    // Height and tag are saved now, as the slide shrinks the box and CloseDone is sent with the
    // tag at the end.
    const QString tag = box->tag();
    // The mirror of the rise: the top sinks while the lower edge stays. From 1815 the box shrinks
    // in 15 steps to 15 twips. The box is tested on each pass because it may be deleted during a
    // wait.
    while (box && box->heightTwips() > RiseStep) {
        box->moveTwips(box->leftTwips(), box->topTwips() + RiseStep, box->widthTwips(), box->heightTwips() - RiseStep);
        waitSpeed(box, true);
        opacity = qMax(opacity - 20, int(m_properties.StartTransparency()));
        applyTransparency(box, opacity);
    }
    if (!box)
        return; // unloaded by a nested close meanwhile
    box->toControl();
    // The parked box gets its height from before the slide back, and its slot stays loaded, so
    // GetAlert still finds it.
    box->moveTwips(0, 0, box->widthTwips(), fullHeight);
    box->setClosing(false);
    Q_EMIT CloseDone(tag, Index);
}

void nxTRAYALERT::unloadSlot(qint16 index)
{
    const auto found = m_slots.find(index);
    if (found == m_slots.end())
        return;
    // The slot is copied and erased before anything is deleted, so code that runs during the
    // deletions no longer finds this index.
    Slot slot = found->second;
    m_slots.erase(found);
    // The style has to be given back while the box still exists, and only if this box is the one
    // holding the frame.
    if (m_resize->currentControl() == slot.box.data())
        m_resize->DisallowResize();
    delete slot.glyph;
    delete slot.box;
    delete slot.timer;
}

void nxTRAYALERT::closeTimerFired(qint16 index)
{
    // CloseIt throws when the box is already gone. Exceptions must not pass into Qt's event loop,
    // and the slot is to be unloaded either way.
    try {
        CloseIt(index);
    } catch (const std::exception&) {
    }
    unloadSlot(index);
}

void nxTRAYALERT::closeGlyphClicked(qint16 index)
{
    AlertBox* box = GetAlert(index);
    // A click during the slide is ignored here, so CloseClick is not sent a second time for the
    // same closing.
    if (!box || box->closing())
        return;
    Q_EMIT CloseClick(box->tag(), index);
    try {
        // A CloseClick handler may already have unloaded the alert, in which case CloseIt throws
        // and there is nothing left to do. Unlike the timer's path, the slot is kept.
        CloseIt(index);
    } catch (const std::exception&) {
    }
}

void nxTRAYALERT::boxPressed(qint16 index, qint16 button, qint16 shift, float x, float y)
{
    // Stored before the signal, so a MouseDown handler already reads the new value from
    // lastPressY. boxClicked needs it too, as the click signal brings no position.
    m_lastPressY = y;
    Q_EMIT MouseDown(alertTag(index), index, button, shift, x, y);
}

void nxTRAYALERT::boxClicked(qint16 index)
{
    bool textClicked = false;
    if (AlertCloseGlyph* glyph = closeGlyph(index)) {
        const QString extent = glyph->tag();
        const qsizetype colon = extent.indexOf(QLatin1Char(':'));
        // The tag holds the caption's vertical extent as start:end. With 600:1200 a press at 750
        // counts as a click on the text and one at 1300 does not; both ends belong to it. Without
        // a glyph, a colon or two readable numbers the answer is false.
        if (colon >= 0) {
            bool startOk = false;
            bool endOk = false;
            const double start = extent.left(colon).trimmed().toDouble(&startOk);
            const double end = extent.mid(colon + 1).trimmed().toDouble(&endOk);
            textClicked = startOk && endOk && start <= m_lastPressY && m_lastPressY <= end;
        }
    }
    Q_EMIT Click(alertTag(index), index, textClicked);
}
