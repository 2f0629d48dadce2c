// What a whole-file write leaves on Linux: the mode of the file, and nothing but the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "mainwindow/FileBytes.h"
#include "support/BlockedWrites.h"
#include "support/Files.h"
#include "support/StandInDrive.h"

namespace {

// The process's umask, for as long as the object lives.
class Umask {
  public:
    explicit Umask(mode_t mask) : m_previous(umask(mask)) {}
    ~Umask() { umask(m_previous); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t m_previous;
};

// TMPDIR set to `folder`, for as long as the object lives.
class TmpDir {
  public:
    explicit TmpDir(const fs::path& folder) {
        if (const char* previous = std::getenv("TMPDIR")) m_previous = previous;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpDir() {
        if (m_previous)
            setenv("TMPDIR", m_previous->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TmpDir(const TmpDir&) = delete;
    TmpDir& operator=(const TmpDir&) = delete;

  private:
    std::optional<std::string> m_previous;
};

// In octal, as chmod takes it: "0644".
std::string Octal(fs::perms mode) {
    char text[8];
    std::snprintf(text, sizeof text, "0%03o", unsigned(mode & fs::perms::mask));
    return text;
}

}  // namespace

// A new file gets what any new file gets: 0666 less the umask. One that is replaced keeps its own
// mode, whatever the umask: a script that could be run can still be run.
TEST(WholeFile, NewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn) {
    const struct {
        mode_t umask;
        std::optional<fs::perms> earlier;  // none: no earlier file
        fs::perms expected;
    } rows[] = {
        {022, std::nullopt, fs::perms(0644)},
        {077, std::nullopt, fs::perms(0600)},
        {022, fs::perms(0640), fs::perms(0640)},
        {077, fs::perms(0755), fs::perms(0755)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("umask " + Octal(fs::perms(row.umask)) + ", " +
                     (row.earlier ? "earlier mode " + Octal(*row.earlier) : "no earlier file"));
        StandInDrive scratch{StandInDrive::Assets::Missing};
        const fs::path file = scratch.drive / "file.bat";
        if (row.earlier) {
            WriteBytes(file, "an earlier file\r\n");
            fs::permissions(file, *row.earlier);
        }
        const Umask mask(row.umask);
        ASSERT_TRUE(WriteWholeFile(file.string(), "new\r\n"));
        EXPECT_EQ(ReadBytes(file), "new\r\n");
        EXPECT_EQ(Octal(fs::status(file).permissions()), Octal(row.expected));
    }
}

// The temporary file lives beside the target, so the folder for temporary files plays no part.
TEST(WholeFile, TemporaryFilesFolderThatCannotBeWrittenDoesNotMatter) {
    for (const bool immutable : {false, true}) {
        SCOPED_TRACE(immutable ? "TMPDIR names an immutable folder" : "TMPDIR names a missing folder");
        StandInDrive scratch{StandInDrive::Assets::Missing};
        const fs::path temporaries = scratch.root / "temporaries";
        std::optional<ImmutableFolder> blocked;
        if (immutable) {
            fs::create_directory(temporaries);
            blocked.emplace(temporaries);
        }
        const TmpDir tmpDir(temporaries);
        const fs::path file = scratch.root / "folder" / "file.txt";
        WriteBytes(file, "an earlier file\r\n");
        ASSERT_TRUE(WriteWholeFile(file.string(), "new\r\n"));
        EXPECT_EQ(Listing(file.parent_path()), "file.txt = new<0d><0a>\n");
    }
}
