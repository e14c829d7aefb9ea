#include "AlertPainting.h"

#include "AlertColor.h"
#include "AlertTokens.h"
#include "AlertValue.h"
#include "ControlError.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QString CrLf = QStringLiteral("\r\n");
const QString Bar = QStringLiteral("|");
const QChar Ellipsis(0x2026);
constexpr double Unbounded = std::numeric_limits<double>::infinity();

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

    // The widest line (lines separated by CR LF) and the height of all lines. Only what a box
    // of at most `most` can show is measured: the lines below it are counted, and a line is
    // measured up to the characters the width can take, so a caption of any length costs no
    // more than a screenful. Whatever fits within `most` measures exactly.
    QSizeF extent(QStringView caption, const QSizeF& most) const
    {
        const qsizetype lines = caption.count(CrLf) + 1;
        const double height = double(lines) * lineHeight();
        const qsizetype measured = height <= most.height() ? lines : qsizetype(std::ceil(most.height() / lineHeight()));
        const qsizetype characters = charactersWithin(most.width());
        double widest = 0;
        qsizetype from = 0;
        for (qsizetype i = 0; i < measured; ++i) {
            qsizetype to = caption.indexOf(CrLf, from);
            if (to < 0) {
                to = caption.size();
            }
            widest = std::max(widest, width(caption.mid(from, std::min(to - from, characters)).toString()));
            from = to + CrLf.size();
        }
        return QSizeF(widest, height);
    }

    // line as a box of the given width shows it: whole when it fits, else its longest start
    // that fits with an ellipsis after it. more asks for the ellipsis in any case (lines follow
    // that the box has no room for).
    QString fitted(const QString& line, bool more, double most) const
    {
        QStringView shown(line);
        const qsizetype characters = charactersWithin(most);
        if (shown.size() > characters) {
            shown = shown.left(characters);
            more = true;
        }
        if (!more && width(line) <= most) {
            return line;
        }
        const QString ellipsis(Ellipsis);
        qsizetype low = 0;
        qsizetype high = shown.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (width(shown.left(middle).toString() + ellipsis) <= most) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        if (low > 0 && shown[low - 1].isHighSurrogate()) {
            --low;
        }
        return shown.left(low).toString() + ellipsis;
    }

private:
    // No character that takes room is narrower than a pixel, so a line of more characters
    // than a width has pixels is wider than it: only that many (and one) are measured.
    qsizetype charactersWithin(double width) const
    {
        const double pixels = width / m_twipsPerPixel;
        return pixels < double(std::numeric_limits<qint32>::max()) ? qsizetype(std::max(pixels, 0.0)) + 1
                                                                   : std::numeric_limits<qsizetype>::max();
    }

    QFontMetricsF m_metrics;
    double m_twipsPerPixel;
};

// Where the print position ends after n lines centred in the box, each line's top rounded to whole twips.
double blockEnd(qsizetype n, double innerHeight, double lineHeight)
{
    double y = innerHeight / 2.0 - AlertValue::roundHalfEven(double(n) * lineHeight) / 2.0;
    for (qsizetype i = 0; i < n; ++i) {
        y = AlertValue::roundHalfEven(y) + lineHeight;
    }
    return y;
}

// The most lines, up to n, whose printed block ends within the box.
qsizetype linesThatFit(qsizetype n, double innerHeight, double lineHeight)
{
    qsizetype room = std::min(n, qsizetype(std::max(innerHeight / lineHeight, 0.0)));
    while (room > 0 && blockEnd(room, innerHeight, lineHeight) > innerHeight) {
        --room;
    }
    return room;
}

// Where line `count` of a caption with "|" between its lines ends (the position of its bar).
qsizetype endOfLine(const QString& caption, qsizetype count)
{
    qsizetype at = -1;
    for (qsizetype line = 0; line < count; ++line) {
        at = caption.indexOf(Bar, at + 1);
    }
    return at;
}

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

    // Both separators are line breaks; the bars serve as the tokens' delimiter.
    caption.replace(CrLf, Bar);
    const qsizetype lines = caption.count(Bar) + 1;
    double textHeight = AlertValue::roundHalfEven(double(lines) * measure.lineHeight());
    // A text taller than the box (a host's caption larger than the screen holds) shows the lines
    // the box has room for, the last of them ending in an ellipsis; the rest is neither measured
    // nor printed.
    const bool cut = textHeight > box.innerHeight();
    if (cut) {
        const qsizetype room = linesThatFit(lines, box.innerHeight(), measure.lineHeight());
        caption.truncate(room > 0 ? endOfLine(caption, room) : 0);
        textHeight = AlertValue::roundHalfEven(double(room) * measure.lineHeight());
    }
    box.currentY = box.innerHeight() / 2.0 - textHeight / 2.0;
    const QString start = number(box.currentY);

    const qint16 count = AlertTokens::CountTokens(caption, Bar);
    QPainter painter;
    if (count > 0 && !box.image.isNull()) {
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
    for (qint16 i = 0; i < count; ++i) {
        // A line wider than the box ends in an ellipsis at its edge.
        const QString line
            = measure.fitted(AlertTokens::GetToken(caption, Bar), cut && i + 1 == count, box.innerWidth());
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
    return TextExtent(caption, font, twipsPerPixel, QSizeF(Unbounded, Unbounded));
}

QSizeF TextExtent(const QString& caption, const QFont& font, double twipsPerPixel, const QSizeF& most)
{
    return TextMeasure(font, &measuringDevice(), twipsPerPixel).extent(caption, most);
}

} // namespace AlertPainting
