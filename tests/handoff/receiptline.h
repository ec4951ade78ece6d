#pragma once

#include <QByteArray>

namespace lintora::test {

// A line of a bash script: the receipt a reading program gives once it has read the hand-over
// file (services/storage/handoverreceipt.h), when it was started with a channel for it. A
// descriptor of several digits is bash's, not every shell's.
inline QByteArray receiptLine()
{
    return QByteArrayLiteral("[ -z \"$LINTORA_HANDOVER_RECEIPT\" ] || printf R >&\"${LINTORA_HANDOVER_RECEIPT%%:*}\"\n");
}

}
