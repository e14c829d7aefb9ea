/*
 * Builds the start-up splash and lets it run its own short life: the first show fills in the texts
 * and starts the timer, and the timeout closes the window, which deletes it. Meanwhile an event
 * filter on the native window waits for the first exposure and queues onScreen(). A plain pointer
 * to the splash must not be used after the close.
 */
#include "frmSplash.h"

#include "AppIcon.h"
#include "FormUtil.h"
#include "core/TraceLog.h"
#include "core/Version.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Because closing deletes the object, it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);
    // A plain box draws in the text colour: the border's blue is the frame's
    // own; the texts inside keep the usual colour.
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, QColor(0xfb, 0xfb, 0xf6));
    framePalette.setColor(QPalette::WindowText, QColor(0x38, 0x4f, 0x98));
    frame->setPalette(framePalette);
    // Without this the Window colour set above would not be painted.
    frame->setAutoFillBackground(true);
    frame->setObjectName(QStringLiteral("splashFrame"));

    auto* picture = new QLabel(frame);
    picture->setPixmap(AppIcon::pixmap(96));
    picture->setAlignment(Qt::AlignTop);

    // This text stands only until Form_Load sets the name at the first show; the version label
    // works the same way.
    lblProductName = new QLabel(QStringLiteral("Product"), frame);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont productFont = lblProductName->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 2.2);
    productFont.setBold(true);
    lblProductName->setFont(productFont);
    FormUtil::setTextColour(lblProductName, QColor(0x38, 0x4f, 0x98));

    lblTitle = new QLabel(QStringLiteral("Bidlark Application"), frame);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblTitle->setFont(titleFont);

    Label1 = new QLabel(QStringLiteral("Your Companion to Ebay Auctions. Bidlark Application empowers you to set up "
                                       "Microsoft Outlook Reminder from an ebay item."),
        frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    lblVersion = new QLabel(QStringLiteral("Version"), frame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight);

    // As children of the frame these labels would inherit its blue, so they get the text colour of
    // the splash's own palette.
    for (QLabel* plain : {lblTitle, Label1, lblVersion}) {
        FormUtil::setTextColour(plain, palette().color(QPalette::WindowText));
    }

    auto* text = new QVBoxLayout;
    text->addWidget(lblProductName);
    text->addWidget(lblTitle);
    text->addSpacing(8);
    text->addWidget(Label1);
    text->addStretch();
    text->addWidget(lblVersion);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(18, 18, 18, 14);
    row->setSpacing(18);
    row->addWidget(picture);
    row->addLayout(text, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // 6900 by 3000 twips are 460 by 200 pixels at 96 pixels per inch.
    resize(FormUtil::twips(this, 6900), FormUtil::twips(this, 3000));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Started in showEvent, so the second counts from the showing and not from the construction.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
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
    lblVersion->setText(QStringLiteral("Version ") + Version::text());
    lblProductName->setText(QStringLiteral("Bidlark"));
    traceLog(QStringLiteral("Loading frmSplash"));
}

void frmSplash::Timer1_Timer()
{
    close();
    // The deletion on close is deferred to the event loop, so the timer still exists here.
    Timer1->stop();
}
