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

    // The last painted image of the client area.
    const QImage& surface() const { return m_surface; }
    // The caption font: the Font property, or the widget's font when that is empty or unreadable.
    QFont captionFont() const;

    QSize sizeHint() const override;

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

    NotchTabModel m_model;
    QImage m_surface;
    // Shortcut id -> access key character.
    QHash<int, QChar> m_accessKeyShortcuts;
    // The pointer was seen over the control and its leaving has not been
    // reported yet. Qt reports the leaving itself, so nothing is grabbed.
    bool m_watchingPointer = false;
};
