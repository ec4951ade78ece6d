#pragma once

#include "apptestkit.h"

#include "app/filebrowser/openfile.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

namespace lintora::test {

// Polls (processing events) until pred holds or timeoutMs passed; answers pred.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

// Answers every message box and folder chooser that opens while it lives: boxes with the next of
// `answers` (a box without that button fails the test; when none is left, Ok or the escape
// button), choosers with `folderToChoose` typed in (cancelled when empty). Records what was asked.
class ModalWatch {
public:
    ModalWatch();
    std::deque<QMessageBox::StandardButton> answers;
    QString folderToChoose;

    std::vector<SeenBox> boxes; // every box, in order
    QStringList chooserTitles;  // every folder chooser's title
    QStringList chooserStarts;  // the folder each chooser started in
    // Every box's text, in order.
    QStringList texts() const { return boxTexts(boxes); }

private:
    void poll();
    QTimer m_timer;
};

// A folder tree of files for the browser: each entry a relative path; "x/" makes a folder.
void makeTree(const QString& root, const QStringList& entries);

// A browser shown (not modally) on root, its list loaded.
struct ShownBrowser {
    TOpenFile_ browser;
    explicit ShownBrowser(const QString& root, const QString& current = QString());
    QTreeView* list() { return browser.ShellListView1(); }
    QTreeView* tree() { return browser.ShellTreeView1(); }
    QFileSystemModel* listModel();
    // Waits until the list shows `folder` with every entry of it loaded.
    bool waitForList(const QString& folder);
    // Waits until the tree shows the folder as a node.
    bool waitForTreeNode(const QString& folder);
    // Selects the named entries of the shown folder (replacing the selection).
    void select(const QStringList& names);
    QModelIndex listIndex(const QString& name);
    QModelIndex treeIndex(const QString& folder);
};

}
