// Saves the data file over and over through the data-entry window's own load and save
// handlers, under the offscreen platform: a process that the crash tests can kill at any
// moment of a save, hundreds of times, far faster than clicks in an X server could.
//
//     itemdesk_saver [SAVES]
//
// Loads the file as the first activation does, prints "ready N" with the save number N it
// loaded, then saves N + 1, N + 2, ... and prints each save number once its save has returned. Without SAVES it saves
// until it is killed.
#include "Application.h"
#include "FileSizeSignal.h"
#include "ItemdeskForm.h"
#include "NumberedSaves.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using Itemdesk::TForm1;

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();  // as the program's own main does
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const long saves = argc > 1 ? std::atol(argv[1]) : 0;
    TApplication app(argc, argv);
    TForm1 form;
    try {
        form.StringGrid1Enter();
        long saveNumber = std::atol(form.StringGrid1.Cell(Itemdesk::Column(SaveNumberField), 1).c_str());
        std::printf("ready %ld\n", saveNumber);
        std::fflush(stdout);
        for (long done = 0; saves == 0 || done < saves; ++done) {
            ++saveNumber;
            for (int row = 1; row <= SavedRecordCount; ++row) {
                const FieldTexts texts = NumberedSaveRow(saveNumber, row);
                for (std::size_t f = 0; f < ArticleFieldCount; ++f)
                    form.StringGrid1.SetCell(Itemdesk::Column(static_cast<ArticleField>(f)), row, texts[f]);
            }
            form.Button1Click();
            std::printf("%ld\n", saveNumber);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "itemdesk_saver: %s\n", error.what());
        return 1;
    }
    return 0;
}
