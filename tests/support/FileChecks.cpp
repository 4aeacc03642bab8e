#include "FileChecks.h"

#include "IoError.h"

#include <sys/stat.h>

int CodeOf(ArticleFile& file)
{
    try {
        file.CheckIo();
    } catch (const IoError& error) {
        return error.Code();
    }
    return 0;
}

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
