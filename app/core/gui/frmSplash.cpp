#include "frmSplash.h"

#include "FormUtil.h"
#include "SplashPicture.h"
#include "core/TraceLog.h"

#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWindow>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture = picture(devicePixelRatio());
    if (!m_picture.isNull()) {
        setFixedSize((QSizeF(m_picture.size()) / m_picture.devicePixelRatio()).toSize());
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
}

QImage frmSplash::picture(qreal devicePixelRatio)
{
    Q_INIT_RESOURCE(splash_picture);
    QFile file(devicePixelRatio > 1.0 ? QStringLiteral(":/splash/splash@2x.picture")
                                      : QStringLiteral(":/splash/splash.picture"));
    return file.open(QIODevice::ReadOnly) ? SplashPicture::decode(file.readAll()) : QImage();
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor has no native window to watch yet, so the filter is installed here.
    // Installing it again at a later show does not double it.
    if (windowHandle() && !m_exposed) {
        windowHandle()->installEventFilter(this);
    }
    // Another show event while the timer runs neither reloads the texts nor prolongs the second.
    if (!Timer1->isActive()) {
        Form_Load();
        Timer1->start();
    }
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A screen between the two densities gets the denser picture, scaled down.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // An expose event also comes when a window gets covered or hidden, hence the test of
    // isExposed().
    if (!m_exposed && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        m_exposed = true;
        // After this event's drawing has reached the screen.
        QTimer::singleShot(0, this, &frmSplash::onScreen);
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::Form_Load()
{
    FormUtil::CenterForm(this);
    traceLog(QStringLiteral("Loading frmSplash"));
}

void frmSplash::Timer1_Timer()
{
    close();
    // The deletion on close is deferred to the event loop, so the timer still exists here.
    Timer1->stop();
}
