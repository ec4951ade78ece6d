/*
 * Builds the input/output error, keeping its code and message beside the runtime_error text.
 */
#include "platform/ioerror.h"

namespace lintora::platform {

// what() returns the message as a UTF-8 std::string, and Message keeps the QString.
EInOutError::EInOutError(int errorCode, const QString& message)
    : std::runtime_error(message.toStdString())
    , ErrorCode(errorCode)
    , Message(message)
{
}

}
