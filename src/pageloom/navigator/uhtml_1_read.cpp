#include "pageloom/navigator/uhtml_1.h"

#include "pageloom/navigator/navtext.h"
#include "ui_uhtml_1.h"
#include "services/conversion/textfiles.h"
#include "services/language/lqzml.h"

#include <QMessageBox>
#include <QPointer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// Our reads run in a world of their own, apart from the page's scripts. They answer null when the
// page is no HTML document with a body.
const QString kWholeTextScript = QStringLiteral(R"((function () {
  if (!(document instanceof HTMLDocument) || !document.body) return null;
  return {title: document.title, text: document.body.innerText};
})())");

// The selection; else, in a focused text box, its selected part or, with nothing selected there,
// its whole value (the document's selection leaves text boxes out); else the text of the focused
// element. A password box is no text box: like any other element it gives no text of its own.
const QString kFragmentScript = QStringLiteral(R"((function () {
  if (!(document instanceof HTMLDocument) || !document.body) return null;
  var text = window.getSelection ? String(window.getSelection()) : '';
  var active = document.activeElement;
  if (!text && active) {
    var box = active instanceof HTMLTextAreaElement
      || (active instanceof HTMLInputElement && /^(text|search|url|tel|email)$/.test(active.type));
    if (box) {
      var start = active.selectionStart, end = active.selectionEnd;
      var value = String(active.value);
      text = typeof start === 'number' && end > start ? value.substring(start, end) : value;
    } else {
      text = active.innerText || '';
    }
  }
  return {title: document.title, text: text};
})())");

}

void TUHTML_1_::ReadDocument(bool fragment)
{
    if (m_reading)
        return;
    m_reading = true;
    const int serial = m_readSerial;
    QPointer<TUHTML_1_> self(this);
    m_page->runJavaScript(fragment ? kFragmentScript : kWholeTextScript, QWebEngineScript::ApplicationWorld,
                          [self, serial](const QVariant& result) {
                              if (!self || serial != self->m_readSerial)
                                  return;
                              self->m_reading = false;
                              self->finishRead(result);
                          });
}

void TUHTML_1_::finishRead(const QVariant& result)
{
    const QVariantMap read = result.toMap();
    const QString pageText = read.value(QStringLiteral("text")).toString();
    // Nothing to read is no text to open: the page stays, so the user can choose another part.
    if (pageText.trimmed().isEmpty()) {
        QMessageBox::warning(this, T("Внимание!"), T("Нет текста для чтения!"));
        return;
    }
    const QString name = lintora::pageloom::savedFileName(read.value(QStringLiteral("title")).toString());
    const QByteArray text = lintora::services::toCp1251CrLf(pageText) + "\r\n";
    const bool saved = lintora::pageloom::saveReadText(m_setup.TempDir, m_setup.SaveDir, name, text);
    clearDocument();
    if (!saved) {
        showWriteError();
        return;
    }
    SavedFileName = name;
    ReadUrl = addressText();
    accept();
}

void TUHTML_1_::clearDocument()
{
    m_page->runJavaScript(QStringLiteral("document.open();document.close();"), QWebEngineScript::ApplicationWorld);
}
