/*
 * Makes printed text comparable. PdfTextLines runs pdftotext and cleans its lines, and the public
 * Normalised converts expected lines to UTF-8 and cleans them through the same helper, so both
 * sides lose the same blanks and empty lines.
 */
#include "Pdf.h"

#include "ChildProcess.h"
#include "Win1252.h"

#include <sstream>

namespace {

// Leading blanks vanish because nothing precedes them, and a run becomes one space: "  Summe \t
// 4,50\r" gives "Summe 4,50".
std::string Normalised(const std::string& line)
{
    std::string result;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\f' || c == '\r' || c == '\t';
        if (!blank)
            result += c;
        else if (!result.empty() && result.back() != ' ')
            result += ' ';
    }
    if (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

}  // namespace

std::vector<std::string> PdfTextLines(const std::filesystem::path& pdf)
{
    // The "-" sends the text to standard output.
    std::istringstream text(OutputOf({"pdftotext", "-layout", pdf.string(), "-"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        if (std::string trimmed = Normalised(line); !trimmed.empty())
            lines.push_back(trimmed);
    return lines;
}

std::vector<std::string> Normalised(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (const std::string& line : lines)
        if (std::string trimmed = Normalised(Win1252::ToUtf8(line)); !trimmed.empty())
            result.push_back(trimmed);
    return result;
}
