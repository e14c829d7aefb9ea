#pragma once

#include "controlhost/PropertyPage.h"
#include "tabstrip/TabPicture.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class xpNotchTab;

// The tab strip's "Tabs" property page: edits the tab list of the selected
// xpNotchTab one tab at a time (caption, width, picture) and adds and removes
// tabs. It reads the control directly and writes every change through its
// site, as the control's list properties (TabCaptions, TabWidths, TabPictures)
// and NumberOfTabs.
class TabsPage : public QWidget, public PropertyPage
{
    Q_OBJECT
public:
    // Asks the user for a picture file; an empty name is a cancelled choice.
    using PictureChooser = std::function<QString(QWidget* owner)>;

    explicit TabsPage(QWidget* parent = nullptr);
    ~TabsPage() override;

    // PropertyPage
    QWidget* widget() override { return this; }
    QString caption() const override;
    void setSite(PropertyPageSite* site) override;
    // Binds the page to the first selected object when it is an xpNotchTab;
    // anything else leaves the page idle. A control without tabs leaves the
    // fields as they are.
    void selectionChanged(const QList<QObject*>& selected) override;
    // Writes the shown caption, width (an empty box is 60) and picture to the
    // current tab, then clears the changed flag. A width that is not a number
    // raises AppError 13 "Type mismatch" once the caption is written.
    void applyChanges() override;

    // The open-file dialog cmdOpenDlg shows; the default is the system's.
    void setPictureChooser(PictureChooser chooser);

    // The tab whose values the page shows and applies (from 1; 0 before a control is bound).
    qint32 currentIndex() const { return m_currentIndex; }
    bool isChanged() const { return m_changed; }
    // The picture picTab holds; null for none.
    const TabPicturePtr& picture() const { return m_picture; }

    void cmdAddTab_Click();
    void cmdDelete_Click();
    void cmdOpenDlg_Click();
    void cmdDel_Click();

    QScrollBar* hsb = nullptr;
    QLineEdit* txtIndex = nullptr;
    // txt[0] the caption, txt[1] the width.
    std::array<QLineEdit*, 2> txt{};
    QGroupBox* Frame1 = nullptr;
    QLabel* picTab = nullptr;
    QPushButton* cmdOpenDlg = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdAddTab = nullptr;
    QPushButton* cmdDelete = nullptr;

private:
    void build();
    void hsb_Change(int value);
    void showTab(qint32 index);
    void setPicture(const TabPicturePtr& picture);
    void markChanged();
    void clearChanged();
    PropertyPageSite& site() { return m_site ? *m_site : m_ownSite; }

    DirectPageSite m_ownSite;
    PropertyPageSite* m_site = nullptr;
    PictureChooser m_chooser;
    QPointer<xpNotchTab> m_control;
    qint32 m_currentIndex = 0;
    TabPicturePtr m_picture;
    bool m_changed = false;
};
