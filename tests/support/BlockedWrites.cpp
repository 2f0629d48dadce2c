/*
 * Sets up write failures that hold even for root: the immutable flag, set and cleared through
 * ioctl on an open descriptor, and a file-size limit with SIGXFSZ ignored. Each helper undoes its
 * change in its destructor. BlockedWrite keeps the helper for its obstacle in an optional member,
 * so the obstacle lasts as long as the BlockedWrite. Removing the folder, or creating one at the
 * target, is not undone.
 */
#include "support/BlockedWrites.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

ImmutableFlag::ImmutableFlag(const fs::path& path, int openFlags) : m_path(path), m_openFlags(openFlags) {
    SetImmutable(true);
}

ImmutableFlag::~ImmutableFlag() {
    // A destructor that threw would end the program, so a failure here is dropped and the flag may
    // stay set.
    try {
        SetImmutable(false);
    } catch (...) {
    }
}

void ImmutableFlag::SetImmutable(bool on) {
    // O_DIRECTORY makes the open fail when a folder's path is not a folder, and O_NOFOLLOW makes
    // it fail on a symbolic link rather than flag the link's target.
    const int fd = open(m_path.c_str(), O_RDONLY | m_openFlags);
    if (fd < 0) throw std::runtime_error("cannot open " + m_path.string());
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // errno is saved first because close may change it.
    const int error = errno;
    close(fd);
    if (!done)
        throw std::runtime_error("cannot change the immutable flag of " + m_path.string() + ": " +
                                 std::strerror(error));
}

ImmutableFolder::ImmutableFolder(const fs::path& folder) : ImmutableFlag(folder, O_DIRECTORY) {}

ImmutableFile::ImmutableFile(const fs::path& file) : ImmutableFlag(file, O_NOFOLLOW) {}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // Past the limit the kernel would end the process; the write is to fail instead.
    m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    const rlimit limited{bytes, m_previous.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("cannot limit file sizes");
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    signal(SIGXFSZ, m_previousHandler);
}

BlockedWrite::BlockedWrite(Obstacle obstacle, const fs::path& target, rlim_t sizeLimit) {
    switch (obstacle) {
        case Obstacle::FolderGone:
            fs::remove_all(target.parent_path());
            break;
        case Obstacle::FolderInTheWay:
            fs::create_directories(target);
            break;
        case Obstacle::FileCannotBeReplaced:
            m_file.emplace(target);
            break;
        case Obstacle::NothingCanBeCreated:
            m_folder.emplace(target.parent_path());
            break;
        case Obstacle::DiskFillsUp:
            m_limit.emplace(sizeLimit);
            break;
    }
}
