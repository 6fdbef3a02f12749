// The user's decimal symbol from the Windows regional settings.
#include "base/NumText.h"

#include <windows.h>

namespace orlent {

void ReadDecimalSeparatorFromSettings()
{
    char symbol[8] = {};
    const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, sizeof symbol);
    SetDecimalSeparator(length > 1 && symbol[0] != '\0' ? symbol[0] : '.');
}

} // namespace orlent
