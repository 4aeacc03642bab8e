#include "Application.h"
#include "Printers.h"

TPrinter& TApplication::Printer()
{
    if (!printer_)
        printer_.reset(new TPrinter());  // the system's default is read when first asked for
    return *printer_;
}
