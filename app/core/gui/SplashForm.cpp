#include "SplashForm.h"

#include "AppIcon.h"
#include "FormUtil.h"
#include "core/Version.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SplashForm::SplashForm(int scale, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashForm"));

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
    frame->setAutoFillBackground(true);
    frame->setObjectName(QStringLiteral("splashFrame"));

    auto* picture = new QLabel(frame);
    QPixmap icon = AppIcon::pixmap(96 * scale);
    icon.setDevicePixelRatio(scale);
    picture->setPixmap(icon);
    picture->setAlignment(Qt::AlignTop);

    lblProductName = new QLabel(QStringLiteral("Bidlark"), frame);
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

    lblVersion = new QLabel(QStringLiteral("Version ") + Version::text(), frame);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight);

    // Dark text on the frame's light ground, whatever the desktop's colours.
    for (QLabel* plain : {lblTitle, Label1, lblVersion}) {
        FormUtil::setTextColour(plain, Qt::black);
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
    resize(FormUtil::twips(this, 6900), FormUtil::twips(this, 3000));
}

QImage SplashForm::draw(int scale)
{
    SplashForm form(scale);
    form.show();
    QCoreApplication::processEvents();
    QImage picture(form.size() * scale, QImage::Format_RGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::white);
    form.render(&picture);
    return picture;
}
