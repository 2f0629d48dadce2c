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

ImmutableFolder::ImmutableFolder(const fs::path& folder) : m_folder(folder) {
    SetImmutable(true);
}

ImmutableFolder::~ImmutableFolder() {
    try {
        SetImmutable(false);
    } catch (...) {
    }
}

void ImmutableFolder::SetImmutable(bool on) {
    const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) throw std::runtime_error("cannot open " + m_folder.string());
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int error = errno;
    close(fd);
    if (!done)
        throw std::runtime_error("cannot change the immutable flag of " + m_folder.string() + ": " +
                                 std::strerror(error));
}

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
