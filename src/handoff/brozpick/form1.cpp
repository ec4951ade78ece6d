#include "handoff/brozpick/form1.h"

#include "engine/formfont.h"
#include "handoff/handover.h"
#include "services/language/lqzml.h"
#include "services/storage/lqzreg.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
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

// What the user is told when a page could not be read.
QString whyNotRead(ReadFailure why)
{
    switch (why) {
    case ReadFailure::NoAnswer:
        return T("Браузер перестал отвечать. Страница не прочитана.");
    case ReadFailure::TooLong:
        return T("Браузер отдаёт страницу слишком долго. Страница не прочитана.");
    case ReadFailure::TooManyObjects:
        return T("В странице слишком много объектов. Страница не прочитана.");
    case ReadFailure::BrowserGone:
        return T("Браузер закрылся. Страница не прочитана.");
    case ReadFailure::NoFocusedElement:
        return T("На странице нет элемента в фокусе.");
    case ReadFailure::ErrorAnswer:
    case ReadFailure::Cancelled:
        break;
    }
    return T("Браузер не отдал часть страницы. Страница не прочитана.");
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
    LabelReading = new QLabel(QString::fromUtf8("Страница читается..."), this);
    LabelReading->setObjectName(QStringLiteral("LabelReading"));
    LabelReading->setGeometry(24, 92, 116, 17);
    LabelReading->hide();
    setTabOrder(Button1, RadioButton1);
    Button1->setFocus();
    TimerClose = new QTimer(this);
    TimerClose->setObjectName(QStringLiteral("TimerClose"));
    TimerClose->setInterval(1000);
    TimerReading = new QTimer(this);
    TimerReading->setObjectName(QStringLiteral("TimerReading"));
    TimerReading->setInterval(1000);
    TimerReading->setSingleShot(true);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(TimerClose, &QTimer::timeout, this, &TForm1::TimerCloseTimer);
    connect(TimerReading, &QTimer::timeout, LabelReading, &QWidget::show);
    m_worker.setObjectName(QStringLiteral("brozpick reader"));
    m_workerContext = new QObject;
    m_workerContext->moveToThread(&m_worker);
    connect(&m_worker, &QThread::finished, m_workerContext, &QObject::deleteLater);
    m_worker.start();
    FormCreate();
}

TForm1::~TForm1()
{
    if (m_source)
        m_source->cancel();
    m_worker.quit();
    m_worker.wait();
}

void TForm1::onWorker(std::function<void()> task)
{
    QMetaObject::invokeMethod(m_workerContext, std::move(task), Qt::QueuedConnection);
}

void TForm1::FormCreate()
{
    m_looking = true;
    onWorker([this] { look(); });
    if (m_lookEnded.tryAcquire(1, kLookWaitMs))
        QCoreApplication::sendPostedEvents(this); // the look's result, there already
}

void TForm1::look()
{
    m_found = DocumentSource::Found::NoBrowser;
    try {
        if (m_source)
            m_found = m_source->GetIEDocument();
    } catch (const ReadError& e) {
        m_found = DocumentSource::Found::NoDocument;
        m_lookFailure = e.why();
        m_lookDetail = QString::fromUtf8(e.what());
    } catch (...) {
        m_found = DocumentSource::Found::NoDocument;
        m_lookFailure = ReadFailure::ErrorAnswer;
    }
    const DocumentSource::Found found = m_found;
    const std::optional<ReadFailure> failure = m_lookFailure;
    QMetaObject::invokeMethod(this, [this, found, failure] { lookDone(found, failure); }, Qt::QueuedConnection);
    m_lookEnded.release();
}

void TForm1::lookDone(DocumentSource::Found found, std::optional<ReadFailure>)
{
    if (!m_looking)
        return;
    m_looking = false;
    m_state = found;
    if (found == DocumentSource::Found::NoBrowser && !m_reading)
        TimerClose->start();
}

QString TForm1::GetChosenText(int mode)
{
    if (m_found == DocumentSource::Found::NoDocument)
        throw ReadError(m_lookFailure.value_or(ReadFailure::ErrorAnswer), qPrintable(QStringLiteral("no page: ") + m_lookDetail));
    const std::optional<QString> text = m_source->GetDocumentText(mode);
    if (!text)
        throw ReadError(ReadFailure::ErrorAnswer, "no text");
    return *text;
}

void TForm1::Button1Click()
{
    if (m_reading || m_closing)
        return;
    m_reading = true;
    TimerClose->stop();
    for (QWidget* control : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, RadioButton3, Button1})
        control->setEnabled(false);
    TimerReading->start();
    const int mode = RadioButton3->isChecked() ? 3 : RadioButton2->isChecked() ? 2 : 1;
    onWorker([this, mode] {
        Outcome outcome;
        try {
            if (m_found == DocumentSource::Found::NoBrowser)
                outcome.noBrowser = true;
            else
                outcome.text = GetChosenText(mode);
        } catch (const ReadError& e) {
            outcome.failure = e.why();
            outcome.detail = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.failure = ReadFailure::ErrorAnswer;
        }
        QMetaObject::invokeMethod(this, [this, outcome] { readDone(outcome); }, Qt::QueuedConnection);
    });
}

void TForm1::readDone(const Outcome& outcome)
{
    TimerReading->stop();
    LabelReading->hide();
    if (m_closing)
        return;
    if (outcome.failure)
        qWarning("brozpick: nothing handed over: %s", qPrintable(outcome.detail));
    if (outcome.text)
        handOver(*outcome.text);
    else if (outcome.noBrowser)
        tell(T("Не найден браузер со страницей."));
    else if (outcome.failure && *outcome.failure != ReadFailure::Cancelled)
        tell(whyNotRead(*outcome.failure));
    close();
}

void TForm1::handOver(const QString& text)
{
    QString notWritten;
    try {
        m_handedOver = HandOverText(HandOverBytes(text), &notWritten);
    } catch (...) {
        m_handedOver = false;
    }
    if (m_handedOver)
        return;
    if (!notWritten.isEmpty())
        tell(T("Не удалось записать файл передачи текста:") + QLatin1Char('\n') + GetBufferFilePath());
    else
        tell(T("Не удалось запустить программу чтения:") + QLatin1Char('\n') + GetIEProgramPath());
}

void TForm1::tell(const QString& why)
{
    QMessageBox::warning(this, T("Внимание!"), why);
}

void TForm1::TimerCloseTimer()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    if (m_source)
        m_source->cancel();
    QDialog::closeEvent(event);
}
