/*
 * Builds the one shared palette on the first call and hands out references to it.
 */
#include "uikit/SystemColorManager.h"

SystemColorManager& SystemColorManager::systemColorManager()
{
    static SystemColorManager palette;
    return palette;
}
