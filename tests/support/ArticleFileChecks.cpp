/*
 * Turns an ArticleFile's pending failure into a plain number for a test to compare, and walks an
 * existing file record by record to its end.
 */
#include "ArticleFileChecks.h"

#include "IoError.h"

int CodeOf(ArticleFile& file)
{
    try {
        file.CheckIo();
    } catch (const IoError& error) {
        return error.Code();
    }
    return 0;
}

void ReadEachRecord(ArticleFile& file, const std::function<void(const ArticleRecord&)>& visit)
{
    file.OpenExisting();
    file.CheckIo();
    ArticleRecord record{};
    // SeekRecord counts from 0: with k = 1 the first record is sought at 0.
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
