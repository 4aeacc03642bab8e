// Writes the sample articles of a table (UTF-8, tab-separated, one article a line, "#"
// starts a comment) as the data file: 100 records, as the data-entry program saves them.
//
//     makedatafile articles.tsv
//
// The data file goes where drive c: is mapped (PLIMSORIA_DRIVE_C); its folder must exist.

#include "ArticleFile.h"
#include "IoError.h"
#include "Win1252.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int RecordsWritten = 100;

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(Win1252::FromUtf8(field));
    return fields;
}

// The table's columns are the record's fields in file order; a missing one is empty.
void Fill(ArticleRecord& record, const std::vector<std::string>& columns)
{
    ForEachField(record, [&](ArticleField field, auto& text) {
        const auto column = static_cast<std::size_t>(field);
        text = column < columns.size() ? columns[column] : std::string();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: makedatafile ARTICLES.tsv\n";
        return 2;
    }
    std::ifstream table(argv[1]);
    if (!table) {
        std::cerr << "makedatafile: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && line[0] != '#')
            rows.push_back(SplitTabs(line));
    if (rows.size() > RecordsWritten) {
        std::cerr << "makedatafile: more than " << RecordsWritten << " articles\n";
        return 1;
    }

    try {
        ArticleFile file;
        file.CreateEmpty();
        file.CheckIo();
        ArticleRecord buffer{};  // zero filler in the first record, spaces after it
        for (int k = 0; k < RecordsWritten; ++k) {
            Fill(buffer, k < static_cast<int>(rows.size()) ? rows[k] : std::vector<std::string>{});
            file.WriteRecord(buffer);
            file.CheckIo();
            FillWithSpaces(buffer);
        }
        file.CloseFile();
        file.CheckIo();
    } catch (const IoError& error) {
        std::cerr << "makedatafile: " << Win1252::ToUtf8(error.what())
                  << " (code " << error.Code() << ")\n";
        return 1;
    }
    std::cout << "wrote " << rows.size() << " articles in " << RecordsWritten << " records\n";
    return 0;
}
