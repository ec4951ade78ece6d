#pragma once

#include "platform/clock.h"
#include "platform/datetime.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

// One bookmark. Caption, Text and Comment are Windows-1251 bytes. Caption and Text hold no byte
// below 32; Comment is in its stored form: LF as byte 1, CR as byte 3, no other byte below 32.
struct TZakladkaTextFile {
    bool Deleted = false;
    QByteArray Caption;
    QByteArray Text;
    QByteArray Comment;
    TDateTime DateTime = 0;
    int32_t Position = 0;

    // The caption's text before its first "-"; empty when the caption holds no "-".
    QByteArray GetName() const;

    bool operator==(const TZakladkaTextFile&) const = default;
};

// The bookmark list of one document and its file "zakladki.txt": one line per bookmark, six
// TAB-separated fields "del=", "position=", "caption=", "text=", "comment=", "datetime=", each
// line ended by CR LF. Bookmarks are addressed by their 0-based index.
class TZakladkiTextFile : public QObject {
    Q_OBJECT
public:
    // clock gives the date and time of a bookmark whose stored date cannot be read; it must
    // outlive the list.
    explicit TZakladkiTextFile(QObject* parent = nullptr,
                               const lintora::platform::Clock& clock = lintora::platform::Clock::system());

    // Path of the document's "zakladki.txt"; empty: Load and Save do nothing.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }

    // Appends a bookmark. Bytes below 32 in caption and text become blanks; in the comment every
    // byte below 32 but CR and LF becomes a blank, then LF is stored as byte 1 and CR as byte 3.
    void Add(const QByteArray& caption, const QByteArray& text, int32_t position, TDateTime dateTime,
             const QByteArray& comment);
    // Bookmark n, or null when there is none; valid until the list changes.
    const TZakladkaTextFile* GetItem(int n) const;
    // Marks bookmark n deleted: it is written once more with "del=-1" and dropped at the next load.
    void MarkDeleted(int n);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    // Number of bookmarks whose name part equals name bytewise.
    int CountByName(const QByteArray& name) const;
    // Name part of the last bookmark; empty when there is none.
    QByteArray GetLastName() const;
    // Sets the comment of bookmark n, cleaned and encoded as in Add; nothing when it does not exist.
    void SetComment(const QByteArray& comment, int n);
    // Comment of bookmark n with its line breaks restored; empty when it does not exist.
    QByteArray GetComment(int n) const;

    // Writes the whole list atomically. False when the file could not be written (the old file
    // stays), or when path is the file whose last load failed, so a list that was not read
    // whole never replaces it.
    bool SaveToFile(const QString& path);
    // SaveToFile(FileName); true without writing when FileName is empty.
    bool Save();
    // Clears the list, then reads path. A missing file gives an empty list (true). A line whose
    // deleted flag or position cannot be read is skipped; the others load (true). A file that
    // exists but cannot be read leaves the list empty and returns false.
    bool LoadFromFile(const QString& path);
    // LoadFromFile(FileName); true without reading when FileName is empty.
    bool Load();

    // The bytes of one bookmark's line, CR LF included.
    static QByteArray FormatLine(const TZakladkaTextFile& item);

private:
    bool ParseLine(const QByteArray& line);

    const lintora::platform::Clock& m_clock;
    QString m_fileName;
    std::vector<TZakladkaTextFile> m_items;
    QString m_unreadPath; // a file whose last load failed; saving over it is refused
};
