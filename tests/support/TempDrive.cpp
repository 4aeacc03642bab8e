#include "TempDrive.h"

#include "RecordBytes.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempDrive::TempDrive()
{
    std::string pattern = (fs::temp_directory_path() / "plimsoria-drive.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary directory");
    root_ = pattern;
    fs::create_directory(Folder());
    driveSetting_.emplace("PLIMSORIA_DRIVE_C", root_.string());
}

TempDrive::~TempDrive()
{
    driveSetting_.reset();
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void TempDrive::WriteDataFile(const std::string& bytes) const
{
    std::ofstream(DataFile(), std::ios::binary | std::ios::trunc) << bytes;
}

void TempDrive::WriteDataFile(const std::vector<ArticleRecord>& records) const
{
    std::string bytes;
    for (const ArticleRecord& record : records)
        bytes += Bytes(record);
    WriteDataFile(bytes);
}

std::string TempDrive::ReadDataFile() const
{
    std::ifstream in(DataFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ArticleRecord Article(const std::string& barcode, const std::string& description,
                      const std::string& oilEquivalent)
{
    ArticleRecord record{};
    record.barcode = barcode;
    record.description = description;
    record.oilEquivalent = oilEquivalent;
    return record;
}
