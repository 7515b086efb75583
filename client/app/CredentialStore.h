#pragma once
// Where a remembered password is kept: the system credential store through QtKeychain.
// Where no store is available (no secret service, offscreen tests), nothing is kept and
// only the user name is remembered; available() then turns false and the login window
// says so.  The password never goes into the settings file.
//
// Tests install MemoryCredentialStore (or a store with available == false) with install().
#include <QObject>
#include <QString>
#include <functional>

class CredentialStore : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;
    using Loaded = std::function<void(bool ok, const QString& password)>;

    virtual void read(Loaded done) = 0;
    virtual void write(const QString& password, Done done) = 0;
    virtual void erase(Done done) = 0;
    // False once the store has been found missing.
    bool available() const { return available_; }

    static CredentialStore* current();
    // nullptr: back to the system store.  The caller keeps ownership.
    static void install(CredentialStore* store);

signals:
    void availabilityChanged(bool available);

protected:
    void setAvailable(bool a);

private:
    bool available_ = true;
};

class KeychainStore : public CredentialStore {
    Q_OBJECT
public:
    void read(Loaded done) override;
    void write(const QString& password, Done done) override;
    void erase(Done done) override;
};

// In memory, for tests; `unavailable` makes it behave like a machine with no store.
class MemoryCredentialStore : public CredentialStore {
    Q_OBJECT
public:
    explicit MemoryCredentialStore(bool unavailable = false);
    void read(Loaded done) override;
    void write(const QString& password, Done done) override;
    void erase(Done done) override;

    QString password;
    bool hasPassword = false;

private:
    bool unavailable_;
};
