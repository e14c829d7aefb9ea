#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
struct UpdateCheckResult;

// The main window's "Update" page: the program's version, and the check for a
// newer one published on the product web server, with the offer to download it.
class UpdatePage : public QWidget
{
    Q_OBJECT
public:
    // Fills page, the main window's page container.
    explicit UpdatePage(QWidget* page);

    // Run at each load of the main window: the page as designed, with the
    // version label set. A check still running is dropped.
    void LoadUpdate();
    // "Check Updates": starts a check unless one is running.
    void cmdUpdate_Click();
    bool isChecking() const { return m_check != nullptr; }

    // Named controls.
    QLabel* lblVersion2 = nullptr;
    QLineEdit* txtUpdate = nullptr;
    QPushButton* cmdUpdate = nullptr;

Q_SIGNALS:
    // A check has ended: its result is shown and any question answered.
    void checkFinished();

private:
    void showResult(const UpdateCheckResult& result);
    void dropCheck();

    // The running check's context: deleting it abandons the check's transfers.
    QObject* m_check = nullptr;
    // Counts the checks started and dropped, so that a dropped check's result
    // is recognised and not shown.
    quint64 m_checkNumber = 0;
};
