#pragma once

#include "AlertProperties.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class AlertBox;
class AlertCloseGlyph;
class CRESIZECTL;
class PropertyBag;
class QTimer;

// The tray alert control. On its host window it shows only its 32 x 32 icon;
// OpenIt shows an alert: a frameless top-most window that rises from above
// the bottom right of the work area, painted once with a gradient (or the
// back picture), an icon and centred text lines, with an optional close glyph
// and sound, that closes by itself after a delay. What the user does with an
// alert comes back as the signals below; every one carries the ClickReturn
// given to OpenIt for that alert as AlertReturnValue.
//
// An alert is a slot of three elements sharing an index from 1 up: box, close
// glyph and close timer. Closing by the timer unloads the slot; closing by the
// close glyph or CloseIt parks the box inside the control.
class nxTRAYALERT : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 hwnd READ hwnd)
    // The stored properties as a form designer edits and saves them: colours
    // as their plain colour, the icon as PictureText.
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(qint32 StartTransparency READ StartTransparency WRITE setStartTransparency)
    Q_PROPERTY(qint32 EndTransparency READ EndTransparency WRITE setEndTransparency)
    Q_PROPERTY(QByteArray DefaultIcon READ DefaultIcon WRITE setDefaultIcon)
    Q_PROPERTY(double GradientAdjustment READ GradientAdjustment WRITE setGradientAdjustment)
    Q_PROPERTY(bool PlaySound READ PlaySound WRITE setPlaySound)
    Q_PROPERTY(bool TextInset READ TextInset WRITE setTextInset)
    Q_PROPERTY(qint32 Speed READ Speed WRITE setSpeed)
    Q_PROPERTY(qint32 SoundList READ SoundList WRITE setSoundList)

public:
    enum nxTraySounds : qint32 { nxTray_Alert = 101, nxTray_Email = 102, nxTray_Online = 103, nxTray_Type = 104 };
    static constexpr qint16 HighestIndex = 32767;

    // A newly placed control.
    explicit nxTRAYALERT(QWidget* parent = nullptr);
    // A control loaded from its stored form.
    explicit nxTRAYALERT(const PropertyBag& stored, QWidget* parent = nullptr);
    ~nxTRAYALERT() override;

    quint32 hwnd();
    AlertProperties& properties() { return m_properties; }
    const AlertProperties& properties() const { return m_properties; }
    void WriteProperties(PropertyBag& bag) const;
    // The font a property bag without a font gives: the host window's font.
    QFont ambientFont() const;

    // Opens one alert and returns when it has fully risen. Caption's "|" are
    // turned into CR LF (the caller's variable sees it). The box grows to fit
    // its text, up to the size of the work area; text beyond that is cut with
    // an ellipsis. The box's accessible name is the caption, its lines
    // separated by "\n". A null picIMAGE takes DefaultIcon. CloseDelay 0 keeps
    // the alert open; more than 65535 or below 0 fails. Throws ControlError
    // with the failing step's number.
    void OpenIt(QString& Caption, const QString& ClickReturn = QString(), const QImage& picIMAGE = QImage(),
                bool CloseButton = true, qint32 CloseDelay = 4000);
    // Slides alert Index away and parks its box. Throws ControlError 340 for
    // an index that is not loaded.
    void CloseIt(qint16 Index);
    // The back picture of every later alert; a null image clears it.
    void SetBackPicture(const QImage& p);
    // The alert box of Index, or null.
    AlertBox* GetAlert(qint16 Index) const;
    void SetAlertTransparent(qint16 Index, quint8 TransValue);

    // The vertical position (twips) of the last press on any alert.
    float lastPressY() const { return m_lastPressY; }
    // Indices of the loaded alerts, ascending.
    QList<qint16> loadedIndices() const;
    AlertCloseGlyph* closeGlyph(qint16 Index) const;

    QSize sizeHint() const override;

    // A colour value made plain for drawing: a system colour comes from palette.
    static quint32 plainColor(quint32 value, const QPalette& palette);

    // The designer's view of the stored properties (nxTRAYALERTProperties.cpp).
    QColor BackColor() const;
    void setBackColor(const QColor& value);
    QColor ForeColor() const;
    void setForeColor(const QColor& value);
    QFont Font() const { return m_properties.Font(); }
    void setFont(const QFont& value) { m_properties.setFont(value); }
    qint32 StartTransparency() const { return m_properties.StartTransparency(); }
    void setStartTransparency(qint32 value);
    qint32 EndTransparency() const { return m_properties.EndTransparency(); }
    void setEndTransparency(qint32 value);
    QByteArray DefaultIcon() const;
    void setDefaultIcon(const QByteArray& value);
    double GradientAdjustment() const { return m_properties.GradientAdjustment(); }
    void setGradientAdjustment(double value) { m_properties.setGradientAdjustment(value); }
    bool PlaySound() const { return m_properties.PlaySound(); }
    void setPlaySound(bool value) { m_properties.setPlaySound(value); }
    bool TextInset() const { return m_properties.TextInset(); }
    void setTextInset(bool value) { m_properties.setTextInset(value); }
    qint32 Speed() const { return m_properties.Speed(); }
    void setSpeed(qint32 value) { m_properties.setSpeed(value); }
    qint32 SoundList() const { return m_properties.SoundList(); }
    void setSoundList(qint32 value) { m_properties.setSoundList(value); }

Q_SIGNALS:
    void Click(const QString& AlertReturnValue, qint16 Index, bool TextClicked);
    void DblClick(const QString& AlertReturnValue, qint16 Index);
    void MouseDown(const QString& AlertReturnValue, qint16 Index, qint16 Button, qint16 Shift, float X, float Y);
    void MouseMove(const QString& AlertReturnValue, qint16 Index, qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(const QString& AlertReturnValue, qint16 Index, qint16 Button, qint16 Shift, float X, float Y);
    void CloseClick(const QString& AlertReturnValue, qint16 Index);
    void OpenDone(qint32 AlerthWnd, const QString& AlertReturnValue, qint16 Index);
    void CloseDone(const QString& AlertReturnValue, qint16 Index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slot {
        QPointer<AlertBox> box;
        QPointer<AlertCloseGlyph> glyph;
        QPointer<QTimer> timer;
    };

    void setUp();
    qint16 nextIndex() const;
    void unloadSlot(qint16 index);
    void closeTimerFired(qint16 index);
    void closeGlyphClicked(qint16 index);
    void boxPressed(qint16 index, qint16 button, qint16 shift, float x, float y);
    void boxClicked(qint16 index);
    void applyTransparency(AlertBox* box, int alpha);
    QString alertTag(qint16 index) const;
    double taskbarHeight() const;
    // The largest box (twips) that, placed as alerts are, stays inside the work area.
    QSizeF largestBox() const;
    // Waits Speed milliseconds by the tick counter; repaints box, and lets the
    // host's events run when processEvents is set.
    void waitSpeed(AlertBox* box, bool processEvents);

    AlertProperties m_properties;
    QImage m_backPicture;
    QImage m_icon;
    std::map<qint16, Slot> m_slots;
    std::unique_ptr<CRESIZECTL> m_resize;
    float m_lastPressY = 0;
};
