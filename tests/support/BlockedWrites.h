#pragma once

// Ways to make a write fail that stop root too, since the tests run as root and file permissions
// do not stop it. Each lasts as long as the object.
#include <sys/resource.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

// The file system's immutable flag on a file or folder, for as long as the object lives.
class ImmutableFlag {
  public:
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

  protected:
    ImmutableFlag(const fs::path& path, int openFlags);
    ~ImmutableFlag();

  private:
    void SetImmutable(bool on);
    fs::path m_path;
    int m_openFlags;
};

// Nothing can be created, removed or renamed in the folder (the file system's immutable flag), as
// when another process holds a file there or the user lacks the rights. Files already in it keep
// their contents.
class ImmutableFolder : public ImmutableFlag {
  public:
    explicit ImmutableFolder(const fs::path& folder);
};

// The file can be neither changed, removed nor replaced, as a file that another process holds on
// Windows.
class ImmutableFile : public ImmutableFlag {
  public:
    explicit ImmutableFile(const fs::path& file);
};

// Every file this process (and any child it starts meanwhile) writes stops at `bytes`, as on a full
// disk: a write past it fails, part of it having been written.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// What can stand in the way of writing the file at a path.
enum class Obstacle {
    FolderGone,            // its folder is not there
    FolderInTheWay,        // a folder stands where the file should be
    FileCannotBeReplaced,  // the earlier file is immutable (it must be there)
    NothingCanBeCreated,   // its folder is immutable
    DiskFillsUp,           // every file stops at `sizeLimit` bytes
};

// One obstacle set up in front of the file at `target`, for as long as the object lives. A folder
// put in the way or removed stays so.
class BlockedWrite {
  public:
    BlockedWrite(Obstacle obstacle, const fs::path& target, rlim_t sizeLimit = 5);

  private:
    std::optional<ImmutableFolder> m_folder;
    std::optional<ImmutableFile> m_file;
    std::optional<FileSizeLimit> m_limit;
};
