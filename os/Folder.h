#pragma once

#include "os/FileIdentity.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ordwell::os {

// In place of a folder's handle: the current folder, from which a path is
// resolved as the system resolves it.
inline constexpr std::intptr_t kCurrentFolder = -1;

// An open folder. A name is looked up in this very folder, wherever it has
// been moved meanwhile and whatever now lies at its former path: a folder on
// the way that is swapped for a link cannot send a write elsewhere.
class Folder {
public:
    // The folder a path leads to, links followed, as one that the user named.
    // Throws os::Error.
    explicit Folder(const std::string& path);
    // The folder of this name inside the parent. A symbolic link (or a
    // junction) in its place is entered only when links are followed, and is
    // refused as ErrorKind::Link otherwise. Throws os::Error.
    Folder(const Folder& parent, const std::string& name, bool followLinks);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    FileIdentity Identity() const { return identity_; }
    // A descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t Handle() const { return handle_; }

private:
    std::intptr_t handle_ = -1;
    FileIdentity identity_;
};

// A file's name in a folder that is held open, and the path it is shown by.
// Without a folder the path is looked up as the system resolves it from the
// current folder, as for a file named on its own.
struct PathAt {
    PathAt(std::string path) : path(std::move(path)), name(this->path) {}
    PathAt(const char* path) : PathAt(std::string(path)) {}
    PathAt(std::shared_ptr<const Folder> folder, std::string name, std::string path)
        : path(std::move(path)), folder(std::move(folder)), name(std::move(name))
    {
    }

    std::string path;
    std::shared_ptr<const Folder> folder;
    std::string name;  // in the folder, or the path itself

    std::intptr_t FolderHandle() const { return folder ? folder->Handle() : kCurrentFolder; }
};

// What a symbolic link (or a junction) leads to, through every link on the
// way, once: named in its own folder, held open, with its full path. Where
// the link leads later does not matter. Throws os::Error, also when what it
// led to was moved while it was followed.
PathAt LinkTarget(const PathAt& link);

}  // namespace ordwell::os
