#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Our file engine in place of the Windows shell's: copy, move and delete of files and whole
// folders, moves across file systems, rename on collision, and the questions the shell asked on
// its own put to an injectable prompter. Main thread only; every call runs to its end before it
// returns (the prompter's progress window keeps the interface alive).

namespace lintora::services {

// Results, as the shell gave them: 0 success, 1223 cancelled, anything else an error.
inline constexpr int kShellOk = 0;
inline constexpr int kShellFileNotFound = 2;        // a source does not exist
inline constexpr int kShellAccessDenied = 5;        // reading, writing, creating or removing failed
inline constexpr int kShellDestInsideSource = 0x76; // a folder would be copied or moved into itself
inline constexpr int kShellAlreadyExists = 183;     // a file stands where a folder goes, or the reverse
inline constexpr int kShellCancelled = 1223;        // the user cancelled a question or the progress

enum class ReplaceAnswer { Yes, YesToAll, No, Cancel };

// The questions, messages and progress of an operation. The product shows dialogs over the
// owner window; tests answer from a script.
class FilePrompter {
public:
    virtual ~FilePrompter() = default;
    // `target` exists where `source` is to go. Yes replaces a file (for two folders: merges into
    // the existing one, asking again per file), YesToAll does so for the rest of the operation,
    // No skips this item, Cancel ends the operation.
    virtual ReplaceAnswer askReplace(const QString& source, const QString& target) = 0;
    // Delete these paths for good, without undo? True for yes.
    virtual bool askDeleteForGood(const QStringList& paths) = 0;
    // The operation stopped on a failure; `message` says what failed and why.
    virtual void reportError(const QString& message) = 0;
    // Progress in units of the whole operation (bytes plus one per entry); `current` is the path
    // being worked on. Answering false cancels the operation.
    virtual bool progress(qint64 done, qint64 total, const QString& current) = 0;
};

// Copies (Move false) or moves (Move true) every source, a file or a folder with everything in
// it, into destFolder (created when missing). With renameOnCollision an existing name gets a new
// one ("name (2).ext"), otherwise the prompter is asked. A copy into the source's own folder always
// gets a new name; a move there changes nothing. All sources are checked before anything is done.
// Returns a result code above; on an error the prompter's reportError has been called.
int copyFiles(const QStringList& sources, const QString& destFolder, bool move, bool renameOnCollision,
              FilePrompter& prompter);

// Deletes every path (folders with their content). With allowUndo each goes to the home trash
// (freedesktop trash: Trash/files and Trash/info/<name>.trashinfo) without a question; otherwise
// the prompter is asked once and No removes nothing (kShellCancelled).
int deleteFiles(const QStringList& paths, bool allowUndo, FilePrompter& prompter,
                const QDateTime& deletionTime = QDateTime::currentDateTime());

}
