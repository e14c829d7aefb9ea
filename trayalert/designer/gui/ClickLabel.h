#pragma once

#include <QLabel>

// A label that reports a left click: the page's colour swatches, its icon
// image and its link.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
