#include "ArticleFile.h"

#include "Files.h"
#include "IoError.h"

#include <cstring>
#include <utility>

ArticleFile::ArticleFile(std::string path) : path_(std::move(path)), handle_(Files::NoHandle) {}

ArticleFile::~ArticleFile() { Release(); }

// An opening abandoned by a failed load or save is dropped; unfinished new contents never
// take the file's place.
void ArticleFile::Release()
{
    if (replacement_.handle >= 0)
        Files::AbandonReplacement(replacement_);
    else if (IsOpen())
        Files::Close(handle_);
    handle_ = Files::NoHandle;
}

void ArticleFile::Open(bool create)
{
    Release();
    position_ = 0;
    int handle = Files::NoHandle;
    pendingCode_ = create ? Files::CreateShared(path_, handle) : Files::OpenShared(path_, handle);
    if (pendingCode_ == 0)
        handle_ = handle;
}

void ArticleFile::CreateEmpty() { Open(true); }

void ArticleFile::OpenExisting() { Open(false); }

void ArticleFile::CreateReplacement()
{
    Release();
    position_ = 0;
    pendingCode_ = Files::BeginReplacement(path_, replacement_);
    if (pendingCode_ == 0)
        handle_ = replacement_.handle;
}

bool ArticleFile::AtEnd()
{
    if (!IsOpen()) {
        pendingCode_ = Files::NotOpen;
        return true;
    }
    std::uint64_t size = 0;
    pendingCode_ = FlushWrites();
    if (pendingCode_ == 0)
        pendingCode_ = Files::SizeOf(handle_, size);
    return pendingCode_ != 0 || position_ >= size;
}

void ArticleFile::SeekRecord(int k)
{
    if (!IsOpen()) {
        pendingCode_ = Files::NotOpen;
        return;
    }
    if (k < 0) {
        pendingCode_ = Files::NegativeSeek;
        return;
    }
    // The position lives here; reads and writes name it, so seeking needs no system call.
    position_ = static_cast<std::uint64_t>(k) * RecordSize;
    pendingCode_ = 0;
}

void ArticleFile::ReadRecord(ArticleRecord& record)
{
    if (!IsOpen()) {
        pendingCode_ = Files::NotOpen;
        return;
    }
    // Read aside first: a partial record must not leave its bytes in the caller's buffer.
    char bytes[RecordSize];
    pendingCode_ = FlushWrites();
    if (pendingCode_ == 0)
        pendingCode_ = Files::ReadAt(handle_, position_, bytes, RecordSize);
    if (pendingCode_ != 0)
        return;
    std::memcpy(&record, bytes, RecordSize);
    position_ += RecordSize;
}

void ArticleFile::WriteRecord(const ArticleRecord& record)
{
    if (!IsOpen()) {
        pendingCode_ = Files::AccessDenied;  // not open for writing
        return;
    }
    // New contents gather their records and write them in one go when closed.
    pendingCode_ = replacement_.handle >= 0
                       ? Files::WriteReplacement(replacement_, position_, &record, RecordSize)
                       : Files::WriteAt(handle_, position_, &record, RecordSize);
    if (pendingCode_ == 0)
        position_ += RecordSize;
}

// Records that new contents still hold in memory go to the file before it is read or measured.
int ArticleFile::FlushWrites()
{
    return replacement_.handle >= 0 ? Files::FlushReplacement(replacement_) : 0;
}

void ArticleFile::CloseFile()
{
    if (!IsOpen()) {
        pendingCode_ = Files::NotOpen;
        return;
    }
    pendingCode_ = replacement_.handle >= 0 ? Files::CommitReplacement(replacement_)
                                            : Files::Close(handle_);
    handle_ = Files::NoHandle;
}

void ArticleFile::CheckIo()
{
    const int code = std::exchange(pendingCode_, 0);
    if (code != 0)
        throw IoError(code);
}
