#include "platform/KeychainTokenStore.h"

#include "service/Keychain.h"

#include <QStringDecoder>

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace veltrano {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename JobType>
using JobPtr = std::unique_ptr<JobType, DeleteLater>;

template <typename JobType>
JobPtr<JobType> makeJob()
{
    JobPtr<JobType> job(new JobType(QString::fromLatin1(Keychain::service)));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(Keychain::account));
    return job;
}

// Starts the job and resumes the awaiting coroutine from the event loop once the
// job has finished. The connection is made before the start, so an early finish
// is not missed; it is queued, so the coroutine never runs (nor lets go of the
// job) inside the job's own signal.
class Finished {
public:
    explicit Finished(QKeychain::Job& job) : m_job(job) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        QObject::connect(
            &m_job, &QKeychain::Job::finished, &m_job, [waiting] { waiting.resume(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_job.start();
    }
    QKeychain::Error await_resume() const { return m_job.error(); }

private:
    QKeychain::Job& m_job;
};

} // namespace

QCoro::Task<std::optional<QString>> KeychainTokenStore::load()
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>();
    if (co_await Finished(*job) != QKeychain::NoError)
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString token = decoder(job->binaryData());
    if (decoder.hasError())
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<bool> KeychainTokenStore::save(QString token)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>();
    job->setBinaryData(token.toUtf8());
    co_return co_await Finished(*job) == QKeychain::NoError;
}

QCoro::Task<> KeychainTokenStore::remove()
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>();
    co_await Finished(*job);
}

} // namespace veltrano
