#pragma once

// Ways to make a write fail that stop root too, since the tests run as root and file permissions
// do not stop it. Each lasts as long as the object.
#include <sys/resource.h>

#include <filesystem>

namespace fs = std::filesystem;

// Nothing can be created, removed or renamed in the folder (the file system's immutable flag), as
// when another process holds a file there or the user lacks the rights. Files already in it keep
// their contents.
class ImmutableFolder {
  public:
    explicit ImmutableFolder(const fs::path& folder);
    ~ImmutableFolder();
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

  private:
    void SetImmutable(bool on);
    fs::path m_folder;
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
