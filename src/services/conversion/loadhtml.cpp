#include "services/conversion/loadhtml.h"

#include "services/conversion/gauge.h"
#include "services/conversion/textfiles.h"
#include "services/language/translateform.h"
#include "platform/atomicfile.h"
#include "platform/browsersandbox.h"

#include <QApplication>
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

TLoadHTML_::TLoadHTML_(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    lintora::platform::allowBrowserForRoot();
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
    WebBrowser1->load(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()));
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
        return lintora::platform::writeFileAtomically(Target, window.Text + "\r\n");
    } catch (...) {
        return false;
    }
}
