// Progression between the levels of a set.

#include "level/RLevelSet.h"

namespace
{
    // Sets 0 to 35; the bonus sets' own value follows from the others.
    const int kThresholds[RLEVELSET_BUILTIN_SETS] = {19, 12, 2, 1};
    const int kFirstBonusSet = 11;
    const int kLastBonusSet = 15;

    int FirstBonusThreshold()
    {
        int total = 0;
        for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
            if (set < kFirstBonusSet || set > kLastBonusSet)
                total += kThresholds[set];
        int t = 2 * total;
        return (t + t / 8) / 8;
    }
}

int cRLevelSet::LevelThreshold(int setIndex)
{
    if (setIndex >= RLEVELSET_BUILTIN_SETS)
        return 1;
    if (setIndex == kFirstBonusSet)
        return FirstBonusThreshold();
    return setIndex >= 0 ? kThresholds[setIndex] : 0;
}
