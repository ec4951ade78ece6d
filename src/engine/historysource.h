#pragma once

#include "engine/indicatorlink.h"

#include <QString>

namespace lintora::engine {

// What the reading history takes from the text source when it saves the current text's entry.
// The text source implements it; the history holds a non-owning pointer.
class HistorySource {
public:
    virtual ~HistorySource() = default;

    // Name of the document the text came from (a file path); empty when there is none.
    virtual QString FileNameDoc() const = 0;
    // Size of the prepared text file in bytes.
    virtual int LengthText() const = 0;
    // The read position in bytes.
    virtual int PositionText() const = 0;
    // The linked indicator panel whose PeriodTime is the reading time, or null.
    virtual TIndicatorLink* PanelShowSpeed() const = 0;
};

}
