// Native builds serve scripting and tests: the decimal symbol stays ".".
#include "base/NumText.h"

namespace orlent {

void ReadDecimalSeparatorFromSettings() { SetDecimalSeparator('.'); }

} // namespace orlent
