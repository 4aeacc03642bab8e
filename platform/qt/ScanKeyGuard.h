#pragma once

class QWidget;

// Follows the times of the application's input from start-up on, so that a guarded dialog
// can tell a barcode scanner's keys from a person's; called once by the application object.
void FollowInputTimes();

// While it lives, keys typed before the dialog appeared and keys that come in a burst at a
// scanner's speed do nothing in the dialog; a person's keys and clicks work as ever (a character
// typed after a pause takes effect a few hundredths of a second late, when no burst followed).
class ScanKeyGuard {
public:
    explicit ScanKeyGuard(QWidget& dialog);  // just before the dialog is shown
    ~ScanKeyGuard();
    ScanKeyGuard(const ScanKeyGuard&) = delete;
    ScanKeyGuard& operator=(const ScanKeyGuard&) = delete;

private:
    QWidget& dialog_;
};
