#pragma once

#include "TillForm.h"

#include <string>

// What a cashier's mouse and scanner queue behind a click on "Total": while the receipt goes
// to the printer and the window's events run, a click into the entry field and a scan typed
// into it, after a second click on "Total" where asked. Returns when all of it has run;
// fails the test where the scan did not come while a print job ran.
void ClickTotalAndScanWhileItPrints(Till::TForm1& form, const std::string& barcode, bool clickTotalAgainFirst);
