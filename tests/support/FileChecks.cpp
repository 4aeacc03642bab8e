/*
 * Checks an ArticleFile's pending failures, walks its records, and looks at plain files and
 * folders around it. ReadEachRecord stops at the first failure, because CheckIo throws before the
 * next step runs.
 */
#include "FileChecks.h"

#include "IoError.h"

#include <fstream>
#include <iterator>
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
    // The mask strips the file type and keeps the set-id and sticky bits: 0100644 becomes 0644. No
    // masked mode can equal ~0u.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are handed over
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void ReadEachRecord(ArticleFile& file, const std::function<void(const ArticleRecord&)>& visit)
{
    file.OpenExisting();
    file.CheckIo();
    // The same record is filled anew each time; visit must copy what it wants to keep.
    ArticleRecord record{};
    for (int k = 1;; ++k) {
        const bool atEnd = file.AtEnd();
        file.CheckIo();
        if (atEnd)
            break;
        file.SeekRecord(k - 1);
        file.CheckIo();
        file.ReadRecord(record);
        file.CheckIo();
        visit(record);
    }
    file.CloseFile();
    file.CheckIo();
}
