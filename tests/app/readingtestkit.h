#pragma once

#include "apptestkit.h"

#include "app/mainwindow/tmflintora.h"
#include "services/storage/fontpack.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <vector>

namespace lintora::test {

// A text of count portions: sentences "Portion 0 of the text." ... and a last one without a full
// stop (a full stop at the very end would leave the line break after it a portion of its own).
QByteArray portionsText(int count);

// Opens a document of count portions (written into folder under name) in the window; false when
// it did not open with that many.
bool openPortions(TMFLintora& w, const QTemporaryDir& folder, const QString& name, int count);

// Answers the modal message boxes that open while it lives with answer (a box without that
// button fails the test) and keeps what they showed; a folder chooser is given folderToChoose
// when that is set and its "caption|start folder" kept in choosers; closes any other modal window
// and keeps its name.
class MessageCatcher {
public:
    explicit MessageCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);
    const std::vector<SeenBox>& boxes() const { return m_boxes; }
    QStringList texts() const { return boxTexts(m_boxes); }
    const QStringList& otherWindows() const { return m_others; }
    QString folderToChoose;
    QStringList choosers;

private:
    QTimer m_timer;
    std::vector<SeenBox> m_boxes;
    QStringList m_others;
    QMessageBox::StandardButton m_answer;
};

// Sends a key press and release to the widget.
void typeKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = {});
// Presses, optionally moves by drag with the button held, and releases the left button at local
// point at of the widget.
void clickAt(QWidget* w, QPoint at, QPoint drag = {});

// Runs the event loop until done() holds or timeoutMs passed; answers done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// What a font chooser answers in the font command's tests: DejaVu Serif of 30 pixels, script 177,
// green.
void chooseTestFont(TFontSpec& font);

}
