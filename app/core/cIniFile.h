#pragma once

#include <QString>
#include <QStringList>

class FormWindow;

// Access to one INI file: set Path, Section, Key (and Default for reads), then
// read or assign Value. Every read, write, delete or enumeration is a complete
// operation on the file; the object keeps no handle. Reads never fail; writes
// and deletes report through LastReturnCode (non-zero on success) and Success.
class cIniFile
{
public:
    QString Path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    QString Section() const { return m_section; }
    void setSection(const QString& section) { m_section = section; }
    QString Key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    QString Default() const { return m_default; }
    void setDefault(const QString& defaultText) { m_default = defaultText; }

    // The current key's value in the current section, or Default; at most 254 characters.
    QString Value() const;
    // Writes sValue, without its NUL characters, as the current key's value.
    void setValue(const QString& sValue);

    // The current section's key names, each followed by a NUL, or Default when
    // the section is missing or has no keys.
    QString INISection() const;
    // Deletes the current section; the text itself is not written.
    void setINISection(const QString& sSection);
    // Every section name of the file, each followed by a NUL.
    QString Sections() const;

    qint32 LastReturnCode() const { return m_lastReturnCode; }
    bool Success() const { return m_lastReturnCode != 0; }

    void DeleteKey();
    void DeleteSection();
    // The current section's key names in file order (sKey holds iCount names).
    void EnumerateCurrentSection(QStringList& sKey, qint32& iCount) const;
    // The file's section names in file order, empty names left out.
    void EnumerateAllSections(QStringList& sSections, qint32& iCount) const;

    // Decimal text as a 32-bit whole number, a fraction rounded to the nearest
    // (an exact half to the even neighbour); lDefault when it is no such number.
    static qint32 CLngDefault(const QString& sString, qint32 lDefault = 0);

    // Writes "Maximised" and, for a normal window, "Left", "Top", "Width" and
    // "Height" into the current section; nothing for a minimised window.
    void SaveFormPosition(const FormWindow& frmThis);
    // Restores what SaveFormPosition wrote, keeping the window on the screen and
    // at least lMinWidth × lMinHeight twips (0: no minimum).
    void LoadFormPosition(FormWindow& frmThis, qint32 lMinWidth = 0, qint32 lMinHeight = 0);

private:
    bool writeKey(const QString& key, const QString& value);
    void setResult(bool ok) { m_lastReturnCode = ok ? 1 : 0; }

    QString m_path;
    QString m_key;
    QString m_section;
    QString m_default;
    qint32 m_lastReturnCode = 0;
};
