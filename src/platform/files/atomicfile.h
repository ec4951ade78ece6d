#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lintora::platform {

// Who may read a saved file. Usual: a new file gets 0666 less the umask (what the folder's default
// access list allows), an old regular file's permission bits are kept without setuid, setgid,
// sticky and write for others. OwnerOnly, for files that carry the user's texts: 0600, also over
// an old file.
enum class SavedFileAccess { Usual, OwnerOnly };

// Writes the whole file to a temporary file beside it (".<name>.XXXXXX") and renames it into
// place. A link under the name is replaced, not followed (one to a folder counts as a folder). On
// any failure the old file is left as it was, errno tells why (EINVAL for an empty path, EISDIR
// for a folder, EEXIST for anything else that is no regular file, such as a device or a pipe: it
// is never replaced) and false is returned. Temporaries of that name left by saves that never
// finished are removed first (removeStaleTemporaries).
bool writeFileAtomically(const QString& path, QByteArrayView data, SavedFileAccess access = SavedFileAccess::Usual);

// As writeFileAtomically, but the file appears only when nothing has its name yet (a file, a
// folder, a link, even a dangling one): false then, and nothing is changed.
bool writeNewFileAtomically(const QString& path, QByteArrayView data);

// Removes from folder the temporaries that writers which never finished left there: entries named
// prefix and six letters or digits (mkstemp's), ordinary files of this user held locked by no
// writer (a writer keeps its temporary locked while it writes it), last changed at least
// minimumAgeSeconds ago (0: whatever their age; for writers that leave a finished temporary
// unlocked for a while before they put it in place).
void removeStaleTemporaries(const QString& folder, const QByteArray& prefix, qint64 minimumAgeSeconds = 0);

// A file written piece by piece into a locked temporary beside it (readable by its owner only
// until it is put in place) and put in place whole by commit(), with writeFileAtomically's rules:
// the old file stays until the rename, the permission bits follow `access`, and stale temporaries
// of killed saves are cleared first. Destroyed without a successful commit, the temporary is
// removed and the old file is left as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path, SavedFileAccess access = SavedFileAccess::Usual);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary could not be made, or once a write or rewind failed.
    bool isOk() const { return m_fd >= 0 && m_failure == 0; }
    // Appends every byte of data; false (and for good) when not all of it could be written.
    bool write(QByteArrayView data);
    // Empties the temporary to start over.
    bool rewind();
    // Flushes the temporary to disk and renames it over the path; false leaves the old file.
    bool commit();
    // As commit(), but puts the file in place only when nothing has its name yet.
    bool commitNew() { return place(false); }
    // errno of the first failure, 0 while there was none.
    int failure() const { return m_failure; }

private:
    bool place(bool replace);
    bool fail();

    QString m_path;
    SavedFileAccess m_access;
    QByteArray m_temporary;
    int m_fd = -1;
    int m_failure = 0;
};

// The whole content of an ordinary file, or nothing when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

// The first maxBytes bytes of an ordinary file (all of a shorter one; all of it when maxBytes is
// negative), or nothing when it cannot be read. Nothing past them is read.
std::optional<QByteArray> readFileStart(const QString& path, qint64 maxBytes);

}
