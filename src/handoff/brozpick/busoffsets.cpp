#include "handoff/brozpick/busoffsets.h"

#include <QChar>
#include <QLatin1String>

#include <algorithm>

namespace lintora::handoff {

TextOffsets::TextOffsets(QStringView text) : m_units(text.size())
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            m_astralCharacters.push_back(i - qsizetype(m_astralUnits.size()));
            m_astralUnits.push_back(i++);
        }
    }
}

qsizetype TextOffsets::toUnits(qsizetype characters) const
{
    characters = std::clamp<qsizetype>(characters, 0, this->characters());
    // One more unit for each character beyond U+FFFF before it.
    return characters + (std::lower_bound(m_astralCharacters.begin(), m_astralCharacters.end(), characters) - m_astralCharacters.begin());
}

qsizetype TextOffsets::toCharacters(qsizetype units) const
{
    units = std::clamp<qsizetype>(units, 0, m_units);
    // One less for each character beyond U+FFFF that starts before it; for a unit inside one such
    // character, that is the character's own place.
    return units - (std::lower_bound(m_astralUnits.begin(), m_astralUnits.end(), units) - m_astralUnits.begin());
}

BusCounting BusCounting::ofToolkit(QStringView toolkitName)
{
    BusCounting counting;
    if (toolkitName.compare(QLatin1String("Chromium"), Qt::CaseInsensitive) == 0) {
        counting.linkIndexInUnits = true;
        counting.selectionsConvertedTwice = true;
        counting.unknownMethodWhereLacking = true;
    } else if (toolkitName.compare(QLatin1String("Gecko"), Qt::CaseInsensitive) == 0) {
        counting.unknownMethodWhereLacking = true;
        counting.marksGeneratedText = true;
    }
    return counting;
}

int linkIndexOffset(const TextOffsets& text, qsizetype unit, const BusCounting& counting)
{
    return int(counting.linkIndexInUnits ? unit : text.toCharacters(unit));
}

std::pair<qsizetype, qsizetype> selectionInUnits(const TextOffsets& text, int start, int end, const BusCounting& counting)
{
    auto units = [&](qsizetype offset) {
        // Twice converted: the offset is the number of characters in the first c units, where c
        // is the true character offset; so c is where character `offset` starts in units.
        if (counting.selectionsConvertedTwice)
            offset = std::min(text.toUnits(offset), text.characters());
        return text.toUnits(offset);
    };
    const qsizetype from = units(start);
    return {from, std::max(from, units(end))};
}

}

namespace lintora::handoff {

bool selectionLost(int start, int end, const BusCounting& counting)
{
    return counting.selectionsConvertedTwice && start == 0 && end == 0;
}

std::vector<qsizetype> lostSelectionPlaces(const TextOffsets& text)
{
    std::vector<qsizetype> places;
    for (const qsizetype unit : text.astralUnits()) {
        // Character offset unit + 1, taken as units, is the second half of the character there.
        if (unit + 1 <= text.characters())
            places.push_back(text.toUnits(unit + 1));
    }
    return places;
}

}
