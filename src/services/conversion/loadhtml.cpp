#include "services/conversion/loadhtml.h"

#include "services/conversion/gauge.h"
#include "services/conversion/textfiles.h"
#include "services/language/translateform.h"
#include "platform/files/atomicfile.h"
#include "platform/browsersandbox.h"
#include "platform/glsharing.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

// Extensions the browser itself loads from a file as HTML.
bool isBrowserHtmlName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("shtml")
        || suffix == QLatin1String("shtm");
}

}

TLoadHTML_::TLoadHTML_(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    lintora::platform::allowBrowserForRoot();
    lintora::platform::shareGLContextsForBrowser();
    setObjectName(QStringLiteral("LoadHTML_"));
    setWindowTitle(QString::fromUtf8("Загрузка HTML страницы"));
    setFixedSize(380, 90);

    auto* layout = new QVBoxLayout(this);
    Gauge1 = new lintora::services::Gauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setFixedHeight(28);
    Gauge1->setForeColor(QColor(0, 0, 128));
    Gauge1->setMaxValue(100);
    layout->addWidget(Gauge1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QString::fromUtf8("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // An off-the-record profile: loading a page leaves nothing behind.
    m_profile = new QWebEngineProfile(this);
    WebBrowser1 = new QWebEnginePage(m_profile, this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    connect(WebBrowser1, &QWebEnginePage::loadProgress, this, &TLoadHTML_::WebBrowser1LoadProgress);
    connect(WebBrowser1, &QWebEnginePage::loadFinished, this, &TLoadHTML_::WebBrowser1LoadFinished);
}

TLoadHTML_::~TLoadHTML_()
{
    // The page must go before its profile.
    delete WebBrowser1;
    delete m_profile;
}

void TLoadHTML_::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_navigated)
        return;
    m_navigated = true;
    loadPage();
}

void TLoadHTML_::loadPage()
{
    // The browser takes a file for HTML only by a few extensions of its own (not ".php"), so the
    // page's bytes are handed to it as HTML, with the file's address as the base of its links.
    const QString path = QFileInfo(FileName).absoluteFilePath();
    const QUrl url = QUrl::fromLocalFile(path);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        WebBrowser1->load(url); // fails, and closes the window
        return;
    }
    // Content handed over travels as an address of at most 2 MiB, percent-encoded.
    constexpr qint64 kMaxContent = (2 << 20) - 1024;
    if (file.size() < kMaxContent) {
        const QByteArray bytes = file.readAll();
        if (bytes.toPercentEncoding().size() < kMaxContent) {
            WebBrowser1->setContent(bytes, QStringLiteral("text/html"), url);
            return;
        }
    }
    if (isBrowserHtmlName(path)) {
        WebBrowser1->load(url);
        return;
    }
    // A large page under another extension is read from a copy named as HTML: its text is all
    // that is taken, though links relative to its own folder no longer reach their files.
    m_copyFolder = std::make_unique<QTemporaryDir>();
    const QString copy = m_copyFolder->filePath(QStringLiteral("page.html"));
    if (!m_copyFolder->isValid() || !QFile::copy(path, copy)) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    WebBrowser1->load(QUrl::fromLocalFile(copy));
}

void TLoadHTML_::WebBrowser1LoadProgress(int progress)
{
    Gauge1->setMaxValue(100);
    Gauge1->setProgress(progress);
}

void TLoadHTML_::WebBrowser1LoadFinished(bool ok)
{
    if (!ok) {
        // A page that could not be loaded gives the browser's error page, never the document.
        reject();
        return;
    }
    QPointer<TLoadHTML_> self(this);
    // The page's own scripts are off; this one runs in a world of its own.
    WebBrowser1->runJavaScript(QStringLiteral("document.body.innerText"), QWebEngineScript::ApplicationWorld,
                               [self](const QVariant& result) {
                                   if (!self || result.typeId() != QMetaType::QString)
                                       return;
                                   self->Text = lintora::services::toCp1251CrLf(result.toString());
                                   self->accept();
                               });
}

bool HtmlToTextFile(const QString& Source, const QString& Target)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    try {
        TLoadHTML_ window;
        TranslateForm(&window);
        window.FileName = Source;
        if (window.exec() != QDialog::Accepted)
            return false;
        return lintora::platform::writeFileAtomically(Target, window.Text + "\r\n",
                                                      lintora::platform::SavedFileAccess::OwnerOnly);
    } catch (...) {
        return false;
    }
}
