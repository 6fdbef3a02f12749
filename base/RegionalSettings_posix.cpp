// Native builds serve scripting and tests: the decimal symbol stays ".".
#include "calc/NumText.h"

namespace orlent {

void ReadDecimalSeparatorFromSettings() { SetDecimalSeparator('.'); }

} // namespace orlent
