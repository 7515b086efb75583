// flock(2) on <data folder>/service.lock; the lock goes with the process.

#include "service/store/DataFolderLock.h"
#include "service/store/Store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace att::store {

// The file is opened or created with mode 0600, and O_CLOEXEC keeps child processes from
// inheriting the descriptor. flock never waits and is retried only after EINTR. errno is saved
// before close can change it. EWOULDBLOCK (a conflicting holder) closes the file and returns
// nullptr; any other failure closes it and throws.
std::unique_ptr<DataFolderLock> DataFolderLock::tryTake(const std::string& dir, Mode mode)
{
    const std::string path = dir + "/service.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StoreError("cannot open " + path + ": " + std::strerror(errno));
    const int how = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, how);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return nullptr;
        throw StoreError("cannot lock " + path + ": " + std::strerror(err));
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing the descriptor releases the flock.
DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace att::store
