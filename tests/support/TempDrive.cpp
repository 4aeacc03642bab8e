/*
 * Keeps a throwaway drive folder for a test and moves whole data files in and out of it, as raw
 * bytes or as records laid end to end.
 */
#include "TempDrive.h"

#include "FilesOnDisk.h"
#include "RecordBytes.h"

// Runs after the members are built: root_ comes first, because driveSetting_ takes its path.
TempDrive::TempDrive() { std::filesystem::create_directory(Folder()); }

void TempDrive::WriteDataFile(const std::string& bytes) const { WriteAll(DataFile(), bytes); }

void TempDrive::WriteDataFile(const std::vector<ArticleRecord>& records) const
{
    std::string bytes;
    for (const ArticleRecord& record : records)
        bytes += Bytes(record);
    WriteDataFile(bytes);
}

std::string TempDrive::ReadDataFile() const { return ReadAll(DataFile()); }

ArticleRecord Article(const std::string& barcode, const std::string& description,
                      const std::string& oilEquivalent)
{
    ArticleRecord record{};
    record.barcode = barcode;
    record.description = description;
    record.oilEquivalent = oilEquivalent;
    return record;
}
