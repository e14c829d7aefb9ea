/*
 * Turns desktop activity on the tray icon into this class's signals and runs its menu, tooltip and
 * balloons. Activations are translated into activity codes, and handleActivityCode raises at most
 * one signal per code; balloon show, click and time-out take the same path. A single-shot timer
 * supplies the time-out, because QSystemTrayIcon signals only the click. Items stay in m_items in
 * the order they were added, and that position is the index which MenuClick, EnableMenuItem and
 * the default item share.
 */
#include "frmSysTray.h"

#include "statusnotifier/StatusNotifierHost.h"
#include "tray/TrayEvents.h"

#include <QAction>
#include <QCursor>
#include <QFont>
#include <QMenu>
#include <QTimer>

namespace
{
TrayEvents::Activation activationOf(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayEvents::Activation::Trigger;
    case QSystemTrayIcon::DoubleClick:
        return TrayEvents::Activation::DoubleClick;
    case QSystemTrayIcon::Context:
        return TrayEvents::Activation::Context;
    case QSystemTrayIcon::MiddleClick:
        return TrayEvents::Activation::MiddleClick;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayEvents::Activation::Unknown;
}
} // namespace

frmSysTray::frmSysTray(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this))
    , m_menu(new QMenu())
    , m_balloonTimer(new QTimer(this))
    , m_statusNotifierHost(StatusNotifierHost::isAvailable())
{
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    m_icon->setContextMenu(m_menu);
    m_balloonTimer->setSingleShot(true);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // One activation can stand for several codes: a left click is a button down (513) and a
        // button up (514), handled one after the other.
        for (const int code : TrayEvents::codesForActivation(activationOf(reason), m_statusNotifierHost)) {
            handleActivityCode(code);
        }
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        // Stopped first, so that a clicked balloon does not later raise a time-out and a second
        // hide.
        m_balloonTimer->stop();
        handleActivityCode(TrayEvents::BalloonUserClick);
        handleActivityCode(TrayEvents::BalloonHidden);
    });
    connect(m_balloonTimer, &QTimer::timeout, this, [this] {
        handleActivityCode(TrayEvents::BalloonTimedOut);
        handleActivityCode(TrayEvents::BalloonHidden);
    });
}

frmSysTray::~frmSysTray()
{
    unload();
    // A QMenu accepts only a QWidget as parent, so this object does not own the menu through Qt
    // and must delete it. The actions are the menu's children and go with it.
    delete m_menu;
}

void frmSysTray::handleActivityCode(int code)
{
    const TrayEvents::Raised raised = TrayEvents::eventForCode(code);
    switch (raised.event) {
    case TrayEvents::Event::MouseMove:
        Q_EMIT SysTrayMouseMove();
        break;
    case TrayEvents::Event::MouseDown:
        Q_EMIT SysTrayMouseDown(raised.button);
        break;
    case TrayEvents::Event::MouseUp:
        Q_EMIT SysTrayMouseUp(raised.button);
        break;
    case TrayEvents::Event::DoubleClick:
        Q_EMIT SysTrayDoubleClick(raised.button);
        break;
    case TrayEvents::Event::BalloonShow:
        Q_EMIT BalloonShow();
        break;
    case TrayEvents::Event::BalloonHide:
        Q_EMIT BalloonHide();
        break;
    case TrayEvents::Event::BalloonTimeOut:
        Q_EMIT BalloonTimeOut();
        break;
    case TrayEvents::Event::BalloonClicked:
        Q_EMIT BalloonClicked();
        break;
    case TrayEvents::Event::None:
        break;
    }
}

void frmSysTray::load()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    m_icon->show();
}

void frmSysTray::unload()
{
    if (!m_loaded) {
        return;
    }
    m_loaded = false;
    m_icon->hide();
}

int frmSysTray::AddMenuItem(const QString& sCaption, const QString& sKey, bool bDefault)
{
    // Adding an item after unload shows the icon again, because m_loaded is false by then.
    load();
    auto* action = new QAction(m_menu);
    if (sCaption == QLatin1String("-")) {
        action->setSeparator(true);
    } else {
        action->setText(sCaption);
    }
    action->setData(sKey);
    action->setVisible(true);
    m_menu->addAction(action);
    // Taken before the append, so it is the new item's position: with two items present, the third
    // gets 2. Separators count too.
    const int index = int(m_items.size());
    m_items.append(action);
    connect(action, &QAction::triggered, this,
            [this, action] { Q_EMIT MenuClick(int(m_items.indexOf(action)), action->data().toString()); });
    // Has to follow the append, or the new index would be out of range and fall back to 0.
    if (bDefault) {
        setDefaultMenuIndex(index);
    }
    return index;
}

void frmSysTray::EnableMenuItem(int lIndex, bool bState)
{
    if (lIndex >= 0 && lIndex < m_items.size()) {
        m_items[lIndex]->setEnabled(bState);
    }
}

void frmSysTray::setDefaultMenuIndex(int index)
{
    // An index outside the list selects the first item: with three items, both 3 and -1 give 0.
    m_defaultIndex = index >= 0 && index < m_items.size() ? index : 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QFont font = m_items[i]->font();
        font.setBold(i == m_defaultIndex);
        m_items[i]->setFont(font);
    }
    if (!m_items.isEmpty()) {
        m_menu->setDefaultAction(m_items[m_defaultIndex]);
    }
}

void frmSysTray::ShowMenu()
{
    // If no default was ever chosen, m_defaultIndex is still 0 and the first item becomes the
    // default here.
    if (!m_items.isEmpty()) {
        m_menu->setDefaultAction(m_items.value(m_defaultIndex));
    }
    // popup returns without waiting for a choice; the click arrives later through MenuClick.
    m_menu->popup(QCursor::pos());
    m_menu->activateWindow();
}

void frmSysTray::setToolTip(const QString& sTip)
{
    m_icon->setToolTip(TrayEvents::cutTooltip(sTip));
}

QString frmSysTray::toolTip() const
{
    return m_icon->toolTip();
}

void frmSysTray::setIconHandle(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

bool frmSysTray::balloonsSupported() const
{
    return QSystemTrayIcon::supportsMessages() && QSystemTrayIcon::isSystemTrayAvailable();
}

void frmSysTray::ShowBalloonTip(const QString& sMessage, const QString& sTitle, int eIcon, int lTimeOutMs)
{
    if (!balloonsSupported()) {
        return;
    }
    const QSystemTrayIcon::MessageIcon icons[]
        = {QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information, QSystemTrayIcon::Warning, QSystemTrayIcon::Critical};
    // An eIcon outside 0 to 3 gives NoIcon instead of reading past the array.
    const auto icon = eIcon >= 0 && eIcon <= 3 ? icons[eIcon] : QSystemTrayIcon::NoIcon;
    const int timeout = lTimeOutMs > 0 ? lTimeOutMs : 10000;
    m_icon->showMessage(TrayEvents::cutBalloonTitle(sTitle), TrayEvents::cutBalloonText(sMessage), icon, timeout);
    handleActivityCode(TrayEvents::BalloonShown);
    // Starting a running timer restarts it, so a 10000 ms balloon followed 4 s later by another
    // raises one time-out, 14 s after the first was shown.
    m_balloonTimer->start(timeout);
}
