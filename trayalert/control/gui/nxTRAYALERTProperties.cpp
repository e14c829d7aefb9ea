// The tray alert control's stored properties in the form a form designer
// edits and saves.
#include "nxTRAYALERT.h"

#include "controlhost/gui/PictureText.h"

namespace
{
// Red is in the lowest byte, so 0x0000FF becomes red 255, green 0, blue 0.
QColor toQColor(quint32 plain)
{
    return QColor(int(plain & 0xFF), int((plain >> 8) & 0xFF), int((plain >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& color)
{
    // Colours given in another model, such as HSV, are converted first; alpha is dropped.
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

quint8 byteOf(qint32 value)
{
    // Limited before narrowing, so 300 becomes 255 instead of wrapping to 44, and -5 becomes 0.
    return quint8(qBound(0, value, 255));
}
} // namespace

// A stored system colour is read through the current palette. Writing the value read back
// therefore stores a fixed colour that no longer follows the palette.
QColor nxTRAYALERT::BackColor() const
{
    return toQColor(plainColor(m_properties.BackColor(), palette()));
}

void nxTRAYALERT::setBackColor(const QColor& value)
{
    m_properties.setBackColor(fromQColor(value));
}

QColor nxTRAYALERT::ForeColor() const
{
    return toQColor(plainColor(m_properties.ForeColor(), palette()));
}

void nxTRAYALERT::setForeColor(const QColor& value)
{
    m_properties.setForeColor(fromQColor(value));
}

void nxTRAYALERT::setStartTransparency(qint32 value)
{
    quint8 kept = byteOf(value);
    m_properties.setStartTransparency(kept);
}

void nxTRAYALERT::setEndTransparency(qint32 value)
{
    quint8 kept = byteOf(value);
    m_properties.setEndTransparency(kept);
}

QByteArray nxTRAYALERT::DefaultIcon() const
{
    return PictureText::toText(m_properties.DefaultIcon(), false);
}

// Takes the same text form that DefaultIcon returns.
void nxTRAYALERT::setDefaultIcon(const QByteArray& value)
{
    m_properties.setDefaultIcon(PictureText::fromText(value));
}
