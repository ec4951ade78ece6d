#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Tshowlic_;
}

// The terms dialog: 476 x 286, centred on the screen, a close box and nothing else. The read-only
// memo texls shows the terms; below it the choice between "я принимаю условия" (RadioButton1 with
// Label2) and "я не принимаю условия" (RadioButton2 with Label3), and OKBtn, the default button,
// disabled with the caption "СТОП" until a choice is made. exec() answers kModalOk only when the
// user accepted and pressed OKBtn; the other choice, the close box or Escape answer kModalCancel.
class Tshowlic_ : public QDialog {
    Q_OBJECT
public:
    // The terms come from "readme.txt" in TermsFolder (by default the folder of setup's own file).
    explicit Tshowlic_(QWidget* parent = nullptr, const QString& TermsFolder = QString());
    ~Tshowlic_() override;

    // Loads texls from the terms file, up to its first NUL: as UTF-8 when it is valid UTF-8, else as
    // Windows-1251; a missing or unreadable file leaves the memo empty, unreported.
    void FormCreate(const QString& TermsFolder);
    void Label2Click(); // checks RadioButton1
    void Label3Click(); // checks RadioButton2
    void RadioButton1Click(); // OKBtn: T("Установить"), answers kModalOk, enabled
    void RadioButton2Click(); // OKBtn: T("Закрыть"), answers kModalCancel, enabled

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OKBtnClick();

    std::unique_ptr<Ui::Tshowlic_> ui;
    int m_okResult;
};
