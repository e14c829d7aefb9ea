#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The splash as it is drawn: the program's icon, product, title, description
// and version in a framed box. The build draws it once into the splash
// picture (see frmSplash), so that the program's first window needs no fonts.
class SplashForm : public QWidget
{
    Q_OBJECT
public:
    // scale: the device pixels to a pixel of the picture the form is drawn
    // into (2 for the picture of high-density screens); the icon is drawn for it.
    explicit SplashForm(int scale = 1, QWidget* parent = nullptr);

    // The form drawn into a picture of scale device pixels a pixel (the
    // form is shown for it, on whatever platform the program runs).
    static QImage draw(int scale);

    QLabel* lblProductName = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
};
