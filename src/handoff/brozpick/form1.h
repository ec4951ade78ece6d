#pragma once

#include "handoff/brozpick/documentsource.h"

#include <QDialog>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

// brozpick's one window: which text of the browser's page to read (the whole document, the
// element that has the focus, the selection), and "Читать" to hand it over and close. The look for
// the page and the reads run on a thread of their own, so that the window stays alive while a busy
// browser takes its time: the window shows that it is reading when a read takes longer than a
// second, says why when nothing could be handed over, and closing it cancels what runs.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    // Takes the page source; runs FormCreate, which starts the look for the page.
    explicit TForm1(std::unique_ptr<DocumentSource> source, QWidget* parent = nullptr);
    // Cancels what still runs and waits for it to end.
    ~TForm1() override;

    // Starts the look for the page and waits for it up to kLookWaitMs, so that a browser that
    // answers at once gives the window its state before it shows; a slower look ends while the
    // window shows. With no browser TimerClose is started (the window closes after a second).
    void FormCreate();
    static constexpr int kLookWaitMs = 1000;
    // The text of `mode` (1 to 3) from the page; called on the reading thread after the look.
    // Throws ReadError saying why there is none.
    QString GetChosenText(int mode);
    // "Читать": reads the text of the checked radio button's mode (after the look when it still
    // runs) and then hands it over (in 1251 as HandOverBytes makes it) and starts the reading
    // program, and closes the window. When nothing could be handed over, a message says why
    // before the window closes. Never throws.
    void Button1Click();
    // Closes the window.
    void TimerCloseTimer();

    // What the look found; NoBrowser while it runs.
    DocumentSource::Found state() const { return m_state; }
    bool looking() const { return m_looking; }
    // True once a text was handed over and the reading program started.
    bool handedOver() const { return m_handedOver; }

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1;
    QTimer* TimerClose;
    // "Страница читается...", shown while a read has run longer than TimerReading's second.
    QLabel* LabelReading;
    QTimer* TimerReading;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // How a look or read ended, as the reading thread tells the window.
    struct Outcome {
        std::optional<QString> text;
        std::optional<ReadFailure> failure;
        QString detail; // for the log
        bool noBrowser = false;
    };
    void look();
    void lookDone(DocumentSource::Found found, std::optional<ReadFailure> failure);
    void readDone(const Outcome& outcome);
    void handOver(const QString& text);
    void tell(const QString& why);
    void onWorker(std::function<void()> task);

    std::unique_ptr<DocumentSource> m_source;
    QThread m_worker;
    QObject* m_workerContext = nullptr;
    QSemaphore m_lookEnded;
    // Written on the reading thread by the look, read there by the reads.
    DocumentSource::Found m_found = DocumentSource::Found::NoBrowser;
    std::optional<ReadFailure> m_lookFailure;
    QString m_lookDetail;
    // The window's side.
    DocumentSource::Found m_state = DocumentSource::Found::NoBrowser;
    bool m_looking = false;
    bool m_reading = false;
    bool m_closing = false;
    bool m_handedOver = false;
};
