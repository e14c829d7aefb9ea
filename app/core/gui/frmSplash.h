#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The start-up splash: product, title, description and version, shown for
// one second, then closed and deleted.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QTimer* Timer1 = nullptr;

Q_SIGNALS:
    // Once, when the splash has been exposed on the screen (queued, so that
    // its drawing is out before anyone acts on it).
    void onScreen();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Timer1_Timer();

    bool m_exposed = false;
};
