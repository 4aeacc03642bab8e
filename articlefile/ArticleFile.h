#pragma once

#include "ArticleRecord.h"
#include "DataFilePath.h"
#include "FileReplacement.h"

#include <cstdint>
#include <string>

// The data file as a file of 110-byte records. Every operation leaves a pending failure
// code (0 on success) instead of throwing; the caller checks it at once with CheckIo:
//
//     DataFile.OpenExisting();
//     DataFile.CheckIo();
//
// Openings are shared: other file objects and programs may read and write meanwhile.
class ArticleFile {
public:
    explicit ArticleFile(std::string path = DataFilePath);
    ~ArticleFile();
    ArticleFile(const ArticleFile&) = delete;
    ArticleFile& operator=(const ArticleFile&) = delete;

    // Creates the file or cuts it to 0 bytes; open for reading and writing at record 0.
    void CreateEmpty();
    // Starts new contents for the file at record 0, checked as CreateEmpty checks: the
    // records written go to a temporary file beside it (gathered in memory and written in
    // one go, so a full disk may show only at CloseFile), which CloseFile flushes to the
    // disk and puts in the file's place in one rename. Until then the file stays as it
    // was, and for good when the object is reopened or destroyed before CloseFile.
    void CreateReplacement();
    // Opens the existing file for reading and writing at record 0, even to only read it.
    void OpenExisting();
    // True when the position is at or past the end of the file (also when that fails).
    bool AtEnd();
    // Moves to the start of record k, counted from 0.
    void SeekRecord(int k);
    // The record at the position; the position moves past it. On failure the record is
    // left as it was.
    void ReadRecord(ArticleRecord& record);
    void WriteRecord(const ArticleRecord& record);
    void CloseFile();

    // Raises IoError with the pending code when it is not 0; the code is cleared first.
    void CheckIo();

    int PendingCode() const { return pendingCode_; }
    bool IsOpen() const { return handle_ >= 0; }

private:
    void Open(bool create);
    void Release();
    int FlushWrites();

    std::string path_;
    int handle_;
    std::uint64_t position_ = 0;  // in bytes
    int pendingCode_ = 0;
    Files::Replacement replacement_;  // holds the handle while new contents are written
};
