// Writes the sample articles of a table (UTF-8, tab-separated, one article a line, "#"
// starts a comment) as the data file: 100 records, as the data-entry program saves them.
//
//     makedatafile articles.tsv
//
// The data file goes where drive c: is mapped (PLIMSORIA_DRIVE_C); its folder must exist.
// The table writes its numbers with a point; they are written with the decimal mark that the
// programs take from the same environment (LC_ALL, LC_NUMERIC, LANG), so that the till reads them.

#include "ArticleFile.h"
#include "DecimalMark.h"
#include "IoError.h"
#include "Win1252.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(Win1252::FromUtf8(field));
    return fields;
}

// A number of the table ("0.35") with the given mark ("0,35"); other texts stay as they are.
std::string WithDecimalMark(std::string text, char mark)
{
    const bool number = std::count(text.begin(), text.end(), '.') == 1
                        && std::all_of(text.begin(), text.end(), [](unsigned char c) {
                               return std::isdigit(c) || c == '.';
                           });
    if (number)
        std::replace(text.begin(), text.end(), '.', mark);
    return text;
}

// The table's columns are the record's fields in file order; a missing one is empty. Price
// and oil equivalent take the given mark.
void Fill(ArticleRecord& record, const std::vector<std::string>& columns, char mark)
{
    ForEachField(record, [&](ArticleField field, auto& text) {
        const auto column = static_cast<std::size_t>(field);
        const std::string cell = column < columns.size() ? columns[column] : std::string();
        const bool real = field == ArticleField::price || field == ArticleField::oilEquivalent;
        text = real ? WithDecimalMark(cell, mark) : cell;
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
    if (rows.size() > SavedRecordCount) {
        std::cerr << "makedatafile: more than " << SavedRecordCount << " articles\n";
        return 1;
    }

    // The programs' Qt sets the C library's locale from the environment in the same way.
    std::setlocale(LC_ALL, "");
    const char mark = ReadDecimalMarkFromLocale();

    try {
        ArticleFile file;
        file.CreateEmpty();
        file.CheckIo();
        ArticleRecord buffer{};  // zero filler in the first record, spaces after it
        for (int k = 0; k < SavedRecordCount; ++k) {
            Fill(buffer, k < static_cast<int>(rows.size()) ? rows[k] : std::vector<std::string>{}, mark);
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
    std::cout << "wrote " << rows.size() << " articles in " << SavedRecordCount << " records\n";
    return 0;
}
