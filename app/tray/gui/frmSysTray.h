#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QTimer;

// The notification-area icon with its tooltip, pop-up menu and balloon tips.
// Icon activity becomes the events below; a menu click becomes MenuClick with
// the item's key.
class frmSysTray : public QObject
{
    Q_OBJECT
public:
    explicit frmSysTray(QObject* parent = nullptr);
    ~frmSysTray() override;

    // Appends a visible item ("-" is a separator); returns its index.
    int AddMenuItem(const QString& sCaption, const QString& sKey = {}, bool bDefault = false);
    // An index outside the menu is ignored.
    void EnableMenuItem(int lIndex, bool bState);
    void ShowMenu();
    int DefaultMenuIndex() const { return m_defaultIndex; }
    void setDefaultMenuIndex(int index);
    void setToolTip(const QString& sTip);
    QString toolTip() const;
    void setIconHandle(const QIcon& icon);
    // Shows a balloon when the desktop can show one; nothing otherwise.
    // eIcon: 0 none, 1 information, 2 warning, 3 error.
    void ShowBalloonTip(const QString& sMessage, const QString& sTitle = {}, int eIcon = 0, int lTimeOutMs = 10000);

    // Puts the icon into the notification area (done by the first AddMenuItem)
    // and takes it out again.
    void load();
    void unload();
    bool isLoaded() const { return m_loaded; }

    // Icon activity from the desktop, as the activity codes of TrayEvents.
    void handleActivityCode(int code);
    // Whether the icon sits on a StatusNotifierItem host, decided once when
    // the window is created, when Qt makes the same choice.
    bool onStatusNotifierHost() const { return m_statusNotifierHost; }

    QMenu* menu() const { return m_menu; }
    QList<QAction*> items() const { return m_items; }
    bool balloonsSupported() const;

Q_SIGNALS:
    void SysTrayMouseDown(int eButton);
    void SysTrayMouseUp(int eButton);
    void SysTrayMouseMove();
    void SysTrayDoubleClick(int eButton);
    void MenuClick(int lIndex, const QString& sKey);
    void BalloonShow();
    void BalloonHide();
    void BalloonTimeOut();
    void BalloonClicked();

private:
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_items;
    int m_defaultIndex = 0;
    bool m_loaded = false;
    QTimer* m_balloonTimer = nullptr;
    bool m_statusNotifierHost = false;
};
