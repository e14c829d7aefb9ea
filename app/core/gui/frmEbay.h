#pragma once

#include "core/Account.h"

#include <QDialog>

class BidEngine;
class DueBidTimer;
class QLabel;
class QLineEdit;
class QPushButton;

// The account window: eBay user ID and password (twice). It stays loaded,
// hidden, for the whole run; its one-second timer drives the bidding engine:
// the main window's clock and the due-bid check. Its labels, fields and
// buttons are built when it is first shown (or buildForm() is called): until
// then it holds the account as loaded.
class frmEbay : public QDialog
{
    Q_OBJECT
public:
    explicit frmEbay(QWidget* parent = nullptr);

    // Builds the labels, fields and buttons, once, filled with the account as
    // last loaded.
    void buildForm();
    bool isFormBuilt() const { return txteBayUID != nullptr; }
    void setVisible(bool visible) override;

    // The account as the window holds it: what its fields say once built,
    // else as last loaded.
    QString userId() const;
    QString password() const;

    // Stores the account. What the user typed is judged at once; storing
    // runs on (the password may go to the secret store), with Save disabled
    // until the outcome is shown.
    void CmdSave_Click();
    void cmdCancel_Click();
    // Fills the three fields from the stored account when it has been read
    // (the password may come from the secret store). A read overtaken by a
    // later load or a save is dropped. A settings store that cannot be read
    // raises its error from here.
    void loadAccount();
    // A load is reading the account; a save is storing it.
    bool isLoading() const { return m_loadsUnderWay > 0; }
    bool isSaving() const { return m_saving; }

    // Each whole second while Timer1 runs, after the due check: the clock text.
    void Timer1_Timer(const QDateTime& now);
    // The current date in the long date format, a blank and the time.
    static QString clockText(const QDateTime& now);
    // What follows the clock when the auction site's clock is more than half
    // a second off ("  (site clock +20.3 s)"); empty otherwise.
    static QString siteClockText(qint64 offsetMs);
    BidEngine& engine() const { return *m_engine; }

    QLabel* lblTitle = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txteBayUID = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtEbayPwd1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtEbayPwd2 = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    DueBidTimer* Timer1 = nullptr;

Q_SIGNALS:
    void clockChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showSaveOutcome(const Account::SaveOutcome& outcome);
    // The account as last loaded into the fields.
    void showAccount();

    // The account as last loaded, for the fields built later.
    QString m_userId;
    QString m_password;
    int m_accountGeneration = 0; // which load (or save) may still fill the fields
    int m_loadsUnderWay = 0;
    bool m_saving = false;
    BidEngine* m_engine = nullptr;
    qint64 m_siteOffsetMs = 0; // as last measured
};
