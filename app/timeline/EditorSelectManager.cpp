/*
 * Builds the shared selection holder on the first call to manager().
 */
#include "timeline/EditorSelectManager.h"

EditorSelectManager& EditorSelectManager::manager()
{
    static EditorSelectManager instance;
    return instance;
}
