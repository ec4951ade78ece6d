#include "handoff/brozpick/form1.h"

#include "engine/formfont.h"
#include "handoff/handover.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

QRadioButton* addRadio(QWidget* form, const char* name, const char* caption, int top)
{
    auto* radio = new QRadioButton(QString::fromUtf8(caption), form);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(24, top, 185, 17);
    return radio;
}

}

TForm1::TForm1(std::unique_ptr<DocumentSource> source, QWidget* parent)
    : QDialog(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8("Выберите фрагмент текста"));
    setFont(lintora::engine::formFont());
    setFixedSize(232, 123);
    move(371, 266);
    Button1 = new QPushButton(QString::fromUtf8("Читать"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(144, 88, 75, 25);
    RadioButton1 = addRadio(this, "RadioButton1", "Текст всего документа", 8);
    RadioButton2 = addRadio(this, "RadioButton2", "Текст в выбранном элементе", 32);
    RadioButton3 = addRadio(this, "RadioButton3", "Выделенный текст", 56);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        group->addButton(radio);
    RadioButton1->setChecked(true);
    setTabOrder(Button1, RadioButton1);
    Button1->setFocus();
    TimerClose = new QTimer(this);
    TimerClose->setObjectName(QStringLiteral("TimerClose"));
    TimerClose->setInterval(1000);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(TimerClose, &QTimer::timeout, this, &TForm1::TimerCloseTimer);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    try {
        m_state = m_source ? m_source->GetIEDocument() : DocumentSource::Found::NoBrowser;
    } catch (...) {
        m_state = DocumentSource::Found::NoDocument;
    }
    if (m_state == DocumentSource::Found::NoBrowser)
        TimerClose->start();
}

std::optional<QString> TForm1::GetChosenText()
{
    if (m_state != DocumentSource::Found::Ready)
        return std::nullopt;
    const int mode = RadioButton3->isChecked() ? 3 : RadioButton2->isChecked() ? 2 : 1;
    return m_source->GetDocumentText(mode);
}

void TForm1::Button1Click()
{
    try {
        if (const std::optional<QString> text = GetChosenText())
            HandOverText(HandOverBytes(*text));
    } catch (...) {
        // Nothing is handed over; the window closes all the same.
    }
    close();
}

void TForm1::TimerCloseTimer()
{
    close();
}
