#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

// The start-up splash, shown for one second, then closed and deleted. It
// shows the splash form as the build drew it (SplashForm: product, title,
// description and version), so that the program's first window reads no
// fonts and lays out no text.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // The drawn form for a screen of that pixel ratio: the picture drawn
    // for twice the density above 1, else the plain one; null when the
    // program carries none.
    static QImage picture(qreal devicePixelRatio);

    QTimer* Timer1 = nullptr;

Q_SIGNALS:
    // Once, when the splash has been exposed on the screen (queued, so that
    // its drawing is out before anyone acts on it).
    void onScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Timer1_Timer();

    QImage m_picture;
    bool m_exposed = false;
};
