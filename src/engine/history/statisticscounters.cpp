/*
 * Defines the two statistics counters, both zero at program start.
 */
#include "engine/history/statisticscounters.h"

int32_t StatisticsSeconds = 0;
int32_t StatisticsPosition = 0;
