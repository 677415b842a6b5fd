#include "platform/KeychainTokenStore.h"

#include "service/Keychain.h"

#include <QEventLoop>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

namespace veltrano {

namespace {

// Runs `job` to its end and returns its error.
QKeychain::Error run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromLatin1(Keychain::account));
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error();
}

const QString& serviceName()
{
    static const QString name = QString::fromLatin1(Keychain::service);
    return name;
}

} // namespace

std::optional<QString> KeychainTokenStore::load()
{
    QKeychain::ReadPasswordJob job(serviceName());
    if (run(job) != QKeychain::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString token = decoder(job.binaryData());
    if (decoder.hasError())
        return std::nullopt;
    return token;
}

bool KeychainTokenStore::save(const QString& token)
{
    QKeychain::WritePasswordJob job(serviceName());
    job.setBinaryData(token.toUtf8());
    return run(job) == QKeychain::NoError;
}

void KeychainTokenStore::remove()
{
    QKeychain::DeletePasswordJob job(serviceName());
    run(job);
}

} // namespace veltrano
