#pragma once

#include "AlertSurface.h"

#include <QRectF>
#include <QWidget>

// One alert's window and drawing surface. It keeps its geometry in twips
// (screen twips while it is a window of the desktop, the control's twips
// while it is a child of the control), draws the sizing frame its style asks
// for, shows what was painted on its surface, and turns mouse input into
// signals with the host's button and shift masks and positions in twips
// inside the frame. Presses on the frame resize the box instead.
class AlertBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 hwnd READ hwnd)
    Q_PROPERTY(QObject* Parent READ parentObject)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)

public:
    static constexpr int SizingFramePixels = 4;

    AlertBox(QWidget* control, qint16 index, double twipsPerPixel);

    qint16 index() const { return m_index; }
    quint32 hwnd();
    QObject* parentObject() const { return m_control; }
    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    Q_INVOKABLE void ZOrder(int position);

    double twipsPerPixel() const { return m_twipsPerPixel; }
    const QRectF& geometryTwips() const { return m_geometry; }
    double leftTwips() const { return m_geometry.left(); }
    double topTwips() const { return m_geometry.top(); }
    double widthTwips() const { return m_geometry.width(); }
    double heightTwips() const { return m_geometry.height(); }
    void moveTwips(double left, double top, double width, double height);
    double frameTwips() const { return framePixels() * m_twipsPerPixel; }
    double innerWidthTwips() const { return widthTwips() - 2 * frameTwips(); }
    double innerHeightTwips() const { return heightTwips() - 2 * frameTwips(); }
    int framePixels() const;

    // The drawing surface, sized to the inner area by prepareSurface.
    AlertSurface& surface() { return m_surface; }
    void prepareSurface();

    bool onDesktop() const { return m_onDesktop; }
    // Becomes a frameless top-most window of the desktop, kept out of task
    // bars; its geometry becomes screen twips (unchanged numbers).
    void toDesktop();
    // Becomes a hidden child of the control again.
    void toControl();
    // Set while the box is sliding away; its input is ignored meanwhile.
    bool closing() const { return m_closing; }
    void setClosing(bool closing) { m_closing = closing; }

Q_SIGNALS:
    void pressed(qint16 index, qint16 button, qint16 shift, float x, float y);
    void moved(qint16 index, qint16 button, qint16 shift, float x, float y);
    void released(qint16 index, qint16 button, qint16 shift, float x, float y);
    void clicked(qint16 index);
    void doubleClicked(qint16 index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyGeometry();
    Qt::Edges frameEdgesAt(const QPoint& position) const;
    QPointF innerTwips(const QPointF& position) const;

    QWidget* m_control;
    qint16 m_index;
    double m_twipsPerPixel;
    QRectF m_geometry;
    AlertSurface m_surface;
    QString m_tag;
    bool m_onDesktop = false;
    bool m_closing = false;
    // The frame the children were placed for.
    int m_shownFrame = 0;
    // A drag on the sizing frame: the edges held and where it started.
    Qt::Edges m_resizing;
    QPointF m_resizeStart;
    QRectF m_resizeFrom;
    bool m_pressedInside = false;
    bool m_doubleClicked = false;
};
