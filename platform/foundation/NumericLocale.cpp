/*
 * Resets only the process-wide numeric locale; encoding, collation and dates keep theirs.
 */
#include "platform/foundation/NumericLocale.h"

#include <clocale>

namespace foundation {

void keepCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace foundation
