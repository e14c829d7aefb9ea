#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The account window: eBay user ID and password (twice). It stays loaded,
// hidden, for the whole run; its one-second timer drives the due-bid check.
class frmEbay : public QDialog
{
    Q_OBJECT
public:
    explicit frmEbay(QWidget* parent = nullptr);

    void CmdSave_Click();
    void cmdCancel_Click();
    // Fills the three fields from the stored account.
    void loadAccount();

    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txteBayUID = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEbayPwd1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtEbayPwd2 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
