/*
 * Keeps one password under a fixed service name and key, either in the system keychain through
 * QtKeychain jobs or in memory for tests. current() returns the store set by install(), or a
 * KeychainStore created on first use. Each keychain call starts an auto-deleting job owned by the
 * store and answers its callback when the job finishes, so results arrive later. The memory store
 * answers at once. Availability is shared state, and setAvailable emits availabilityChanged only
 * on a real change.
 */
#include "client/app/CredentialStore.h"

#include <qt6keychain/keychain.h>

namespace {
CredentialStore* g_store = nullptr;
const QString kService = QStringLiteral("KAVRO SOFT ATT");
const QString kKey = QStringLiteral("password");

// Errors that mean "there is no store here" rather than "nothing stored yet".
bool storeMissing(QKeychain::Error e)
{
    // EntryNotFound is not in this list, so a first read on a working keychain with nothing saved
    // leaves available() true.
    return e == QKeychain::NoBackendAvailable || e == QKeychain::NotImplemented ||
           e == QKeychain::OtherError || e == QKeychain::AccessDenied;
}
} // namespace

CredentialStore* CredentialStore::current()
{
    // This store is used whenever no store is installed or install(nullptr) was called, and it
    // lives until program exit.
    static KeychainStore system;
    return g_store ? g_store : &system;
}

void CredentialStore::install(CredentialStore* store) { g_store = store; }

void CredentialStore::setAvailable(bool a)
{
    if (a == available_)
        return;
    available_ = a;
    emit availabilityChanged(a);
}

void KeychainStore::read(Loaded done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService, this);
    job->setKey(kKey);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this, job, done](QKeychain::Job*) {
        const QKeychain::Error e = job->error();
        // Only a read can set availability back to true; a failed write can only clear it, and
        // erase never changes it.
        if (storeMissing(e))
            setAvailable(false);
        else
            setAvailable(true);
        if (done)
            done(e == QKeychain::NoError, e == QKeychain::NoError ? job->textData() : QString());
    });
    job->start();
}

void KeychainStore::write(const QString& password, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(kService, this);
    job->setKey(kKey);
    job->setTextData(password);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this, job, done](QKeychain::Job*) {
        const bool ok = job->error() == QKeychain::NoError;
        if (!ok && storeMissing(job->error()))
            setAvailable(false);
        if (done)
            done(ok);
    });
    job->start();
}

void KeychainStore::erase(Done done)
{
    auto* job = new QKeychain::DeletePasswordJob(kService, this);
    job->setKey(kKey);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [job, done](QKeychain::Job*) {
        if (done)
            done(job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
    });
    job->start();
}

MemoryCredentialStore::MemoryCredentialStore(bool unavailable) : unavailable_(unavailable)
{
    if (unavailable)
        setAvailable(false);
}

void MemoryCredentialStore::read(Loaded done)
{
    if (done)
        done(!unavailable_ && hasPassword, unavailable_ ? QString() : password);
}

void MemoryCredentialStore::write(const QString& p, Done done)
{
    if (!unavailable_) {
        password = p;
        hasPassword = true;
    }
    if (done)
        done(!unavailable_);
}

void MemoryCredentialStore::erase(Done done)
{
    // Erase clears and succeeds even in unavailable mode.
    password.clear();
    hasPassword = false;
    if (done)
        done(true);
}
