#pragma once

#include "controlhost/PropertyPage.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class ClickLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class nxTRAYALERT;

// The tray alert control's property page "Preview": edits the look of the
// first selected control (speed, sound, gradient, colours, default icon) and
// holds a control of its own that opens a sample alert with the page's
// settings before they are applied.
class Preview : public QWidget, public PropertyPage
{
    Q_OBJECT

public:
    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;

    // PropertyPage
    QWidget* widget() override { return this; }
    QString caption() const override { return QStringLiteral("Preview"); }
    void setSite(PropertyPageSite* site) override;
    void selectionChanged(const QList<QObject*>& selected) override;
    void applyChanges() override;

    // Opens LINK with the desktop's default program; a failure shows a warning.
    void ExecuteLink(QString& LINK);

    // The page's sample control.
    nxTRAYALERT* previewControl() const { return m_nxALERT; }
    // The swatches' colour values (0x00BBGGRR, or a system colour read from the control).
    quint32 backColor() const { return m_backColor; }
    quint32 foreColor() const { return m_foreColor; }
    const QImage& icon() const { return m_icon; }

private:
    void build();
    PropertyPageSite& site();
    void setChanged();
    void showSwatch(ClickLabel* swatch, quint32 color);
    void showIcon(const QImage& icon);
    // The sample control takes the page's colours, sound, gradient and speed.
    void carryToPreview();
    void writeIfChanged(QObject* target, const char* name, const QVariant& value);

    void picBACK_Click();
    void picFORE_Click();
    void chooseColor(ClickLabel* swatch, quint32& color);
    void imgICON_Click();
    void cmdCLEAR_Click();
    void cmdPREVIEW_Click();
    void nxALERT_Click(const QString& AlertReturnValue, qint16 Index, bool TextClicked);
    void lblURL_Click();

    QLabel* m_lblGradientAdjustment = nullptr;
    QLineEdit* m_txtGradientAdjustment = nullptr;
    QLabel* m_lblSpeed = nullptr;
    QLineEdit* m_txtSpeed = nullptr;
    QLabel* m_Label1 = nullptr;
    ClickLabel* m_picBACK = nullptr;
    QLabel* m_Label2 = nullptr;
    ClickLabel* m_picFORE = nullptr;
    QCheckBox* m_chkPlaySound = nullptr;
    QLabel* m_Label5 = nullptr;
    ClickLabel* m_imgICON = nullptr;
    QPushButton* m_cmdLOADICON = nullptr;
    QPushButton* m_cmdCLEAR = nullptr;
    nxTRAYALERT* m_nxALERT = nullptr;
    QPushButton* m_cmdPREVIEW = nullptr;
    ClickLabel* m_lblURL = nullptr;

    PropertyPageSite* m_site = nullptr;
    DirectPageSite m_ownSite;
    QList<QPointer<QObject>> m_selected;
    quint32 m_backColor = 0;
    quint32 m_foreColor = 0;
    QImage m_icon;
};
