/*
 * Builds the update page and runs at most one check for a newer version at a time. A click starts
 * the check with its own context object and a number. The callback shows its result only while
 * that number is still the current one. Loading the page again raises the number and discards the
 * context, so an old check can neither write to the page nor enable the button.
 */
#include "UpdatePage.h"

#include "bidding/SoftwareVersion.h"
#include "bidding/UpdateCheck.h"
#include "bidding/UpdateServer.h"
#include "core/AppError.h"
#include "core/TraceLog.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QString designText()
{
    return QStringLiteral("No Updates Available at this time");
}

// The server's address; with a settings file that cannot be read, the
// built-in one, as for the product web site.
QString serverBase()
{
    try {
        return UpdateServer::base();
    } catch (const AppError& error) {
        traceLog(QStringLiteral("cannot read setting UpdateServer: ") + error.toString());
        return UpdateServer::defaultBase();
    }
}
} // namespace

UpdatePage::UpdatePage(QWidget* page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("UpdatePage"));
    lblVersion2 = new QLabel(QStringLiteral("Version"), this);
    lblVersion2->setObjectName(QStringLiteral("lblVersion2"));
    txtUpdate = new QLineEdit(designText(), this);
    txtUpdate->setObjectName(QStringLiteral("txtUpdate"));
    txtUpdate->setReadOnly(true);
    cmdUpdate = new QPushButton(QStringLiteral("Check Updates"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cmdUpdate);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(lblVersion2);
    layout->addWidget(txtUpdate);
    layout->addLayout(buttonRow);
    layout->addStretch();

    // A widget takes only one layout, so the container must not have one yet when it is passed in.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(this);

    connect(cmdUpdate, &QPushButton::clicked, this, &UpdatePage::cmdUpdate_Click);
}

void UpdatePage::LoadUpdate()
{
    // The drop comes first: a check still running loses its number and can no longer overwrite the
    // text set below. Its callback will not enable the button either, so that is done here.
    dropCheck();
    txtUpdate->setText(designText());
    cmdUpdate->setEnabled(true);
    lblVersion2->setText(QStringLiteral("Version ") + SoftwareVersion::own().text());
}

void UpdatePage::cmdUpdate_Click()
{
    if (m_check) {
        return;
    }
    UpdateCheck::Options options;
    options.serverBase = serverBase();
    m_check = new QObject(this);
    // If a load made the number 1, this click makes it 2. Another load during the check makes it
    // 3, and the result carrying 2 is ignored.
    const quint64 number = ++m_checkNumber;
    cmdUpdate->setEnabled(false);
    UpdateCheck::start(options, m_check, [this, number](const UpdateCheckResult& result) {
        if (number != m_checkNumber) {
            return;
        }
        showResult(result);
        // The page may have been loaded afresh while a question was open.
        if (number == m_checkNumber) {
            // The check is dropped before the signal, so isChecking() is already false for
            // receivers and one of them may start the next check.
            dropCheck();
            cmdUpdate->setEnabled(true);
            Q_EMIT checkFinished();
        }
    });
}

void UpdatePage::showResult(const UpdateCheckResult& result)
{
    const QString title = Prompt::applicationTitle();
    // Without an answer from the server nothing is known about versions, so txtUpdate keeps its
    // text and only the message appears.
    if (result.outcome == UpdateCheckResult::Outcome::Unreachable) {
        traceLog(QStringLiteral("update server not reached: ") + result.why);
        Prompt::current().ask(UpdateCheck::unreachableMessage(), Prompt::Buttons::Ok, Prompt::Icon::None, title);
        return;
    }
    txtUpdate->setText(UpdateCheck::statusText(result));
    if (result.outcome == UpdateCheckResult::Outcome::Unreadable) {
        traceLog(QStringLiteral("published version not read: ") + result.why);
        return;
    }
    if (result.outcome != UpdateCheckResult::Outcome::Available) {
        return;
    }
    const Prompt::Answer answer = Prompt::current().ask(UpdateCheck::downloadQuestion(), Prompt::Buttons::OkCancel,
                                                        Prompt::Icon::Information, title);
    // The address is opened only after Ok. A failed open leaves a trace line and no message.
    if (answer == Prompt::Answer::Ok && !ShellOpen::current().open(result.downloadAddress)) {
        traceLog(QStringLiteral("could not open ") + result.downloadAddress);
    }
}

void UpdatePage::dropCheck()
{
    ++m_checkNumber;
    if (m_check) {
        // deleteLater is used because this also runs inside the callback of the very check whose
        // context is being removed.
        m_check->deleteLater();
        m_check = nullptr;
    }
}
