#pragma once

#include <QAction>
#include <QString>

// An item of the navigator's link menu: the link's name as its text, its ".url" file name (without
// folder) in LinkFile.
class TMyMenuItem : public QAction {
    Q_OBJECT
public:
    TMyMenuItem(const QString& caption, const QString& linkFile, QObject* parent);

    const QString LinkFile;
};
