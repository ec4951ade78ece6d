/*
 * Returns each text as given: this translate function changes nothing.
 */
#include "lqzml.h"

QString TranslateText(const QString& source)
{
    return source;
}
