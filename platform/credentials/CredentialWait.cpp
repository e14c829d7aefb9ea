/*
 * Turns the store's asynchronous read into a blocking one by spinning a local event loop until the
 * continuation or the timer quits it.
 */
#include "CredentialWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <optional>

CredentialResult readAndWait(CredentialStore& store, const QString& service, const QString& account, int timeoutMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread()) {
        return CredentialResult::failure(QStringLiteral("a waiting read is not allowed on the desktop's UI thread"));
    }
    QEventLoop loop;
    std::optional<CredentialResult> result;
    // The loop is the read's context: once it is destroyed on return, a late answer can no longer
    // reach these captured locals.
    store.read(service, account, &loop, [&](const CredentialResult& r) {
        result = r;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Still empty means the timer ended the loop first.
    if (!result) {
        return CredentialResult::failure(
            QStringLiteral("the secret store did not answer within %1 s").arg(timeoutMs / 1000.0));
    }
    return *result;
}
