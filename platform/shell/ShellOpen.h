#pragma once

#include <QStringList>

// Opens an address or a file with the desktop's default program. The target
// is passed to xdg-open as one argument, never through a shell.
class ShellOpen
{
public:
    virtual ~ShellOpen() = default;
    // True when the opener could be started.
    virtual bool open(const QString& target) = 0;

    static ShellOpen& current();
    static void setCurrent(ShellOpen* opener);
};

// Remembers what it was asked to open (tests).
class RecordingShellOpen : public ShellOpen
{
public:
    bool open(const QString& target) override
    {
        m_opened.append(target);
        return true;
    }
    const QStringList& opened() const { return m_opened; }

private:
    QStringList m_opened;
};
