#include "frmEbay.h"

#include "FormUtil.h"
#include "bidding/BidEngine.h"
#include "bidding/DueBidTimer.h"
#include "core/AppError.h"
#include "prompt/Prompt.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

frmEbay::frmEbay(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEbay"));
    setWindowTitle(QStringLiteral("frmEbay"));

    // The engine's ticks fall on the clock's whole seconds (a plain
    // one-second timer would drift from them) and run on its own thread; the
    // clock here follows them.
    m_engine = new BidEngine(this);
    Timer1 = new DueBidTimer(*m_engine, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(m_engine, &BidEngine::tick, this, &frmEbay::Timer1_Timer);
    connect(m_engine, &BidEngine::siteClockMeasured, this, [this](qint64 offsetMs) { m_siteOffsetMs = offsetMs; });
}

void frmEbay::buildForm()
{
    if (isFormBuilt()) {
        return;
    }

    lblTitle = new QLabel(QStringLiteral("Bidlark"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    FormUtil::setTextColour(lblTitle, QColor(0x38, 0x4f, 0x98));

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
    showAccount();

    // A settings file that cannot be written is reported, not fatal.
    connect(CmdSave, &QPushButton::clicked, this, [this] { FormUtil::guarded([this] { CmdSave_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmEbay::cmdCancel_Click);
}

void frmEbay::showAccount()
{
    txtEbayPwd1->setText(m_password);
    txtEbayPwd2->setText(m_password);
    txteBayUID->setText(m_userId);
}

void frmEbay::setVisible(bool visible)
{
    if (visible) {
        buildForm();
    }
    QDialog::setVisible(visible);
}

QString frmEbay::userId() const
{
    return isFormBuilt() ? txteBayUID->text() : m_userId;
}

QString frmEbay::password() const
{
    return isFormBuilt() ? txtEbayPwd1->text() : m_password;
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
    // The window's close button therefore counts as Cancel and leaves the result Rejected.
    cmdCancel_Click();
}

void frmEbay::Timer1_Timer(const QDateTime& now)
{
    Q_EMIT clockChanged(clockText(now) + siteClockText(m_siteOffsetMs));
}

QString frmEbay::siteClockText(qint64 offsetMs)
{
    // The limit belongs to the quiet range: 500 ms either way gives no text, 501 ms gives "+0.5
    // s".
    if (qAbs(offsetMs) <= 500) {
        return {};
    }
    return QStringLiteral("  (site clock %1%2 s)")
        .arg(offsetMs >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
        .arg(QLocale::system().toString(qAbs(offsetMs) / 1000.0, 'f', 1));
}

QString frmEbay::clockText(const QDateTime& now)
{
    const QLocale locale = QLocale::system();
    // The long time format without its time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The blank that stood before the zone is left over and goes with trimmed(): "h:mm:ss AP t"
    // ends as "h:mm:ss AP".
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), timeFormat.trimmed());
}

void frmEbay::loadAccount()
{
    const int generation = ++m_accountGeneration;
    ++m_loadsUnderWay;
    const auto arrived = [this, generation](const Account::LoadResult& loaded) {
        --m_loadsUnderWay;
        if (generation != m_accountGeneration) {
            return;
        }
        m_userId = loaded.account.userId;
        m_password = loaded.account.password;
        if (isFormBuilt()) {
            showAccount();
        }
    };
    try {
        Account::load(this, arrived);
    } catch (...) {
        --m_loadsUnderWay;
        throw;
    }
}

void frmEbay::CmdSave_Click()
{
    // The disabled button stops clicks, but this method is public and can also be called directly.
    if (m_saving) {
        return;
    }
    const QString userId = txteBayUID->text();
    const QString password = txtEbayPwd1->text();
    const QString verification = txtEbayPwd2->text();
    // Saved means here only that the entries pass the check; nothing has been stored yet.
    const Account::SaveOutcome verdict = Account::check(userId, password, verification);
    if (verdict.result != Account::SaveResult::Saved) {
        showSaveOutcome(verdict);
        return;
    }
    // What is being saved wins over the loads that read the store before it.
    m_saving = true;
    // Raised now to drop the loads already under way, and again when the save ends to drop those
    // started in the meantime.
    ++m_accountGeneration;
    CmdSave->setEnabled(false);
    Account::save(userId, password, verification, this, [this](const Account::SaveOutcome& outcome) {
        // Reset whatever the outcome, so that a failed save can be tried again.
        m_saving = false;
        ++m_accountGeneration;
        CmdSave->setEnabled(true);
        showSaveOutcome(outcome);
    });
}

void frmEbay::showSaveOutcome(const Account::SaveOutcome& outcome)
{
    switch (outcome.result) {
    case Account::SaveResult::Saved:
        Prompt::current().ask(outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                              Prompt::applicationTitle());
        hide();
        setResult(QDialog::Accepted);
        break;
    case Account::SaveResult::Missing:
    case Account::SaveResult::BadCharacter:
        Prompt::current().ask(outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Information,
                              Prompt::applicationTitle());
        txteBayUID->setFocus();
        break;
    case Account::SaveResult::Mismatch:
        Prompt::current().ask(outcome.message, Prompt::Buttons::Ok, Prompt::Icon::Information,
                              Prompt::applicationTitle());
        txtEbayPwd2->setFocus();
        break;
    case Account::SaveResult::Failed:
        // A Failed outcome must carry its error, which is read here without a check.
        FormUtil::showError(*outcome.error);
        break;
    }
}

void frmEbay::cmdCancel_Click()
{
    hide();
    setResult(QDialog::Rejected);
}
