#pragma once

#include "tabstrip/NotchTabHost.h"
#include "tabstrip/NotchTabModel.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class PropertyBag;

// The notched tab strip control. It owns its model, hands it the mouse,
// keyboard, focus, size and access-key events, and paints every redraw into
// an image of its client area that it then shows. Pages belong to the
// container, which switches them on TabPressed by reading SelectedTab.
class xpNotchTab : public QWidget, private NotchTabHost
{
    Q_OBJECT
    // The stored properties as a form designer edits and saves them. Colours
    // read as their plain colour; the tab lists hold one entry per tab and a
    // longer list adds tabs. NumberOfTabs stands before the lists and
    // SelectedTab after them, so a saved form loads in that order.
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(qint32 TabHeight READ TabHeight WRITE setTabHeight)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QColor ForeColorActive READ ForeColorActive WRITE setForeColorActive)
    Q_PROPERTY(QColor ForeColorHot READ ForeColorHot WRITE setForeColorHot)
    Q_PROPERTY(QColor FrameColor READ FrameColor WRITE setFrameColor)
    Q_PROPERTY(QColor MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(qint32 NumberOfTabs READ NumberOfTabs WRITE setNumberOfTabs)
    Q_PROPERTY(QStringList TabCaptions READ TabCaptions WRITE setTabCaptions)
    Q_PROPERTY(QStringList TabWidths READ TabWidths WRITE setTabWidths)
    // Each picture as PictureText, empty for none.
    Q_PROPERTY(QStringList TabPictures READ TabPictures WRITE setTabPictures)
    Q_PROPERTY(qint32 SelectedTab READ SelectedTab WRITE setSelectedTabProperty)

public:
    // A freshly placed control: one tab "Tab1", the container's font and background.
    explicit xpNotchTab(QWidget* parent = nullptr);
    // A control loaded from its stored form.
    explicit xpNotchTab(const PropertyBag& stored, QWidget* parent = nullptr);
    ~xpNotchTab() override;

    NotchTabModel& model() { return m_model; }
    const NotchTabModel& model() const { return m_model; }

    qint32 SelectedTab() const { return m_model.SelectedTab(); }
    void setSelectedTab(qint32 value) { m_model.setSelectedTab(value); }
    void DrawTab() { m_model.DrawTab(); }

    // The image of the client area as the model stands now (drawn when first
    // asked for after a change: a hidden strip draws nothing).
    const QImage& surface() const;
    // The caption font: the Font property, or the widget's font when that is empty or unreadable.
    QFont captionFont() const;

    QSize sizeHint() const override;

    // The designer's view of the stored properties (xpNotchTabProperties.cpp).
    qint32 Alignment() const { return m_model.Alignment(); }
    void setAlignment(qint32 value) { m_model.setAlignment(value); }
    qint32 TabHeight() const { return m_model.TabHeight(); }
    void setTabHeight(qint32 value) { m_model.setTabHeight(value); }
    QColor BackColor() const;
    void setBackColor(const QColor& value);
    QColor ForeColor() const;
    void setForeColor(const QColor& value);
    QColor ForeColorActive() const;
    void setForeColorActive(const QColor& value);
    QColor ForeColorHot() const;
    void setForeColorHot(const QColor& value);
    QColor FrameColor() const;
    void setFrameColor(const QColor& value);
    QColor MaskColor() const;
    void setMaskColor(const QColor& value);
    qint32 NumberOfTabs() const { return m_model.NumberOfTabs(); }
    // Adds tabs ("Tab" and their number, 60 pixels) or deletes the last ones, never the only one.
    void setNumberOfTabs(qint32 count);
    QStringList TabCaptions() const;
    void setTabCaptions(const QStringList& captions);
    QStringList TabWidths() const;
    // Entries that are not whole numbers leave their tab's width.
    void setTabWidths(const QStringList& widths);
    QStringList TabPictures() const;
    void setTabPictures(const QStringList& pictures);
    // A value beyond 16 bits is ignored.
    void setSelectedTabProperty(qint32 value);

Q_SIGNALS:
    void TabPressed(qint16 Index);
    void MouseIn(qint16 Button, qint16 Shift, float X, float Y);
    void MouseOut(qint16 Button, qint16 Shift, float X, float Y);
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setUp();
    bool cursorOverControl(const QPointF& globalPosition, const QPointF& position) const;

    // NotchTabHost
    QSize clientSize() const override { return size(); }
    void paintTabStrip() override;
    void setAccessKeys(const QString& keys) override;
    bool hasMouseCapture() const override { return m_watchingPointer; }
    void setMouseCapture(bool captured) override { m_watchingPointer = captured; }
    quint32 ambientBackColor() const override;
    QString ambientFont() const override;

    void drawSurface() const;

    NotchTabModel m_model;
    mutable QImage m_surface;
    // The model changed since the surface was drawn.
    mutable bool m_surfaceStale = false;
    // Shortcut id -> access key character.
    QHash<int, QChar> m_accessKeyShortcuts;
    // The pointer was seen over the control and its leaving has not been
    // reported yet. Qt reports the leaving itself, so nothing is grabbed.
    bool m_watchingPointer = false;
};
