#include "frmEbay.h"

#include "FormUtil.h"
#include "core/Account.h"
#include "prompt/Prompt.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmEbay::frmEbay(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEbay"));
    setWindowTitle(QStringLiteral("frmEbay"));

    lblTitle = new QLabel(QStringLiteral("Bidlark"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: #384f98;"));

    Label1 = new QLabel(QStringLiteral("eBay User ID:"), this);
    txteBayUID = new QLineEdit(this);
    txteBayUID->setObjectName(QStringLiteral("txteBayUID"));
    Label2 = new QLabel(QStringLiteral("eBay Password:"), this);
    txtEbayPwd1 = new QLineEdit(this);
    txtEbayPwd1->setObjectName(QStringLiteral("txtEbayPwd1"));
    txtEbayPwd1->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("Verify Password:"), this);
    txtEbayPwd2 = new QLineEdit(this);
    txtEbayPwd2->setObjectName(QStringLiteral("txtEbayPwd2"));
    txtEbayPwd2->setEchoMode(QLineEdit::Password);
    CmdSave = new QPushButton(QStringLiteral("Save"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QFormLayout;
    fields->addRow(Label1, txteBayUID);
    fields->addRow(Label2, txtEbayPwd1);
    fields->addRow(Label3, txtEbayPwd2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setTabOrder(txteBayUID, txtEbayPwd1);
    setTabOrder(txtEbayPwd1, txtEbayPwd2);
    setTabOrder(txtEbayPwd2, CmdSave);
    resize(FormUtil::twips(this, 4800), sizeHint().height());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // A settings file that cannot be written is reported, not fatal.
    connect(CmdSave, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { CmdSave_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmEbay::cmdCancel_Click);
}

void frmEbay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormUtil::CenterForm(this);
}

void frmEbay::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window: its fields and timer live on.
    event->ignore();
    cmdCancel_Click();
}

void frmEbay::loadAccount()
{
    const Account::Credentials account = Account::load();
    txtEbayPwd1->setText(account.password);
    txtEbayPwd2->setText(account.password);
    txteBayUID->setText(account.userId);
}

void frmEbay::CmdSave_Click()
{
    const Account::SaveOutcome outcome = Account::save(txteBayUID->text(), txtEbayPwd1->text(), txtEbayPwd2->text());
    switch (outcome.result) {
    case Account::SaveResult::Saved:
        Prompt::current().ask(
            outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, Prompt::applicationTitle());
        hide();
        setResult(QDialog::Accepted);
        break;
    case Account::SaveResult::Missing:
        Prompt::current().ask(
            outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        txteBayUID->setFocus();
        break;
    case Account::SaveResult::Mismatch:
        Prompt::current().ask(
            outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        txtEbayPwd2->setFocus();
        break;
    case Account::SaveResult::BadCharacter:
        Prompt::current().ask(
            outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        txteBayUID->setFocus();
        break;
    }
}

void frmEbay::cmdCancel_Click()
{
    hide();
    setResult(QDialog::Rejected);
}
