#pragma once

#include <QWidget>

// An alert's close button: a small red rounded button with a white cross on
// the box's back colour, a child of the alert box. Its tag holds the text
// extent of the alert ("start:end" in twips).
class AlertCloseGlyph : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ tag WRITE setTag)

public:
    static constexpr double SizeTwips = 240;

    AlertCloseGlyph(QWidget* box, qint16 index);

    qint16 index() const { return m_index; }
    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    void setBackColor(quint32 color) { m_backColor = color; }
    quint32 backColor() const { return m_backColor; }

Q_SIGNALS:
    void clicked(qint16 index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    qint16 m_index;
    QString m_tag;
    quint32 m_backColor = 0xFFC0C0;
    bool m_hot = false;
    bool m_pressed = false;
};
