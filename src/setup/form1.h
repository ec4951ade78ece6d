#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QStatusBar;

namespace Ui {
class TForm1;
}

// The distribution folder setup was started from: the current folder when the setup window was
// created (the program body has made setup's own folder current by then), without a trailing
// separator.
extern QString SourceFolder;

// The setup window: frameless, white, covering the screen's available area (at least 800 x 600).
// A top strip with the close button "X"; the title panel and the picture Image1; a bottom bar with
// ">>" (shows and hides the options panel Panel5), the options and the main button BitBtn1; the
// status bar StatusBar1 with two panels (50 and 1000 pixels wide). Controls carry their names as
// objectName.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder chooser behind "...": (owner, title, starting folder) -> the chosen folder, or ""
    // when the user cancelled. Folders only; tests put their own in its place.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    FolderChooser ChooseFolder;
    // A question with Yes and No, owned by the window: (text, caption) -> true for Yes. Message
    // boxes by default; tests answer from a script.
    using Question = std::function<bool(const QString&, const QString&)>;
    Question Ask;
    // A message with an OK button: (text, caption, icon): a warning for what went wrong or cannot
    // go on, information for a step done. Message boxes by default.
    using Message = std::function<void(const QString&, const QString&, QMessageBox::Icon)>;
    Message Inform;
    // The terms dialog, translated and shown modally: its result (kModalOk to go on).
    std::function<int()> ShowTerms;
    // How long a running reader may take to answer the close request, and then to end, before it
    // is looked for (and asked about) again.
    int CloseWaitMs = 5000;

    // SourceFolder := the current folder; edir := GetProgramFilesFolder; ChPF checked.
    void FormCreate();
    void SpeedButton2Click(); // "X": closes the window
    void SpeedButton3Click(); // ">>": shows or hides Panel5, the caption following
    void ChDelClick();        // remove mode: hides Panel6 and names BitBtn1 T("Удалить")
    void ChPFClick();         // checked again: edir := GetProgramFilesFolder
    void SpeedButton1Click(); // "...": a chosen folder goes into edir and unchecks ChPF
    void BitBtn1Click();      // the install or remove procedure

    // Asks about and closes running readers until none is found; false when the user declined.
    bool CloseReadingPrograms();
    // Install mode: the program folder under the base folder in edir, made when missing (after a
    // question when the base folder is missing too), with a trailing "/"; "" after a refusal or a
    // failure, which it has told.
    QString PrepareProgramFolder();
    // Remove mode: the program folder setup recorded when it installed; without a record, the one
    // under the base folder in edir. Asks nothing and makes nothing.
    QString InstalledProgramFolder() const;

    // The text of status panel 1, repainted at once.
    void SetStatusText(const QString& Text);

    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;

private:
    std::unique_ptr<Ui::TForm1> ui;
};
