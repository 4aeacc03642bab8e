/*
 * Writes the data file before the form exists, because showing the form loads it.
 */
#include "TillStart.h"

#include "GuiTest.h"

std::unique_ptr<Till::TForm1> StartTill(const TempDrive& drive, const std::vector<ArticleRecord>& table)
{
    drive.WriteDataFile(table);
    auto form = std::make_unique<Till::TForm1>();
    ShowAndSettle(*form);
    ClickInto(form->Edit1.Widget());
    return form;
}
