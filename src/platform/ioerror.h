#pragma once

#include <QString>

#include <stdexcept>

namespace lintora::platform {

// The input/output error that routines of the results file and the start of a drag let escape;
// the application's top-level handler shows it in a message box.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const QString& message);
    int ErrorCode;
    QString Message;
};

}
