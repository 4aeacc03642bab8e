#pragma once

#include <string>

// The parts of a host path, split at its last slash.
namespace Files {

// The folder a host path lies in: "." for a bare name, "/" for one right below the root.
inline std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The last component of a host path (empty where it ends in a slash).
inline std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace Files
