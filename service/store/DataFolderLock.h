#pragma once
// The lock of a data folder: every process that opens the store holds it
// shared (the service, import-movements, backup); restore holds it exclusive,
// so it never replaces files under a running service and nothing starts on a
// folder while it is being replaced.

#include <memory>
#include <string>

namespace att::store {

class DataFolderLock {
public:
    enum class Mode { Shared, Exclusive };

    // Takes the lock of dir (its file "service.lock") without waiting.
    // nullptr when another process holds a lock that conflicts; throws
    // StoreError when the lock file cannot be opened.
    static std::unique_ptr<DataFolderLock> tryTake(const std::string& dir, Mode mode);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace att::store
