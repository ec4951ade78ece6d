/*
 * Helpers that drive the file browser dialog from tests by keeping the event loop turning.
 * waitUntil checks a predicate every 10 ms while events run, until a deadline passes. ModalWatch
 * polls on a 10 ms timer for the active modal widget, answering and recording message boxes and
 * folder choosers as its public fields direct. makeTree builds files and folders on disk.
 * ShownBrowser shows a TOpenFile_ and waits until its list holds as many rows as the folder has
 * entries on disk, since the file system model fills in asynchronously.
 */
#include "browsertestkit.h"

#include "folderchooser.h"
#include "testutil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSortFilterProxyModel>
#include <QTest>

#include <gtest/gtest.h>

namespace lintora::test {

// The predicate is checked before the deadline, so one that already holds answers true even with a
// timeout of 0.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        // qWait processes events while it waits, so asynchronous models, timers and child
        // processes can make the predicate come true.
        QTest::qWait(10);
    }
    return true;
}

// A timer keeps firing inside the nested loops of QDialog::exec and QMessageBox::exec, so the
// watch can answer a box that blocks the code which opened it.
ModalWatch::ModalWatch()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

void ModalWatch::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing modal, or a modal widget not yet shown, waits for the next tick.
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Every box is recorded before it is answered. Answers are used first in, first out, one
        // per box.
        boxes.push_back(seeBox(*box));
        if (!answers.empty()) {
            const QMessageBox::StandardButton wanted = answers.front();
            answers.pop_front();
            answerBox(*box, wanted);
        } else if (QAbstractButton* button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)
                                                                             : box->escapeButton()) {
            button->click();
        } else {
            box->reject();
        }
        return;
    }
    // For a folder chooser, its title and starting folder are recorded first. An empty
    // folderToChoose cancels it; otherwise the folder is handed to chooseFolderIn.
    if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
        chooserTitles.append(chooser->windowTitle());
        chooserStarts.append(chooser->directory().absolutePath());
        if (folderToChoose.isEmpty())
            chooser->reject();
        else
            chooseFolderIn(*chooser, folderToChoose);
    }
}

void makeTree(const QString& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        // An entry ending in '/' becomes a folder, with its parents made by mkpath. Any other
        // entry becomes a file holding its own relative path and a newline, so "sub/a.txt" holds
        // "sub/a.txt\n". Later checks tell files apart by this content.
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(path);
        else
            put(path, entry.toUtf8() + "\n");
    }
}

ShownBrowser::ShownBrowser(const QString& root, const QString& current)
{
    browser.SetRootFolder(root);
    browser.SetCurrentFolder(current);
    browser.show();
    // The root is set before the current folder, and the wait targets the current folder, or the
    // root when no current folder is given. Its result is not checked here.
    waitForList(current.isEmpty() ? root : current);
}

QFileSystemModel* ShownBrowser::listModel() { return qobject_cast<QFileSystemModel*>(list()->model()); }

bool ShownBrowser::waitForList(const QString& folder)
{
    // Cleaning makes "/t/sub/" compare equal to the "/t/sub" that ShownFolder reports.
    const QString clean = QDir::cleanPath(folder);
    // The expected count includes hidden and system entries but not "." and "..". This matches
    // what the list shows only if the list hides nothing else.
    const qsizetype expected
        = QDir(clean).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
    return waitUntil([&] {
        QFileSystemModel* model = listModel();
        return model && browser.ShownFolder() == clean && model->rowCount(list()->rootIndex()) == expected;
    });
}

bool ShownBrowser::waitForTreeNode(const QString& folder)
{
    return waitUntil([&] {
        const QModelIndex index = treeIndex(folder);
        // An index can exist before its parent is expanded and laid out. A valid visual rect means
        // the node is actually placed in the view.
        return index.isValid() && tree()->visualRect(index).isValid();
    });
}

QModelIndex ShownBrowser::listIndex(const QString& name)
{
    return listModel()->index(browser.ShownFolder() + QLatin1Char('/') + name);
}

QModelIndex ShownBrowser::treeIndex(const QString& folder)
{
    // The tree's model is a sort/filter proxy over a QFileSystemModel, so a path is looked up in
    // the source model and then mapped through the proxy.
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree()->model());
    auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    return proxy->mapFromSource(model->index(QDir::cleanPath(folder)));
}

void ShownBrowser::select(const QStringList& names)
{
    // Clearing first makes the call replace the selection. An empty names list leaves nothing
    // selected.
    list()->selectionModel()->clear();
    for (const QString& name : names) {
        const QModelIndex index = listIndex(name);
        // A name the list has not loaded fails here. Selecting its invalid index then changes
        // nothing.
        EXPECT_TRUE(index.isValid()) << name.toStdString();
        list()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current index without touching the selection. Only the first valid
        // name becomes current, so Enter, Open and the menu act on it.
        if (!list()->currentIndex().isValid())
            list()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

}
