/*
 * Reads folders, modes and whole files for tests, and writes whole files. A missing folder throws,
 * while a missing file gives a marker mode or an empty string.
 */
#include "FilesOnDisk.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps every byte as it is stored.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    // Existing content is replaced, not appended to.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
