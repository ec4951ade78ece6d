#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QPushButton;
class QWebEnginePage;
class QWebEngineProfile;

namespace lintora::services {
class Gauge;
}

// The HTML load window: a fixed dialog with a gauge across its top and a button "Закрыть". When
// shown it loads FileName in a page that is never displayed (its own scripts switched off, an
// off-the-record profile of its own); the gauge follows the load progress. Once the page has
// loaded, its body's inner text is taken and the window closes with Accepted; a page that fails
// to load closes it with Rejected; "Закрыть" closes it with Rejected at any time. The program
// must have set Qt::AA_ShareOpenGLContexts before its application object was created. A page is
// loaded as HTML whatever its file's extension.
class TLoadHTML_ : public QDialog {
    Q_OBJECT
public:
    explicit TLoadHTML_(QWidget* parent = nullptr);
    ~TLoadHTML_() override;

    QString FileName;   // the page's file to load
    QByteArray Text;    // the body text taken, Windows-1251 with CR LF line ends

    lintora::services::Gauge* Gauge1;
    QPushButton* Button1;
    QWebEnginePage* WebBrowser1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadPage();
    void WebBrowser1LoadProgress(int progress);
    void WebBrowser1LoadFinished(bool ok);

    QWebEngineProfile* m_profile;
    std::unique_ptr<QTemporaryDir> m_copyFolder; // holds the copy of a large page
    bool m_navigated = false;
};

// Loads the HTML file Source in the load window (shown modally) and writes the page's body text,
// Windows-1251 with CR LF line ends, followed by CR LF, to Target (replaced whole, readable by its
// owner only). False, with Target untouched, when the page fails to load, the user presses
// "Закрыть", the program has no widget application, or Target cannot be written.
bool HtmlToTextFile(const QString& Source, const QString& Target);
