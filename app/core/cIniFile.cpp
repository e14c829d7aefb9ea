/*
 * Turns the stored path, section and key into IniEngine calls, and builds number parsing and
 * window placement on top of them. Writes and deletes replace m_lastReturnCode, while plain reads
 * leave it alone. The two form methods borrow m_key, and loading also m_default, to reach their
 * own entries, and put the caller's values back on each way out. They work in whatever section is
 * current, so path and section must be set before they are called.
 */
#include "cIniFile.h"

#include "FormWindow.h"
#include "IniEngine.h"

#include <algorithm>
#include <limits>

QString cIniFile::Value() const
{
    return IniEngine::value(m_path, m_section, m_key, m_default);
}

void cIniFile::setValue(const QString& sValue)
{
    QString text = sValue;
    text.remove(QChar(0));
    setResult(bool(IniEngine::setValue(m_path, m_section, m_key, text)));
}

QString cIniFile::INISection() const
{
    return IniEngine::keyList(m_path, m_section, m_default);
}

void cIniFile::setINISection(const QString&)
{
    DeleteSection();
}

QString cIniFile::Sections() const
{
    return IniEngine::sectionList(m_path);
}

void cIniFile::DeleteKey()
{
    setResult(bool(IniEngine::deleteKey(m_path, m_section, m_key)));
}

void cIniFile::DeleteSection()
{
    setResult(bool(IniEngine::deleteSection(m_path, m_section)));
}

void cIniFile::EnumerateCurrentSection(QStringList& sKey, qint32& iCount) const
{
    sKey = IniEngine::splitList(INISection(), false);
    iCount = qint32(sKey.size());
}

void cIniFile::EnumerateAllSections(QStringList& sSections, qint32& iCount) const
{
    sSections = IniEngine::splitList(Sections(), true);
    iCount = qint32(sSections.size());
}

qint32 cIniFile::CLngDefault(const QString& sString, qint32 lDefault)
{
    const QString text = sString.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        negative = text[at] == QLatin1Char('-');
        ++at;
    }
    QString whole;
    // isDigit() also accepts digits of other scripts; the 0x80 bound keeps this to ASCII 0 to 9.
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 0x80) {
        whole += text[at++];
    }
    QString fraction;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        ++at;
        while (at < text.size() && text[at].isDigit() && text[at].unicode() < 0x80) {
            fraction += text[at++];
        }
    }
    // Text left over, as in "12px", or no digit at all, as in "-" or ".", gives the default; "5."
    // and ".5" both pass.
    if (at != text.size() || (whole.isEmpty() && fraction.isEmpty())) {
        return lDefault;
    }

    // Leading zeros go first so that the length test below counts significant digits:
    // "000000000042" is 42, not too long.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0')) {
        whole.remove(0, 1);
    }
    // Eleven significant digits cannot fit 32 bits, and stopping here also keeps toLongLong()
    // within its range.
    if (whole.size() > 10) {
        return lDefault;
    }
    qint64 magnitude = whole.isEmpty() ? 0 : whole.toLongLong();
    // Round to the nearest, an exact half to the even neighbour.
    if (!fraction.isEmpty() && fraction.front() >= QLatin1Char('5')) {
        // An exact half is a 5 followed by nothing but zeros: 2.5 stays 2 and 3.5 becomes 4, while
        // 2.51 is past the half and becomes 3.
        const bool exactHalf
            = fraction.front() == QLatin1Char('5') && fraction.sliced(1).count(QLatin1Char('0')) == fraction.size() - 1;
        if (!exactHalf || magnitude % 2 != 0) {
            ++magnitude;
        }
    }
    const qint64 result = negative ? -magnitude : magnitude;
    // Checked after rounding and sign, so -2147483648 is accepted, but 2147483647.5 rounds up out
    // of range and gives the default.
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max()) {
        return lDefault;
    }
    return qint32(result);
}

// Leaves m_key on the key just written; the caller has to restore it.
bool cIniFile::writeKey(const QString& key, const QString& value)
{
    m_key = key;
    setValue(value);
    return Success();
}

void cIniFile::SaveFormPosition(const FormWindow& frmThis)
{
    // The first write that fails ends the save; entries written before it stay in the file.
    const QString callersKey = m_key;
    const auto fail = [&] {
        m_key = callersKey;
        m_lastReturnCode = 0;
    };
    if (frmThis.state() != FormWindow::State::Minimised) {
        const bool maximised = frmThis.state() == FormWindow::State::Maximised;
        if (!writeKey(QStringLiteral("Maximised"), maximised ? QStringLiteral("1") : QStringLiteral("0"))) {
            return fail();
        }
        // A maximised window leaves the four stored numbers untouched, so the last normal
        // placement survives for the next load.
        if (!maximised) {
            const struct {
                const char* key;
                qint32 value;
            } place[] = {{"Left", frmThis.left()},
                         {"Top", frmThis.top()},
                         {"Width", frmThis.width()},
                         {"Height", frmThis.height()}};
            for (const auto& item : place) {
                if (!writeKey(QLatin1String(item.key), QString::number(item.value))) {
                    return fail();
                }
            }
        }
    }
    m_key = callersKey;
}

void cIniFile::LoadFormPosition(FormWindow& frmThis, qint32 lMinWidth, qint32 lMinHeight)
{
    const QString callersKey = m_key;
    const QString callersDefault = m_default;
    const auto restore = [&] {
        m_key = callersKey;
        m_default = callersDefault;
    };
    const auto readNumber = [&](const char* key, qint32 current) {
        m_key = QLatin1String(key);
        return qint64(CLngDefault(Value(), current));
    };

    // "FAIL" is no number, so CLngDefault falls back to the window's present value for an entry
    // that is missing.
    m_default = QStringLiteral("FAIL");
    qint64 left = readNumber("Left", frmThis.left());
    qint64 top = readNumber("Top", frmThis.top());
    qint64 width = readNumber("Width", frmThis.width());
    qint64 height = readNumber("Height", frmThis.height());
    width = std::max<qint64>(width, lMinWidth);
    height = std::max<qint64>(height, lMinHeight);

    // Keep the window on the screen, tolerating a few pixels beyond each edge.
    const qint64 screenWidth = frmThis.screenWidth();
    const qint64 screenHeight = frmThis.screenHeight();
    // The margin is in twips: at 15 twips per pixel it is 60, so a left of -60 is kept and -61
    // becomes 0.
    const qint64 marginX = 4 * qint64(frmThis.twipsPerPixelX());
    const qint64 marginY = 4 * qint64(frmThis.twipsPerPixelY());
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    if (left < -marginX) {
        left = 0;
    } else if (left + width > screenWidth + marginX) {
        left = screenWidth - width;
    }
    if (top < -marginY) {
        top = 0;
    } else if (top + height > screenHeight + marginY) {
        top = screenHeight - height;
    }

    // Capping to the screen came after the minimum was applied, so a minimum larger than the
    // screen fails this test and the window is not moved.
    if (width >= lMinWidth && height >= lMinHeight
        && !frmThis.move(qint32(left), qint32(top), qint32(width), qint32(height))) {
        restore();
        m_lastReturnCode = 0;
        return;
    }
    // Read after the move, so the normal placement is set before the window is maximised; a
    // missing entry counts as 0.
    m_key = QStringLiteral("Maximised");
    if (CLngDefault(Value(), 0) != 0 && !frmThis.maximise()) {
        restore();
        m_lastReturnCode = 0;
        return;
    }
    restore();
}
