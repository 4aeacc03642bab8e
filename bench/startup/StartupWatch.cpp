// Loaded into each started program (LD_PRELOAD), the real ones and the floors alike: it
// confirms the print dialog as soon as it is shown and ends the process at once, with
// exit code 0, when a grid paints with header texts a program set (Qt's own numbering of
// unset headers does not count) and, when STARTUP_WATCH_LAST_ROW is set, with its last
// shown row filled. With STARTUP_WATCH_DIALOG set, that paint counts only after a print
// dialog was confirmed, and ends the process with exit code 5 without one. A start that
// never gets there ends with exit code 3 after 30 seconds.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QPrintDialog>
#include <QTableView>
#include <QTimer>

#include <cstdlib>

namespace {

bool Filled(const QTableView& view)
{
    const QAbstractItemModel* model = view.model();
    if (model == nullptr || model->columnCount() == 0)
        return false;
    // A header no program set is Qt's number of the column, not a text.
    const QVariant header = model->headerData(0, Qt::Horizontal);
    if (header.typeId() != QMetaType::QString || header.toString().trimmed().isEmpty())
        return false;
    if (std::getenv("STARTUP_WATCH_LAST_ROW") == nullptr)
        return true;
    const int last = model->rowCount() - 1;
    return last >= 0 && !model->index(last, 0).data().toString().isEmpty();
}

bool dialogConfirmed = false;

class Watch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(watched)) {
                QObject::connect(dialog, &QDialog::accepted, [] { dialogConfirmed = true; });
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::Paint) {
            if (auto* view = qobject_cast<QTableView*>(watched->parent());
                view != nullptr && view->viewport() == watched && Filled(*view))
                std::_Exit(dialogConfirmed || std::getenv("STARTUP_WATCH_DIALOG") == nullptr ? 0 : 5);
        }
        return false;
    }
};

void Install()
{
    QCoreApplication::instance()->installEventFilter(new Watch);
    QTimer::singleShot(30000, [] { std::_Exit(3); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
