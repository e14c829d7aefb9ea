#pragma once

#include "TabGeometry.h"
#include "TabPicture.h"
#include "TabRect.h"
#include "cTabs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class NotchTabHost;
class PropertyBag;

// The state and rules of the notched tab strip: its tabs (slot 0 is never
// shown or stored), properties, selection, hot tab, access keys, mouse and
// keyboard rules, events and stored form. Every redraw goes through DrawTab,
// which lays the strip out for the hit tests and has the host paint it.
class NotchTabModel : public QObject
{
    Q_OBJECT

public:
    explicit NotchTabModel(QObject* parent = nullptr);
    ~NotchTabModel() override;

    // The window that shows the strip (not owned); null leaves a strip that
    // lays out in a 0 by 0 client area and paints nothing.
    void setHost(NotchTabHost* host) { m_host = host; }

    // A freshly placed control: the defaults of a new control and one tab "Tab1" 60 pixels wide.
    void InitProperties();
    // Loads the stored form; a missing property takes its read default and a
    // failing one is skipped. Never fails as a whole.
    void ReadProperties(const PropertyBag& bag);
    // Writes every property, every time.
    void WriteProperties(PropertyBag& bag);

    qint32 Alignment() const { return m_alignment; }
    void setAlignment(qint32 value);
    qint32 TabHeight() const { return m_tabHeight; }
    void setTabHeight(qint32 value);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 value);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 value);
    quint32 ForeColorActive() const { return m_foreColorActive; }
    void setForeColorActive(quint32 value);
    quint32 ForeColorHot() const { return m_foreColorHot; }
    // Stores the value without a redraw.
    void setForeColorHot(quint32 value);
    quint32 FrameColor() const { return m_frameColor; }
    void setFrameColor(quint32 value);
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 value);
    // The caption font in the form QFont::toString() gives.
    QString Font() const { return m_font; }
    void setFont(const QString& value);
    qint32 SelectedTab() const { return m_selectedTab; }
    // Raises TabPressed with the tab selected before, even when the value is
    // unchanged, then redraws. Throws AppError 6 for a value beyond 16 bits.
    void setSelectedTab(qint32 value);
    qint32 NumberOfTabs() const { return m_numberOfTabs; }

    // Indexed tab properties: an index outside the tab array throws AppError 9;
    // an empty slot gets a new empty tab first.
    qint32 TabWidth(qint32 index);
    void setTabWidth(qint32 index, qint32 value);
    QString TabCaption(qint32 index);
    void setTabCaption(qint32 index, const QString& value);
    TabPicturePtr TabPicture(qint32 index);
    void setTabPicture(qint32 index, const TabPicturePtr& value);

    // Appends a tab; an empty sTabText names it "Tab" + its number and is set
    // to that name. Returns the new count.
    qint32 AddTab(qint32 iTabWidth, QString& sTabText, const TabPicturePtr& pTabPicture = {});
    qint32 AddTab(qint32 iTabWidth = 0, const QString& sTabText = {}, const TabPicturePtr& pTabPicture = {});
    // Drops the last tab unless it is the only one; its slot keeps its data.
    void DeleteTab();
    // Lays the strip out and has the host paint it, for Alignment 0 and 1 only.
    void DrawTab();
    void SetTabAccessKeys();
    // The first tab whose caption's access key has character code iKey, 0 for none.
    qint32 GetTabAccessKey(qint16 iKey);
    // A picture's size in pixels (96 per inch); 0 by 0 for none.
    static void GetPictureSize(const TabPicturePtr& picture, float& picX, float& picY);

    // Input from the window. Buttons and shift state use the classic codes
    // (buttons: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt);
    // coordinates are pixels of the control.
    void mouseDown(qint16 button, qint16 shift, float x, float y);
    // overControl: the window under the pointer is the control's own.
    void mouseMove(qint16 button, qint16 shift, float x, float y, bool overControl);
    void mouseUp(qint16 button, qint16 shift, float x, float y);
    // keyCode is a Qt::Key; the arrow keys move the selection, others are ignored.
    void keyDown(int keyCode);
    void accessKeyPress(qint16 keyAscii);
    void setFocusFlag(bool hasFocus);
    void resized() { DrawTab(); }

    // State read by the painter and by tests.
    qint16 previousTab() const { return m_previousTab; }
    qint32 hotTab() const { return m_hotTab; }
    bool inBody() const { return m_inBody; }
    bool focusFlag() const { return m_focus; }
    QString accessKeys() const { return m_accessKeys; }
    // Slots in the tab array (indices 0 to tabSlotCount() - 1).
    qint32 tabSlotCount() const { return qint32(m_tabs.size()); }
    // Tab index's rectangle as last laid out (grown for the selected tab); index from 1.
    std::optional<TabRect> tabRect(qint32 index) const;
    qint32 tabRectCount() const { return qint32(m_tabRects.size()); }
    TabRect bodyRect() const { return m_bodyRect; }
    // The layout of the last paint, and the tabs it laid out (1 to NumberOfTabs).
    const TabGeometry::Layout& lastLayout() const { return m_layout; }
    const cTabs& laidOutTab(qint32 index) const;

Q_SIGNALS:
    void TabPressed(qint16 Index);
    void MouseIn(qint16 Button, qint16 Shift, float X, float Y);
    void MouseOut(qint16 Button, qint16 Shift, float X, float Y);
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    // The container must save this property again.
    void propertyChanged(const QString& name);

private:
    cTabs& slot(qint32 index);
    void changed(const QString& name);
    void readTabs(const PropertyBag& bag);

    NotchTabHost* m_host = nullptr;
    std::vector<std::optional<cTabs>> m_tabs;
    QList<TabRect> m_tabRects;
    TabRect m_bodyRect;
    TabGeometry::Layout m_layout;

    qint32 m_alignment = 0;
    qint32 m_tabHeight = 0;
    quint32 m_backColor = 0;
    quint32 m_foreColor = 0;
    quint32 m_foreColorActive = 0;
    quint32 m_foreColorHot = 0;
    quint32 m_frameColor = 0;
    quint32 m_maskColor = 0;
    QString m_font;
    qint32 m_selectedTab = 0;
    qint32 m_numberOfTabs = 0;
    qint16 m_previousTab = 0;
    qint32 m_hotTab = 0;
    bool m_inBody = false;
    bool m_focus = false;
    QString m_accessKeys;
};
