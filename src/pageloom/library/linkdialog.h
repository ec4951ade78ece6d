#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class LinkDialog;
}

namespace lintora::pageloom {

// The layout the add and rename dialogs share: "Название" over the edit `name`, "Адрес в
// Internet" over the edit `eurl`, "OK" (default) and "Закрыть". OK closes the dialog only when
// OKBtnClick has written the file; otherwise it has told the user why and the dialog stays.
class LinkDialog : public QDialog {
    Q_OBJECT
public:
    ~LinkDialog() override;

    // Fills both edits. Call after translating the dialog, so the texts stay as given.
    void setTexts(const QString& name, const QString& address);
    QString nameText() const;
    QString urlText() const;
    // After OK: the full path of the file written.
    QString WrittenPath;

protected:
    // libDir: the library folder with a trailing "/".
    LinkDialog(const QString& libDir, QWidget* parent);
    // Writes the file; false (after telling the user) keeps the dialog open.
    virtual bool OKBtnClick() = 0;
    // The file the typed name gives in the library, or "" after telling the user that the name is
    // empty (or that there is no library folder to write to).
    QString typedPath();
    // A warning with the caption "Внимание!"; both texts translated.
    void warn(const char* text);

    const QString m_libDir;

private:
    std::unique_ptr<Ui::LinkDialog> ui;
};

}
