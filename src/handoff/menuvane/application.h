#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

// The object menuvane serves at /Application: the interface menuvane.IMenuvaneHandoff with its one
// method SetText and nothing else (no signals, no properties).
class TApplication : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "menuvane.IMenuvaneHandoff")

public:
    // Only callers running as ownerUid are served (as a rule the program's own effective uid).
    explicit TApplication(uint ownerUid, QObject* parent = nullptr);

public Q_SLOTS:
    // Hands str over to the reading program: the hand-over file gets it in Windows-1251, then the
    // program FileLqzIEExe names is started with "SelectTextInClipboard". Answers success whatever
    // the registry values hold; a bus caller of another user gets AccessDenied and nothing happens.
    void SetText(const QString& str);

private:
    bool callerIsOwner();

    uint m_ownerUid;
};
