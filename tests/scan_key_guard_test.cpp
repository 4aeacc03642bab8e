// A guarded dialog on real widgets, driven by key events stamped with chosen times: a burst
// at a scanner's pace and keys typed before the dialog appeared do nothing in it; a person's
// keys after a pause do what they always did.
#include "ScanKeyGuard.h"

#include "support/GuiTest.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Stamped {
    int key;
    quint64 time;  // ms on the input's clock; 0 for a key without a time
};

// A barcode's keys 2 ms apart from the given time, and the scanner's Enter after them.
std::vector<Stamped> Scan(const std::string& digits, quint64 from, bool enter = true)
{
    std::vector<Stamped> keys;
    for (const char digit : digits) {
        keys.push_back({Qt::Key_0 + (digit - '0'), from});
        from += 2;
    }
    if (enter)
        keys.push_back({Qt::Key_Return, from});
    return keys;
}

void Type(QWidget* receiver, const Stamped& stamped)
{
    const QString text = stamped.key == Qt::Key_Return ? QStringLiteral("\r")
                                                       : QString(QChar(stamped.key));
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, stamped.key, Qt::NoModifier, text);
        event.setTimestamp(stamped.time + (type == QEvent::KeyRelease ? 1 : 0));
        QCoreApplication::sendEvent(receiver, &event);
    }
}

// A dialog like the print dialog: a copies field with the focus, and a default button.
struct CopiesDialog {
    QDialog dialog;
    QSpinBox* copies = new QSpinBox;
    bool accepted = false;

    CopiesDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        copies->setRange(1, 99);
        layout->addWidget(copies);
        auto* print = new QPushButton(QStringLiteral("Drucken"));
        print->setDefault(true);
        layout->addWidget(print);
        QObject::connect(print, &QPushButton::clicked, &dialog, [this] { accepted = true; });
    }
};

TEST(ScanKeyGuard, LetsAPersonsKeysThroughAndNoScannersKeys)
{
    struct Case {
        const char* name;
        std::vector<Stamped> before;  // into the main window, before the dialog appeared
        std::vector<Stamped> keys;    // into the dialog's copies field
        bool accepted;
        int copies;
    };
    // Each case has a time of its own, far from the others'.
    const Case cases[] = {
        {"a person's Return after a pause", {}, {{Qt::Key_Return, 10'000}}, true, 1},
        {"a person's digits, then Return", {}, {{Qt::Key_2, 20'000}, {Qt::Key_Return, 20'400}}, true, 2},
        {"a scan with Enter", {}, Scan("2100047110132", 30'000), false, 1},
        {"a scan without Enter, then a person's Return", {},
         [] { auto k = Scan("2100047110132", 40'000, false); k.push_back({Qt::Key_Return, 40'600}); return k; }(),
         true, 1},
        {"the scan's Enter that came behind the key that brought the dialog up",
         Scan("210004711013", 50'000, false), {{Qt::Key_2, 50'024}, {Qt::Key_Return, 50'026}}, false, 1},
        {"a Return typed before the dialog appeared", {{Qt::Key_A, 60'000}}, {{Qt::Key_Return, 59'990}}, false, 1},
        {"keys a program made, without a time", {}, {{Qt::Key_3, 0}, {Qt::Key_Return, 0}}, true, 3},
    };
    QWidget mainWindow;
    mainWindow.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Stamped& key : c.before)
            Type(&mainWindow, key);
        CopiesDialog copies;
        copies.dialog.show();
        copies.copies->setFocus();
        copies.copies->selectAll();  // as a person's typing replaces it
        {
            const ScanKeyGuard guard(copies.dialog);
            for (const Stamped& key : c.keys)
                Type(copies.copies, key);
            if (c.accepted)
                EXPECT_TRUE(QTest::qWaitFor([&] { return copies.accepted; }));
            else
                QTest::qWait(200);  // four times as long as a key is held back
        }
        EXPECT_EQ(copies.accepted, c.accepted);
        EXPECT_EQ(copies.copies->value(), c.copies);
    }
}

}  // namespace
