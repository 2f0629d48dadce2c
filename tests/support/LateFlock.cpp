// Preloaded into a copy of the tool, this holds back its first lock on the single-copy lock file until
// the copy that holds that file has removed it and let go: the moment in which a copy starting just
// as another ends locks a file that no longer has a name. On entering the wait it creates the file
// that SVCMEND_LATE_FLOCK_WAITING names, so that the test knows when to end the other copy.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

bool IsLockFile(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
    if (size < 0) return false;
    const std::string name(target, static_cast<size_t>(size));
    // A file removed while open shows as "<name> (deleted)"; here it is still named.
    const std::string wanted = "/Velmor_Svcmend.lock";
    return name.size() >= wanted.size() &&
           name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0;
}

bool g_heldBack = false;

}  // namespace

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    const char* waiting = std::getenv("SVCMEND_LATE_FLOCK_WAITING");
    if (g_heldBack || !waiting || !(operation & LOCK_EX) || !IsLockFile(fd)) return real(fd, operation);
    g_heldBack = true;
    close(open(waiting, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));

    // Bounded, so that a test gone wrong cannot keep the copy waiting for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto wait = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    struct stat file;
    wait([&] { return fstat(fd, &file) == 0 && file.st_nlink == 0; });
    int result = -1;
    wait([&] { return (result = real(fd, operation)) == 0 || errno != EWOULDBLOCK; });
    return result;
}
