#include "AlertPainting.h"

#include "AlertColor.h"
#include "AlertTokens.h"
#include "AlertValue.h"
#include "ControlError.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{
const QString CrLf = QStringLiteral("\r\n");
const QString Bar = QStringLiteral("|");

int toPixel(double twips, double twipsPerPixel)
{
    return int(std::floor(twips / twipsPerPixel));
}

QColor toColor(quint32 color)
{
    const AlertColor::Rgb rgb = AlertColor::GetRGB(color);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The extent tag's numbers: the C locale's shortest form, which reads back exactly.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Twips of one text line and of a text's width, measured on the device the text goes to.
class TextMeasure
{
public:
    TextMeasure(const QFont& font, const QPaintDevice* device, double twipsPerPixel)
        : m_metrics(font, device)
        , m_twipsPerPixel(twipsPerPixel)
    {
    }

    double lineHeight() const { return m_metrics.lineSpacing() * m_twipsPerPixel; }
    double width(const QString& line) const { return m_metrics.horizontalAdvance(line) * m_twipsPerPixel; }
    double ascentPixels() const { return m_metrics.ascent(); }

    QSizeF extent(const QString& caption) const
    {
        const QStringList lines = caption.split(CrLf);
        double widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, width(line));
        }
        return QSizeF(widest, double(lines.size()) * lineHeight());
    }

private:
    QFontMetricsF m_metrics;
    double m_twipsPerPixel;
};

// A device of the resolution a new surface image has, for measuring before there is one.
const QImage& measuringDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

void fillGradient(AlertSurface& box, double gradientAdjustment)
{
    const double innerHeight = box.innerHeight();
    const AlertColor::Rgb back = AlertColor::GetRGB(box.backColor);
    const int rows = box.image.height();
    const int lastLine = int(AlertValue::roundHalfEven(innerHeight));

    QPainter painter(&box.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int row = 0; row < rows; ++row) {
        // Several twip lines share a pixel row; the row shows the first of them,
        // so the top row is exactly the back colour.
        const int y = int(std::ceil(row * box.twipsPerPixel - 1e-9));
        if (y > lastLine) {
            break;
        }
        const qint32 offset = AlertColor::GradientOffset(y, innerHeight, gradientAdjustment);
        const QColor color(std::min(back.red + offset, 255), std::min(back.green + offset, 255),
                           std::min(back.blue + offset, 255));
        painter.fillRect(QRect(0, row, box.image.width(), 1), color);
    }
}
} // namespace

namespace AlertPainting
{

void GradientFill(AlertSurface& box, double gradientAdjustment)
{
    if (box.image.isNull()) {
        return;
    }
    if (!box.backPicture.isNull()) {
        QPainter painter(&box.image);
        painter.drawImage(QRect(0, 0, box.image.width(), box.image.height()), box.backPicture);
        return;
    }
    if (box.innerHeight() == 0.0) {
        return;
    }
    fillGradient(box, gradientAdjustment);
}

void DrawIcon(AlertSurface& box, const QImage& icon, double x, double y)
{
    if (box.image.isNull() || icon.isNull()) {
        return;
    }
    QPainter painter(&box.image);
    painter.drawImage(QPoint(toPixel(x, box.twipsPerPixel), toPixel(y, box.twipsPerPixel)), icon);
}

QString PrintCaption(QString caption, AlertSurface& box)
{
    if (!(box.twipsPerPixel > 0.0)) {
        throw ControlError::standard(ControlError::InvalidCall);
    }
    const QPaintDevice* device = box.image.isNull() ? &measuringDevice() : &box.image;
    const TextMeasure measure(box.font, device, box.twipsPerPixel);

    // Measured with both separators as line breaks, so a caption that still has its bars measures alike.
    caption.replace(CrLf, Bar);
    const double textHeight
        = AlertValue::roundHalfEven(measure.extent(QString(caption).replace(Bar, CrLf)).height());
    box.currentY = box.innerHeight() / 2.0 - textHeight / 2.0;
    const QString start = number(box.currentY);

    const qint16 lines = AlertTokens::CountTokens(caption, Bar);
    QPainter painter;
    if (lines > 0 && !box.image.isNull()) {
        if (!painter.begin(&box.image)) {
            throw ControlError::standard(ControlError::InvalidCall);
        }
        painter.setFont(box.font);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setRenderHint(QPainter::TextAntialiasing);
    }
    const double pixel = box.twipsPerPixel;
    auto print = [&](const QString& line, double left, double top, const QColor& color) {
        if (painter.isActive()) {
            painter.setPen(color);
            painter.drawText(QPointF(toPixel(left, pixel), toPixel(top, pixel) + measure.ascentPixels()), line);
        }
    };
    for (qint16 i = 0; i < lines; ++i) {
        const QString line = AlertTokens::GetToken(caption, Bar);
        const double y = AlertValue::roundHalfEven(box.currentY);
        const double left = box.innerWidth() / 2.0 - measure.width(line) / 2.0;
        if (box.textInset) {
            print(line, left + pixel, y + pixel, QColor(255, 255, 255));
        }
        print(line, left, y, toColor(box.foreColor));
        // Like printing a line: the position moves to the start of the next one.
        box.currentX = 0;
        box.currentY = y + measure.lineHeight();
    }
    return start + QLatin1Char(':') + number(box.currentY);
}

QSizeF TextExtent(const QString& caption, const QFont& font, double twipsPerPixel)
{
    return TextMeasure(font, &measuringDevice(), twipsPerPixel).extent(caption);
}

} // namespace AlertPainting
