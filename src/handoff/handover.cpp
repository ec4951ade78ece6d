#include "handoff/handover.h"

#include "platform/codepage.h"
#include "platform/files/atomicfile.h"
#include "services/storage/lqzreg.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>

namespace {
bool writeHandOverFile(const QString& path, const QByteArray& text)
{
    return !path.isEmpty() && lintora::platform::writeFileAtomically(path, text + QByteArrayLiteral("\r\n"));
}
}

QByteArray HandOverBytes(QStringView text)
{
    return lintora::platform::encodeReadable(lintora::platform::CodePage::Cp1251, text);
}

bool WriteBufferFile(const QByteArray& text)
{
    return writeHandOverFile(GetBufferFilePath(), text);
}

bool StartReceivingProgram()
{
    const QString program = GetIEProgramPath();
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, {QStringLiteral("SelectTextInClipboard")});
}

bool HandOverText(const QByteArray& text, QString* notWritten)
{
    const QString path = GetBufferFilePath();
    if (!path.isEmpty() && !writeHandOverFile(path, text)) {
        if (notWritten)
            *notWritten = QStringLiteral("cannot write the hand-over file %1: %2").arg(path, qt_error_string(errno));
        return false;
    }
    return StartReceivingProgram();
}
