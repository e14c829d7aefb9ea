/*
 * Keeps one control's property values and moves them between memory and a property bag. A new
 * control starts with InitProperties and a loaded one with ReadProperties; until one of them has
 * run, several fields hold zero and not their published defaults. Reading goes value by value
 * through readStored, so one bad entry does not stop the rest. The setters apply the range rules
 * and mark the object as changed, which loading and initialising do not do.
 */
#include "AlertProperties.h"

#include "AlertValue.h"

#include "controlhost/PropertyBag.h"

#include <limits>
#include <optional>

namespace
{
constexpr quint8 defaultTransparency = 255;

// One stored value: the default when it is missing, nothing when the bag
// fails or the value does not convert to the type it is read as.
template <typename T, typename Convert>
std::optional<T> readStored(const PropertyBag& bag, const QString& name, const QVariant& defaultValue, Convert convert)
{
    // Both the bag and the conversion may throw. Catching here limits a failure to this one
    // property, and the caller sees the same empty result as for a failed conversion.
    try {
        T converted{};
        // The converted value is used only when the conversion reports Ok, so a partly filled
        // result never reaches a field.
        if (convert(bag.readProperty(name, defaultValue), converted) != AlertValue::Conversion::Ok) {
            return std::nullopt;
        }
        return converted;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Numbers stored as 16-bit integers; value must fit the range of the field it is kept in.
auto wholeWithin(qint64 lowest, qint64 highest)
{
    // The bounds are captured by copy because the lambda is called after this function has
    // returned.
    return [lowest, highest](const QVariant& value, qint64& out) {
        return AlertValue::toWhole(value, lowest, highest, out);
    };
}
} // namespace

// Sets the fields directly instead of through the setters, so m_changed keeps its state and a new
// control is not reported as edited.
void AlertProperties::InitProperties(const QFont& designFont)
{
    m_gradientAdjustment = DefaultGradientAdjustment;
    m_playSound = true;
    m_speed = DefaultSpeed;
    m_soundList = DefaultSoundList;
    m_textInset = false;
    m_startTransparency = defaultTransparency;
    m_endTransparency = defaultTransparency;
    m_backColor = DefaultBackColor;
    m_foreColor = DefaultForeColor;
    m_font = designFont;
    m_defaultIcon = QImage();
}

// A skipped value leaves the field as it was before the call. In an object just constructed that
// is 0 for m_speed, not DefaultSpeed.
void AlertProperties::ReadProperties(const PropertyBag& bag, const QFont& ambientFont)
{
    constexpr qint64 lowest16 = std::numeric_limits<qint16>::min();
    constexpr qint64 highest16 = std::numeric_limits<qint16>::max();
    // The condition tests whether a value was obtained, not the value itself, so a stored false or
    // 0 is still taken over.
    if (const auto inset = readStored<bool>(bag, QStringLiteral("TextInset"), false, AlertValue::toBool)) {
        m_textInset = *inset;
    }
    if (const auto color
        = readStored<quint32>(bag, QStringLiteral("BackColor"), DefaultBackColor, AlertValue::toColor)) {
        m_backColor = *color;
    }
    if (const auto font = readStored<QFont>(bag, QStringLiteral("Font"), ambientFont, AlertValue::toFont)) {
        m_font = *font;
    }
    if (const auto color
        = readStored<quint32>(bag, QStringLiteral("ForeColor"), DefaultForeColor, AlertValue::toColor)) {
        m_foreColor = *color;
    }
    if (const auto adjustment = readStored<double>(bag, QStringLiteral("GradientAdjustment"), DefaultGradientAdjustment,
                                                   AlertValue::toDouble)) {
        m_gradientAdjustment = *adjustment;
    }
    if (const auto play = readStored<bool>(bag, QStringLiteral("PlaySound"), true, AlertValue::toBool)) {
        m_playSound = *play;
    }
    // Speed and SoundList are stored as 16-bit numbers and taken as they are:
    // the setters' range rules do not apply to a stored form.
    if (const auto speed
        = readStored<qint64>(bag, QStringLiteral("Speed"), qint16(DefaultSpeed), wholeWithin(lowest16, highest16))) {
        // The setter's limit is 100, but a stored 500 passes the 16-bit check and stays 500.
        m_speed = qint32(*speed);
    }
    if (const auto sound = readStored<qint64>(bag, QStringLiteral("SoundList"), qint16(DefaultSoundList),
                                              wholeWithin(lowest16, highest16))) {
        m_soundList = qint32(*sound);
    }
    if (const auto icon = readStored<QImage>(bag, QStringLiteral("DefaultIcon"), QVariant(), AlertValue::toPicture)) {
        m_defaultIcon = *icon;
    }
    // Read as 16-bit numbers into 8-bit fields: a number beyond 0..255 is skipped.
    if (const auto start = readStored<qint64>(bag, QStringLiteral("StartTransparency"), qint16(defaultTransparency),
                                              wholeWithin(0, 255))) {
        // The check against 0..255 makes this narrowing lossless: 200 is kept, while 300 never
        // gets here. Start and end are not compared with each other on loading.
        m_startTransparency = quint8(*start);
    }
    if (const auto end = readStored<qint64>(bag, QStringLiteral("EndTransparency"), qint16(defaultTransparency),
                                            wholeWithin(0, 255))) {
        m_endTransparency = quint8(*end);
    }
}

// The keys and defaults must match those in ReadProperties: a value left out because it equals its
// default comes back as the default given there. For the font that default is ambientFont, so an
// unwritten font follows the host's font at the next load. m_changed is not cleared here; that is
// left to the caller.
void AlertProperties::WriteProperties(PropertyBag& bag, const QFont& ambientFont) const
{
    bag.writeProperty(QStringLiteral("TextInset"), m_textInset, false);
    bag.writeProperty(QStringLiteral("BackColor"), m_backColor, DefaultBackColor);
    bag.writeProperty(QStringLiteral("Font"), m_font, ambientFont);
    bag.writeProperty(QStringLiteral("ForeColor"), m_foreColor, DefaultForeColor);
    bag.writeProperty(QStringLiteral("GradientAdjustment"), m_gradientAdjustment, DefaultGradientAdjustment);
    bag.writeProperty(QStringLiteral("PlaySound"), m_playSound, true);
    bag.writeProperty(QStringLiteral("Speed"), qint32(m_speed), qint32(DefaultSpeed));
    bag.writeProperty(QStringLiteral("SoundList"), qint32(m_soundList), qint32(DefaultSoundList));
    bag.writeProperty(QStringLiteral("DefaultIcon"), m_defaultIcon, QImage());
    // fromValue keeps the 8-bit type inside the variant, where the plain QVariant constructor
    // would turn the number into an int.
    bag.writeProperty(QStringLiteral("StartTransparency"), QVariant::fromValue(m_startTransparency),
                      QVariant::fromValue(defaultTransparency));
    bag.writeProperty(QStringLiteral("EndTransparency"), QVariant::fromValue(m_endTransparency),
                      QVariant::fromValue(defaultTransparency));
}

// Any colour is accepted, and m_changed is set even when the value equals the old one. The other
// setters mark the object in the same way.
void AlertProperties::setBackColor(quint32 value)
{
    m_backColor = value;
    m_changed = true;
}

void AlertProperties::setForeColor(quint32 value)
{
    m_foreColor = value;
    m_changed = true;
}

void AlertProperties::setFont(const QFont& value)
{
    m_font = value;
    m_changed = true;
}

// Keeps start at or below end: with end at 150, a passed 200 becomes 150 in the field and in the
// caller's variable. To move the pair from 100/150 to 200/220, set the end first, or the start
// stops at 150.
void AlertProperties::setStartTransparency(quint8& value)
{
    if (value > m_endTransparency) {
        value = m_endTransparency;
    }
    m_startTransparency = value;
    m_changed = true;
}

// The counterpart of setStartTransparency: with start at 200, a passed 100 becomes 200. To lower
// both values, set the start first.
void AlertProperties::setEndTransparency(quint8& value)
{
    if (value < m_startTransparency) {
        value = m_startTransparency;
    }
    m_endTransparency = value;
    m_changed = true;
}

void AlertProperties::setDefaultIcon(const QImage& value)
{
    m_defaultIcon = value;
    m_changed = true;
}

void AlertProperties::setGradientAdjustment(double value)
{
    m_gradientAdjustment = value;
    m_changed = true;
}

void AlertProperties::setPlaySound(bool value)
{
    m_playSound = value;
    m_changed = true;
}

void AlertProperties::setTextInset(bool value)
{
    m_textInset = value;
    m_changed = true;
}

// Writes the bounded value back before storing it, so 0 becomes 1 and 250 becomes 100 for the
// caller too.
void AlertProperties::setSpeed(qint32& value)
{
    value = qBound(1, value, 100);
    m_speed = value;
    m_changed = true;
}

void AlertProperties::setSoundList(qint32 value)
{
    m_soundList = value;
    m_changed = true;
}
