/*
 * Selects the item a stored index names, else none.
 */
#include "app/storedvalues.h"

#include <QComboBox>

namespace lintora::app {

void selectStoredItem(QComboBox* list, qint64 index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? static_cast<int>(index) : -1);
}

}
