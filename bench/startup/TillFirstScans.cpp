// A till started afresh, its first two scans timed: the first scan after start-up against
// the second, in one process that knew no glyphs of the field's font before. Prints both
// times in seconds.
#include "Application.h"
#include "support/StartedTill.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const std::string Barcode = "4000000000100";

double TimedScan(Till::TForm1& form)
{
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t n = 1; n <= Barcode.size(); ++n)
        form.Edit1.SetText(Barcode.substr(0, n));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication application(argc, argv);
    std::vector<ArticleRecord> table;
    for (int k = 1; k < 100; ++k)
        table.push_back(Article("40000000" + std::to_string(10000 + k), "Artikel " + std::to_string(k), "0.35"));
    table.push_back(Article(Barcode, "Artikel 100", "0.35"));
    const StartedTill till(table);
    const double first = TimedScan(*till.form);
    const double second = TimedScan(*till.form);
    if (till.form->SaleStateForTests().CurrentRow != 2)
        return 1;
    std::printf("%.9f %.9f\n", first, second);
    return 0;
}
