/*
 * Turns each event it receives into one line of text and passes two of them on to the host. The
 * event slots build their text and hand it to line(), the mouse ones by way of mouse(). OpenDone
 * and CloseDone then emit opened and closed with the alert's index, after their own line is
 * written, so what a directly connected listener prints comes below it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTextStream>

// Prints the tray alert control's events, one line each. Its slots are
// connected to the control's signals by name, as any late-bound host does.
class EventPrinter : public QObject
{
    Q_OBJECT

public:
    explicit EventPrinter(QTextStream& out, QObject* parent = nullptr)
        : QObject(parent)
        , m_out(out)
    {
    }

    int closeDoneCount() const { return m_closeDone; }

Q_SIGNALS:
    void opened(qint16 index);
    void closed(qint16 index);

public Q_SLOTS:
    void Click(const QString& AlertReturnValue, qint16 Index, bool TextClicked)
    {
        // The two-argument arg() fills both places in one pass, so a return value that itself
        // contains "%3" is printed as it is.
        line(QStringLiteral("Click %1 %2 TextClicked=%3")
                 .arg(Index)
                 .arg(AlertReturnValue, TextClicked ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void DblClick(const QString& AlertReturnValue, qint16 Index)
    {
        line(QStringLiteral("DblClick %1 %2").arg(Index).arg(AlertReturnValue));
    }
    void MouseDown(const QString& AlertReturnValue, qint16 Index, qint16 Button, qint16 Shift, float X, float Y)
    {
        mouse(QStringLiteral("MouseDown"), AlertReturnValue, Index, Button, Shift, X, Y);
    }
    void MouseUp(const QString& AlertReturnValue, qint16 Index, qint16 Button, qint16 Shift, float X, float Y)
    {
        mouse(QStringLiteral("MouseUp"), AlertReturnValue, Index, Button, Shift, X, Y);
    }
    void CloseClick(const QString& AlertReturnValue, qint16 Index)
    {
        line(QStringLiteral("CloseClick %1 %2").arg(Index).arg(AlertReturnValue));
    }
    void OpenDone(qint32 AlerthWnd, const QString& AlertReturnValue, qint16 Index)
    {
        line(QStringLiteral("OpenDone %1 %2 hWnd=%3").arg(Index).arg(AlertReturnValue).arg(AlerthWnd));
        Q_EMIT opened(Index);
    }
    void CloseDone(const QString& AlertReturnValue, qint16 Index)
    {
        // Counted before the signal goes out: a listener on closed that reads closeDoneCount()
        // must find this closing included.
        ++m_closeDone;
        line(QStringLiteral("CloseDone %1 %2").arg(Index).arg(AlertReturnValue));
        Q_EMIT closed(Index);
    }

public:
    // Qt::endl also flushes, so a script reading the output sees the line at once.
    void line(const QString& text) { m_out << text << Qt::endl; }

private:
    void mouse(const QString& name, const QString& ret, qint16 index, qint16 button, qint16 shift, float x, float y)
    {
        line(QStringLiteral("%1 %2 %3 Button=%4 Shift=%5 X=%6 Y=%7")
                 .arg(name)
                 .arg(index)
                 .arg(ret)
                 .arg(button)
                 .arg(shift)
                 .arg(double(x))
                 .arg(double(y)));
    }

    // Held by reference, so the stream must outlive the printer.
    QTextStream& m_out;
    int m_closeDone = 0;
};
