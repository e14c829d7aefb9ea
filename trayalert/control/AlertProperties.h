#pragma once

#include <QFont>
#include <QImage>

class PropertyBag;

// The stored properties of one tray alert control, their defaults, the
// setters' clamps and the stored form. BackColor, ForeColor and Font are the
// template alert box's; the control copies them into every new alert.
class AlertProperties
{
public:
    static constexpr quint32 DefaultBackColor = 0xFFC0C0;
    static constexpr quint32 DefaultForeColor = 0x80000012;
    static constexpr double DefaultGradientAdjustment = 9.23;
    static constexpr qint32 DefaultSpeed = 30;
    static constexpr qint32 DefaultSoundList = 104;

    // A newly placed control: the defaults, and designFont as the template's font.
    void InitProperties(const QFont& designFont);
    // A loaded control: each key in order with its default; read values are
    // kept as they are (no clamps). A value the bag cannot give is skipped.
    void ReadProperties(const PropertyBag& bag, const QFont& ambientFont);
    // Each value in order; a value equal to its default is not written.
    void WriteProperties(PropertyBag& bag, const QFont& ambientFont) const;

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 value);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 value);
    const QFont& Font() const { return m_font; }
    void setFont(const QFont& value);
    // Clamped to EndTransparency; value receives the value kept.
    void setStartTransparency(quint8& value);
    quint8 StartTransparency() const { return m_startTransparency; }
    // Raised to StartTransparency; value receives the value kept.
    void setEndTransparency(quint8& value);
    quint8 EndTransparency() const { return m_endTransparency; }
    const QImage& DefaultIcon() const { return m_defaultIcon; }
    void setDefaultIcon(const QImage& value);
    double GradientAdjustment() const { return m_gradientAdjustment; }
    void setGradientAdjustment(double value);
    bool PlaySound() const { return m_playSound; }
    void setPlaySound(bool value);
    bool TextInset() const { return m_textInset; }
    void setTextInset(bool value);
    // Clamped to 1..100; value receives the value kept.
    void setSpeed(qint32& value);
    qint32 Speed() const { return m_speed; }
    qint32 SoundList() const { return m_soundList; }
    void setSoundList(qint32 value);

    // Set by every setter; the host saves the control when it is set.
    bool changed() const { return m_changed; }
    void clearChanged() { m_changed = false; }

private:
    quint32 m_backColor = DefaultBackColor;
    quint32 m_foreColor = DefaultForeColor;
    QFont m_font;
    double m_gradientAdjustment = 0;
    bool m_playSound = false;
    qint32 m_speed = 0;
    qint32 m_soundList = 0;
    bool m_textInset = false;
    quint8 m_startTransparency = 0;
    quint8 m_endTransparency = 0;
    QImage m_defaultIcon;
    bool m_changed = false;
};
